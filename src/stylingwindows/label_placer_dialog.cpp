/*
 * Dialog editing a label placer renderer and its single background renderer. The caller sets
 * Renderer and Layer before Execute, which fills the controls through FormShow and runs the form.
 * Most controls are written back only by OkClick. The text symbol, however, reaches the renderer
 * as soon as the font panel reports an edit, and the background buttons change the renderer and
 * the layer's first background record at once, so Cancel does not undo those changes.
 * SetAllowBackground(false) turns the background buttons off and makes the background kind show as
 * "None".
 */
#include "stylingwindows/label_placer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "component/label_placer_renderer.h"
#include "document/layer.h"
#include "styling/renderer_type_chooser.h"
#include "stylingwindows/classification_dialogs.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/renderer_form_parts.h"
#include "stylingwindows/text_symbol_panel.h"
#include "widgets/run_form.h"

namespace {

QCheckBox* checkBox(const QString& text, const QString& name, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  return box;
}

QLineEdit* edit(const QString& name, const QString& hint, QWidget* parent) {
  auto* line = new QLineEdit(parent);
  line->setObjectName(name);
  line->setToolTip(hint);
  return line;
}

QPushButton* button(const QString& text, const QString& name, const QString& hint, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  return b;
}

// Offsets show at least two decimals and up to seven. For example, 1.5 shows as "1.50".
QString offsetText(double value) { return cv::formatFloat(QStringLiteral("0.00#####"), value); }

}  // namespace

TformLabelPlacerRenderer::TformLabelPlacerRenderer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formLabelPlacerRenderer"));
  setWindowTitle(QStringLiteral("Label Placer Renderer"));

  cmbField = new QComboBox(this);
  cmbField->setObjectName(QStringLiteral("cmbField"));
  editDisplay = edit(QStringLiteral("editDisplay"), QStringLiteral("The display label for this field."), this);
  checkboxDrawBackground = checkBox(QStringLiteral("&Draw Background"), QStringLiteral("checkboxDrawBackground"), this);
  checkboxAllowDuplicates = checkBox(QStringLiteral("&Allow Duplicates"), QStringLiteral("checkboxAllowDuplicates"), this);
  checkboxMaskLabels = checkBox(QStringLiteral("Mas&k Labels"), QStringLiteral("checkboxMaskLabels"), this);
  panelColour = new TColourPanel(this);
  panelColour->setObjectName(QStringLiteral("panelColour"));
  panelColour->setToolTip(QStringLiteral("The colour with which the labels are masked."));
  editSymbolHeight = edit(QStringLiteral("editSymbolHeight"), QStringLiteral("The height offset of the symbol text."), this);
  editSymbolWidth = edit(QStringLiteral("editSymbolWidth"), QStringLiteral("The width offset of the symbol text."), this);
  auto* placement = new QGroupBox(QStringLiteral("&Placement Options"), this);
  radioButtonPlaceAbove = new QRadioButton(QStringLiteral("Place Abo&ve"), placement);
  radioButtonPlaceAbove->setObjectName(QStringLiteral("radioButtonPlaceAbove"));
  radiobuttonPlaceOn = new QRadioButton(QStringLiteral("Place O&n"), placement);
  radiobuttonPlaceOn->setObjectName(QStringLiteral("radiobuttonPlaceOn"));
  radiobuttonPlaceBelow = new QRadioButton(QStringLiteral("Place Belo&w"), placement);
  radiobuttonPlaceBelow->setObjectName(QStringLiteral("radiobuttonPlaceBelow"));
  panelFont = new TTextSymbolPanel(QStringLiteral("panelFont"), this);
  panelFont->setMinimumSize(160, 40);
  panelFont->setToolTip(QStringLiteral("The text symbol of the labels."));
  // The renderer takes the edited text symbol at once.
  connect(panelFont, &TTextSymbolPanel::Edited, this, [this] {
    if (!Renderer) return;
    const cv::mc::TextSymbol& symbol = panelFont->TextSymbol();
    Renderer->setDefaultSymbol(symbol);
    // The font is also kept in panelFont_, because OkClick writes it back into the renderer's
    // default symbol.
    panelFont_ = symbol.font();
  });
  panelBackgroundRenderer = new QLabel(QStringLiteral("None"), this);
  panelBackgroundRenderer->setObjectName(QStringLiteral("panelBackgroundRenderer"));
  panelBackgroundRenderer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panelBackgroundRenderer->setMinimumWidth(120);
  btnAddBackground = button(QStringLiteral("Add"), QStringLiteral("btnAddBackground"),
                            QStringLiteral("Add a new background renderer."), this);
  btnDeleteBackground = button(QStringLiteral("Delete"), QStringLiteral("btnDeleteBackground"),
                               QStringLiteral("Delete the background renderer."), this);
  btnEditBackground = button(QStringLiteral("&Edit"), QStringLiteral("btnEditBackground"),
                             QStringLiteral("Edit the background renderer."), this);
  // Ok is routed to OkClick, which accepts only after writing every control back to the renderer.
  QHBoxLayout* buttons = MakeOkCancel(*this, btnOk, btnCancel, [this] { OkClick(); });

  auto* fields = new QGridLayout;
  fields->addWidget(BuddyLabel(QStringLiteral("Label &Field"), cmbField, this), 0, 0);
  fields->addWidget(cmbField, 0, 1);
  fields->addWidget(BuddyLabel(QStringLiteral("Disp&lay"), editDisplay, this), 1, 0);
  fields->addWidget(editDisplay, 1, 1);
  fields->addWidget(checkboxDrawBackground, 2, 0);
  fields->addWidget(checkboxAllowDuplicates, 2, 1);
  fields->addWidget(checkboxMaskLabels, 3, 0);
  auto* mask = new QHBoxLayout;
  mask->addWidget(BuddyLabel(QStringLiteral("&Mask Colour"), panelColour, this));
  mask->addWidget(panelColour);
  fields->addLayout(mask, 3, 1);
  fields->addWidget(BuddyLabel(QStringLiteral("Symbol &Height"), editSymbolHeight, this), 4, 0);
  fields->addWidget(editSymbolHeight, 4, 1);
  fields->addWidget(BuddyLabel(QStringLiteral("Symbol W&idth"), editSymbolWidth, this), 5, 0);
  fields->addWidget(editSymbolWidth, 5, 1);
  auto* positions = new QVBoxLayout(placement);
  positions->addWidget(radioButtonPlaceAbove);
  positions->addWidget(radiobuttonPlaceOn);
  positions->addWidget(radiobuttonPlaceBelow);
  auto* background = new QHBoxLayout;
  background->addWidget(BuddyLabel(QStringLiteral("&Background Renderer"), btnAddBackground, this));
  background->addWidget(panelBackgroundRenderer, 1);
  background->addWidget(btnAddBackground);
  background->addWidget(btnDeleteBackground);
  background->addWidget(btnEditBackground);
  auto* note = new QLabel(QStringLiteral("( You must specify a Font Height for label placer fonts or the\n"
                                         "annotation (label) will not be displayed. )"),
                          this);
  note->setObjectName(QStringLiteral("labelNote"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(placement);
  layout->addWidget(panelFont);
  layout->addLayout(background);
  layout->addWidget(note);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnAddBackground, &QPushButton::clicked, this, &TformLabelPlacerRenderer::AddBackgroundClick);
  connect(btnDeleteBackground, &QPushButton::clicked, this, &TformLabelPlacerRenderer::DeleteBackgroundClick);
  connect(btnEditBackground, &QPushButton::clicked, this, &TformLabelPlacerRenderer::EditBackgroundClick);
}

void TformLabelPlacerRenderer::SetAllowBackground(bool allow) {
  // allowBackground_ also guards the three click handlers and the kind FormShow displays, so the
  // disabled buttons are not the only guard.
  allowBackground_ = allow;
  btnAddBackground->setEnabled(allow);
  btnDeleteBackground->setEnabled(allow);
  btnEditBackground->setEnabled(allow);
}

bool TformLabelPlacerRenderer::Execute() {
  FormShow();
  return cv::runForm(*this);
}

void TformLabelPlacerRenderer::FormShow() {
  // Without a Renderer nothing is loaded, and the controls keep what they held.
  if (!Renderer) return;
  cv::BusyCursor busy;
  // The field list is filled only when a Layer is set. The renderer's field is then looked up in
  // it.
  if (Layer) FillFieldList(cmbField, *Layer, kLabelFields, false);
  SelectListText(cmbField, Renderer->field());
  editDisplay->setText(Renderer->valueField());
  checkboxDrawBackground->setChecked(Renderer->drawBackground());
  checkboxAllowDuplicates->setChecked(Renderer->allowDuplicates());
  checkboxMaskLabels->setChecked(Renderer->maskLabels());
  panelColour->setColour(Renderer->maskColour());
  editSymbolHeight->setText(offsetText(Renderer->symbolHeight()));
  editSymbolWidth->setText(offsetText(Renderer->symbolWidth()));
  // The buttons are exclusive: a placer that allows several places shows the first it tries.
  if (Renderer->placeOn()) radiobuttonPlaceOn->setChecked(true);
  else if (Renderer->placeAbove()) radioButtonPlaceAbove->setChecked(true);
  else if (Renderer->placeBelow()) radiobuttonPlaceBelow->setChecked(true);
  QString kind = QStringLiteral("None");
  if (allowBackground_ && Layer && Layer->BackgroundRendererCount() > 0) {
    const int first = Layer->BackgroundRenderer(0)->Kind;
    // Only kinds from rendererNone to rendererChart are named. Any other first kind leaves "None"
    // showing.
    if (first >= rendererNone && first <= rendererChart) kind = RendererTypeText(first);
  }
  panelBackgroundRenderer->setText(kind);
  // panelFont_ starts as the renderer's font, so OkClick writes the same font back when the panel
  // was never edited.
  panelFont_ = Renderer->defaultSymbol().font();
  panelFont->SetTextSymbol(Renderer->defaultSymbol());
}

void TformLabelPlacerRenderer::FontClick() {
  if (!Renderer) return;
  // Any change that the panel reports through Edited reaches Renderer and panelFont_ through the
  // handler connected in the constructor.
  panelFont->Edit();
}

void TformLabelPlacerRenderer::AddBackgroundClick() {
  if (!Renderer || !Layer || !allowBackground_) return;
  TformRendererType chooser;
  chooser.Mask = PlacerBackgroundMask(Layer->Shape);
  // Cancelling the chooser, or choosing no kind, changes nothing.
  if (!chooser.Execute() || chooser.Kind == rendererNone) return;
  const int kind = chooser.Kind;
  std::shared_ptr<cv::mc::Renderer> background = NewRendererForTheme(kind, *Layer);
  // If no renderer can be made for the kind, nothing changes, including the kind shown.
  if (!background) return;
  panelBackgroundRenderer->setText(RendererTypeText(kind));
  // A placer has one background. The old first record is removed before the new renderer is stored
  // in both the placer and the layer, so record 0 and the placer's background hold the same
  // renderer.
  if (Layer->BackgroundRendererCount() > 0) Layer->RemoveBackgroundRenderer(0, false);
  Renderer->setBackgroundRenderer(background);
  Layer->AddBackgroundRenderer(background, kind, false);
}

void TformLabelPlacerRenderer::DeleteBackgroundClick() {
  if (!Renderer || !allowBackground_) return;
  Renderer->setBackgroundRenderer(nullptr);
  // The record goes too: the map file writes the background from it, and a renderer deleted here
  // must not come back when the map is opened again.
  if (Layer && Layer->BackgroundRendererCount() > 0) Layer->RemoveBackgroundRenderer(0, false);
  panelBackgroundRenderer->setText(QStringLiteral("None"));
}

void TformLabelPlacerRenderer::EditBackgroundClick() {
  // Only record 0, the one Add stores, is edited. Nothing happens when there is no record or its
  // renderer is null.
  if (!Renderer || !Layer || !allowBackground_ || Layer->BackgroundRendererCount() == 0) return;
  const TBackgroundRendererRec* record = Layer->BackgroundRenderer(0);
  if (!record->Renderer) return;
  // The renderer is edited in place. When Add made it, the placer holds the same shared renderer
  // and draws the changes.
  EditComponentRenderer(this, *Layer, *record->Renderer, record->Kind, false);
}

void TformLabelPlacerRenderer::OkClick() {
  if (!Renderer) return;
  // The font is merged into the renderer's current default symbol, keeping its other settings. For
  // example, a colour set through the panel stays, while panelFont_ supplies the font.
  cv::mc::TextSymbol symbol = Renderer->defaultSymbol();
  symbol.setFont(panelFont_);
  Renderer->setDefaultSymbol(symbol);
  Renderer->setField(cmbField->currentText());
  Renderer->setDrawBackground(checkboxDrawBackground->isChecked());
  Renderer->setAllowDuplicates(checkboxAllowDuplicates->isChecked());
  Renderer->setMaskLabels(checkboxMaskLabels->isChecked());
  Renderer->setMaskColour(panelColour->colour());
  // Offsets that are not numbers are stored as 0.
  Renderer->setSymbolHeight(cv::toNumber(editSymbolHeight->text(), 0));
  Renderer->setSymbolWidth(cv::toNumber(editSymbolWidth->text(), 0));
  // The radio buttons are exclusive, so at most one place flag stays set. For example, a placer
  // allowing both above and below, shown as above, keeps only above after Ok.
  Renderer->setPlaceAbove(radioButtonPlaceAbove->isChecked());
  Renderer->setPlaceOn(radiobuttonPlaceOn->isChecked());
  Renderer->setPlaceBelow(radiobuttonPlaceBelow->isChecked());
  // The display text goes to valueField, the same property FormShow read it from.
  Renderer->setValueField(editDisplay->text());
  // accept() comes last, after every property has been written.
  accept();
}
