/*
 * Builds and runs the editing dialog for a label renderer. Execute first calls FormShow, which
 * fills the controls from the renderer and, when Layer is set, from the theme's fields. It then
 * runs the form, and OkClick copies every control back into the renderer and accepts. The text
 * symbol panel works differently: each edit through it goes into the renderer's symbol 0 at once,
 * and panelFont_ keeps that symbol's font so that OkClick writes the same font again. Renderer
 * must be set before Execute; without it FormShow, FontClick and OkClick do nothing, so Ok leaves
 * the dialog open.
 */
#include "stylingwindows/label_renderer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "component/label_renderer.h"
#include "document/layer.h"
#include "stylingwindows/renderer_form_parts.h"
#include "stylingwindows/text_symbol_panel.h"
#include "widgets/run_form.h"

namespace {

// Each list starts empty and is given an object name; FormShow fills it from the theme.
QComboBox* fieldList(const QString& name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  return list;
}

}  // namespace

TformLabelRenderer::TformLabelRenderer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formLabelRenderer"));
  setWindowTitle(QStringLiteral("Label Renderer"));

  cmbField = fieldList(QStringLiteral("cmbField"), this);
  editDisplay = new QLineEdit(this);
  editDisplay->setObjectName(QStringLiteral("editDisplay"));
  editDisplay->setToolTip(QStringLiteral("The display label for this field."));
  checkboxDrawBackground = NamedCheck(QStringLiteral("&Draw Background"), QStringLiteral("checkboxDrawBackground"), this);
  checkboxAllowDuplicates = NamedCheck(QStringLiteral("&Allow Duplicates"), QStringLiteral("checkboxAllowDuplicates"), this);
  checkboxSplineText = NamedCheck(QStringLiteral("&Spline Text"), QStringLiteral("checkboxSplineText"), this);
  checkboxFlipText = NamedCheck(QStringLiteral("F&lip Text"), QStringLiteral("checkboxFlipText"), this);
  cmbFitted = fieldList(QStringLiteral("cmbFitted"), this);
  cmbHeight = fieldList(QStringLiteral("cmbHeight"), this);
  cmbRotation = fieldList(QStringLiteral("cmbRotation"), this);
  cmbXOffset = fieldList(QStringLiteral("cmbXOffset"), this);
  cmbYOffset = fieldList(QStringLiteral("cmbYOffset"), this);
  panelFont = new TTextSymbolPanel(QStringLiteral("panelFont"), this);
  panelFont->setMinimumSize(160, 40);
  panelFont->setToolTip(QStringLiteral("The text symbol of the labels."));
  // The renderer takes the edited text symbol at once.
  connect(panelFont, &TTextSymbolPanel::Edited, this, [this] {
    // An edit made with no Renderer set is dropped.
    if (!Renderer) return;
    const cv::mc::TextSymbol& symbol = panelFont->TextSymbol();
    Renderer->setSymbol(0, symbol);
    // Keeps panelFont_ in step with the symbol just written. OkClick rebuilds symbol 0 with
    // panelFont_ as its font, so without this line Ok would put back the font loaded by FormShow
    // and undo the edit's font.
    panelFont_ = symbol.font();
  });
  // Ok runs OkClick, which writes the controls and accepts; Cancel only rejects, and this dialog
  // writes nothing on that path.
  QHBoxLayout* buttons = MakeOkCancel(*this, btnOk, btnCancel, [this] { OkClick(); });

  auto* top = new QGridLayout;
  top->addWidget(BuddyLabel(QStringLiteral("Label &Field"), cmbField, this), 0, 0);
  top->addWidget(cmbField, 0, 1);
  top->addWidget(BuddyLabel(QStringLiteral("Disp&lay"), editDisplay, this), 1, 0);
  top->addWidget(editDisplay, 1, 1);
  auto* switches = new QGridLayout;
  switches->addWidget(checkboxDrawBackground, 0, 0);
  switches->addWidget(checkboxAllowDuplicates, 0, 1);
  switches->addWidget(checkboxSplineText, 1, 0);
  switches->addWidget(checkboxFlipText, 1, 1);
  auto* placement = new QGroupBox(QStringLiteral("Label Placement Fields"), this);
  auto* placementGrid = new QGridLayout(placement);
  const std::pair<const char*, QComboBox*> rows[] = {
      {"Fitted", cmbFitted}, {"Height", cmbHeight}, {"Rotation", cmbRotation}, {"X Offset", cmbXOffset}, {"Y Offset", cmbYOffset}};
  int row = 0;
  for (const auto& [text, list] : rows) {
    placementGrid->addWidget(BuddyLabel(QString::fromLatin1(text), list, placement), row, 0);
    placementGrid->addWidget(list, row++, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(switches);
  layout->addWidget(placement);
  layout->addWidget(panelFont);
  layout->addLayout(buttons);
  // The dialog keeps the size its layout asks for and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Flip Text is enabled only while Spline Text is checked.
  connect(checkboxSplineText, &QCheckBox::toggled, checkboxFlipText, &QCheckBox::setEnabled);
}

bool TformLabelRenderer::Execute() {
  // FormShow runs before the form opens, so the controls hold the renderer's values when they are
  // shown.
  FormShow();
  return cv::runForm(*this);
}

void TformLabelRenderer::FormShow() {
  if (!Renderer) return;
  cv::BusyCursor busy;
  QComboBox* placementLists[] = {cmbFitted, cmbHeight, cmbRotation, cmbXOffset, cmbYOffset};
  // FillFieldList clears each list before adding, so showing the form again adds no duplicate
  // entries. With no Layer the lists keep what they hold, which is nothing on the first show.
  if (Layer) {
    FillFieldList(cmbField, *Layer, kLabelFields, false);
    // The main field list has no blank entry. Each placement list starts with a blank one, so that
    // no placement field can be chosen.
    for (QComboBox* list : placementLists) FillFieldList(list, *Layer, kLabelFields, true);
    // Coverages carry their annotation's text and placement in pseudo-fields.
    if (Layer->TypeOfLayer == layerCoverage) {
      // These are added after the theme's own fields; Rotation gets no pseudo-field.
      cmbField->addItem(QStringLiteral("$TEXT"));
      cmbFitted->addItem(QStringLiteral("$FIT"));
      cmbHeight->addItem(QStringLiteral("$SIZE"));
      cmbXOffset->addItem(QStringLiteral("$OFFSETX"));
      cmbYOffset->addItem(QStringLiteral("$OFFSETY"));
    }
  }
  // Matching ignores case. A stored name that is not in the list leaves that list with no
  // selection, and OkClick then writes an empty text for it.
  SelectListText(cmbField, Renderer->field());
  SelectListText(cmbFitted, Renderer->fittedField());
  SelectListText(cmbHeight, Renderer->heightField());
  SelectListText(cmbRotation, Renderer->rotationField());
  SelectListText(cmbXOffset, Renderer->xOffsetField());
  SelectListText(cmbYOffset, Renderer->yOffsetField());
  editDisplay->setText(Renderer->legendText());
  checkboxDrawBackground->setChecked(Renderer->drawBackground());
  checkboxAllowDuplicates->setChecked(Renderer->allowDuplicates());
  checkboxSplineText->setChecked(Renderer->splineText());
  checkboxFlipText->setChecked(Renderer->flipText());
  // This is needed besides the toggled connection: setChecked emits toggled only when the state
  // changes, so a renderer with spline text already off would otherwise leave Flip Text enabled.
  checkboxFlipText->setEnabled(checkboxSplineText->isChecked());
  // panelFont_ starts as symbol 0's font, so pressing Ok without a font edit writes the same font
  // back.
  panelFont_ = Renderer->symbol(0).font();
  panelFont->SetTextSymbol(Renderer->symbol(0));
}

void TformLabelRenderer::FontClick() {
  if (!Renderer) return;
  // Changes reach the renderer only through the panel's Edited signal, connected in the
  // constructor.
  panelFont->Edit();
}

void TformLabelRenderer::OkClick() {
  if (!Renderer) return;
  // Starts from the renderer's current symbol 0 and replaces only its font, so any other symbol
  // settings stored by panel edits are kept.
  cv::mc::TextSymbol symbol = Renderer->symbol(0);
  symbol.setFont(panelFont_);
  Renderer->setSymbol(0, symbol);
  Renderer->setField(cmbField->currentText());
  Renderer->setFittedField(cmbFitted->currentText());
  Renderer->setHeightField(cmbHeight->currentText());
  Renderer->setRotationField(cmbRotation->currentText());
  Renderer->setXOffsetField(cmbXOffset->currentText());
  Renderer->setYOffsetField(cmbYOffset->currentText());
  Renderer->setDrawBackground(checkboxDrawBackground->isChecked());
  Renderer->setAllowDuplicates(checkboxAllowDuplicates->isChecked());
  Renderer->setSplineText(checkboxSplineText->isChecked());
  Renderer->setFlipText(checkboxFlipText->isChecked());
  // The Display box's text becomes the renderer's legend text.
  Renderer->setLegendText(editDisplay->text());
  accept();
}
