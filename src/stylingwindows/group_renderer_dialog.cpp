/*
 * Lists the theme's background renderer records and lets the user add, delete and edit them. Each
 * change is made on the Layer's records first. When the group is not the layer's map renderer, the
 * same change is repeated on Renderer so the group keeps in step. List rows stay in the same order
 * as the records, so a row index is also a record index.
 */
#include "stylingwindows/group_renderer_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "document/layer.h"
#include "styling/renderer_type_chooser.h"
#include "stylingwindows/classification_dialogs.h"
#include "stylingwindows/label_placer_dialog.h"
#include "stylingwindows/renderer_form_parts.h"
#include "widgets/run_form.h"

namespace {

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

TformGroupRenderer::TformGroupRenderer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formGroupRenderer"));
  setWindowTitle(QStringLiteral("Group Renderer"));
  lstRenderers = new QListWidget(this);
  lstRenderers->setObjectName(QStringLiteral("lstRenderers"));
  lstRenderers->setToolTip(QStringLiteral("The renderers in the current group."));
  btnAdd = button(QStringLiteral("&Add"), QStringLiteral("btnAdd"), this);
  btnDelete = button(QStringLiteral("&Delete"), QStringLiteral("btnDelete"), this);
  btnEdit = button(QStringLiteral("&Edit"), QStringLiteral("btnEdit"), this);
  btnOk = button(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
  btnOk->setDefault(true);

  auto* side = new QVBoxLayout;
  side->addWidget(btnAdd);
  side->addWidget(btnDelete);
  side->addWidget(btnEdit);
  side->addStretch();
  side->addWidget(btnOk);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lstRenderers);
  layout->addLayout(side);
  resize(320, 240);

  connect(btnAdd, &QPushButton::clicked, this, &TformGroupRenderer::AddClick);
  connect(btnDelete, &QPushButton::clicked, this, &TformGroupRenderer::DeleteClick);
  connect(btnEdit, &QPushButton::clicked, this, &TformGroupRenderer::EditClick);
  // Double-clicking a row edits it, the same as the Edit button.
  connect(lstRenderers, &QListWidget::itemDoubleClicked, this, &TformGroupRenderer::EditClick);
  // Ok only accepts: every change has already been applied as it was made, so nothing is written
  // on close.
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

bool TformGroupRenderer::Execute() {
  // The list is rebuilt before showing so that its rows match the records' order.
  FormShow();
  return cv::runForm(*this);
}

void TformGroupRenderer::FormShow() {
  lstRenderers->clear();
  if (!Layer) return;
  for (const TBackgroundRendererRec& record : Layer->BackgroundRenderers)
    lstRenderers->addItem(RendererTypeText(record.Kind));
}

// False when either pointer is null, so Add and Delete then change only the layer's records.
bool TformGroupRenderer::GroupIsDetached() const { return Renderer && Layer && Layer->MapRenderer().get() != Renderer; }

void TformGroupRenderer::AddClick() {
  if (!Layer) return;
  TformRendererType chooser;
  chooser.Mask = GroupMemberMask(Layer->Shape);
  // Cancelling the chooser, or choosing no kind, adds nothing.
  if (!chooser.Execute() || chooser.Kind == rendererNone) return;
  std::shared_ptr<cv::mc::Renderer> member = NewRendererForTheme(chooser.Kind, *Layer);
  if (!member) return;
  Layer->AddBackgroundRenderer(member, chooser.Kind, true);
  if (GroupIsDetached()) Renderer->add(member);
  lstRenderers->addItem(RendererTypeText(chooser.Kind));
  // The new row is selected so that Edit acts on it at once.
  lstRenderers->setCurrentRow(lstRenderers->count() - 1);
}

void TformGroupRenderer::DeleteClick() {
  const int index = lstRenderers->currentRow();
  // The row must also be a valid record index. With no selection, currentRow is -1 and nothing
  // happens.
  if (!Layer || index < 0 || index >= Layer->BackgroundRendererCount()) return;
  Layer->RemoveBackgroundRenderer(index, true);
  if (GroupIsDetached()) Renderer->remove(index);
  // takeItem detaches the row without freeing it, so it is deleted here. The rows after it shift
  // up, just as the records do.
  delete lstRenderers->takeItem(index);
}

void TformGroupRenderer::EditClick() {
  const int index = lstRenderers->currentRow();
  if (!Layer || index < 0 || index >= Layer->BackgroundRendererCount()) return;
  const TBackgroundRendererRec& record = Layer->BackgroundRenderers[size_t(index)];
  if (!record.Renderer) return;
  // A label placer gets its own dialog with background editing turned off. Its background buttons
  // act on the layer's first background record, which here is a member of the group.
  if (record.Kind == rendererLabelPlacer) {
    auto* placer = dynamic_cast<cv::mc::LabelPlacerRenderer*>(record.Renderer.get());
    if (!placer) return;
    TformLabelPlacerRenderer form(this);
    form.Renderer = placer;
    form.Layer = Layer;
    form.SetAllowBackground(false);
    form.Execute();
    return;
  }
  // Every other kind goes through the shared component renderer editor.
  EditComponentRenderer(this, *Layer, *record.Renderer, record.Kind, false);
}
