/*
 * Dialog for editing an FLU renderer in place. The constructor builds the mode radio group, the
 * buffer theme and field boxes, the distances, the matrix list with its Add, Del and Clear
 * buttons, and the symbol, label and font controls. It then wires the buttons and calls Show to
 * load the renderer. Changing the buffer theme's text refills the field box through LayerChanged.
 * WriteRenderer copies every control back, and EditFLURenderer opens the dialog for a renderer of
 * this kind.
 */
#include "stylingwindows/flu_renderer_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "symbology/flu_renderer.h"
#include "widgets/run_form.h"

namespace {

// Field type sets (bit per type code): the label field takes integer, date, string and boolean
// fields; the buffer field every type from integer to boolean.
constexpr int kLabelFieldTypes = (1 << 1) | (1 << 3) | (1 << 4) | (1 << 5);
// As numbers, the label set is 58 (bits 1, 3, 4 and 5) and the buffer set is 62, which adds bit 2.
constexpr int kBufferFieldTypes = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);

QString distanceText(double value) { return cv::formatFloat(QStringLiteral("0.000"), value); }

// Wraps an edit and a "map units" caption in a margin-free row, so both occupy one grid cell.
QWidget* withUnits(QLineEdit* edit, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit);
  row->addWidget(new QLabel(QStringLiteral("map units"), box));
  return box;
}

QComboBox* namedCombo(const QString& name, bool editable, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  combo->setMinimumWidth(180);
  return combo;
}

}  // namespace

TformFLURenderer::TformFLURenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::sym::R_FLU> renderer)
    : TLibraryRendererForm(parent, QStringLiteral("FLU Renderer"), QStringLiteral("formFLURenderer")),
      m_layer(layer),
      m_renderer(std::move(renderer)) {
  grpMode = new QGroupBox(QStringLiteral("Mode"), this);
  grpMode->setObjectName(QStringLiteral("grpMode"));
  modeButtons = new QButtonGroup(this);
  auto* modes = new QVBoxLayout(grpMode);
  const char* modeCaptions[] = {"Fixed Distance", "Distance Value in Field", "Distance Matrix (Lookup in Field)"};
  // Each button's id in the group is its caption's index, 0 to 2, which is the value mode() and
  // setMode use.
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QString::fromLatin1(modeCaptions[i]), grpMode);
    modeButtons->addButton(button, i);
    modes->addWidget(button);
  }
  edtDisplay = new QLineEdit(this);
  edtDisplay->setObjectName(QStringLiteral("edtDisplay"));
  cmbLayer = namedCombo(QStringLiteral("cmbLayer"), true, this);
  cmbField = namedCombo(QStringLiteral("cmbField"), true, this);
  edtMaxDistance = new QLineEdit(this);
  edtMaxDistance->setObjectName(QStringLiteral("edtMaxDistance"));
  edtDistance = new QLineEdit(this);
  edtDistance->setObjectName(QStringLiteral("edtDistance"));
  lstMatrix = new QListWidget(this);
  lstMatrix->setObjectName(QStringLiteral("lstMatrix"));
  lstMatrix->setMaximumHeight(90);
  btnAdd = new QPushButton(QStringLiteral("Add"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnDel = new QPushButton(QStringLiteral("Del"), this);
  btnDel->setObjectName(QStringLiteral("btnDel"));
  btnClear = new QPushButton(QStringLiteral("Clear"), this);
  btnClear->setObjectName(QStringLiteral("btnClear"));
  pbSymbol = new TSymbolSwatch(QStringLiteral("pbSymbol"), SymbolKindOfShape(layer.Shape), this);
  chkBackground = new QCheckBox(QStringLiteral("Background"), this);
  chkBackground->setObjectName(QStringLiteral("chkBackground"));
  cmbTextField = namedCombo(QStringLiteral("cmbTextField"), false, this);
  chkOnlyLabelMultiparts = new QCheckBox(QStringLiteral("Only Label Multipart (Result) Polygons"), this);
  chkOnlyLabelMultiparts->setObjectName(QStringLiteral("chkOnlyLabelMultiparts"));
  pnlFont = new TTextSymbolPanel(QStringLiteral("pnlFont"), this);

  auto* grid = new QGridLayout;
  int row = 0;
  // Each call puts its caption in column 0 and the widget in column 1 of the next row; rows built
  // with other layouts advance row themselves.
  auto addRow = [&](const QString& caption, QWidget* widget) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(widget, row++, 1);
  };
  addRow(QStringLiteral("Display"), edtDisplay);
  addRow(QStringLiteral("Buffer Layer"), cmbLayer);
  addRow(QStringLiteral("Buffer Field"), cmbField);
  addRow(QStringLiteral("Maximum Distance"), withUnits(edtMaxDistance, this));
  addRow(QStringLiteral("Default Distance"), withUnits(edtDistance, this));
  auto* matrixButtons = new QVBoxLayout;
  matrixButtons->addWidget(btnAdd);
  matrixButtons->addWidget(btnDel);
  matrixButtons->addWidget(btnClear);
  matrixButtons->addStretch();
  auto* matrix = new QHBoxLayout;
  matrix->addWidget(lstMatrix);
  matrix->addLayout(matrixButtons);
  grid->addWidget(new QLabel(QStringLiteral("Buffer Matrix"), this), row, 0, Qt::AlignTop);
  grid->addLayout(matrix, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("FLU Symbol"), this), row, 0);
  auto* symbolRow = new QHBoxLayout;
  symbolRow->addWidget(pbSymbol);
  symbolRow->addWidget(chkBackground);
  symbolRow->addStretch();
  grid->addLayout(symbolRow, row++, 1);
  addRow(QStringLiteral("Label Field"), cmbTextField);
  grid->addWidget(chkOnlyLabelMultiparts, row++, 1);
  grid->addWidget(pnlFont, row++, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grpMode);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // The connection is made before Show runs, and Show blocks it while loading.
  connect(cmbLayer, &QComboBox::editTextChanged, this, [this] { LayerChanged(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(btnDel, &QPushButton::clicked, this, [this] { DelClick(); });
  connect(btnClear, &QPushButton::clicked, this, [this] { ClearClick(); });
  Show();
}

void TformFLURenderer::Show() {
  cv::BusyCursor busy;
  // The blocker lasts to the end of Show, so neither adding theme names nor setting the stored
  // name calls LayerChanged; it is called once explicitly after the name is set.
  const QSignalBlocker blockLayer(cmbLayer);
  if (TLayerManager* manager = m_layer.Owner) {
    for (int i = 0; i < manager->LayerCount(); ++i) {
      const TLayer* other = manager->GetLayer(i);
      // Only map themes other than the one being styled are offered as buffer themes.
      if (other && other != &m_layer && other->IsMapLayer()) cmbLayer->addItem(other->Name());
    }
  }
  QStringList labelFields;
  m_layer.GetFieldNames(kLabelFieldTypes, &labelFields, false, false);
  cmbTextField->addItem(QString::fromLatin1(kNone));
  cmbTextField->addItems(labelFields);

  // A missing symbol becomes a default one. It is converted to the type of the layer's shape and
  // written back to the renderer before the dialog is shown.
  cv::mc::Symbol symbol = m_renderer->symbol().value_or(cv::mc::Symbol());
  symbol.setSymbolType(SymbolTypeForShape(m_layer.Shape));
  m_renderer->setSymbol(symbol);
  pbSymbol->SetSymbol(symbol);

  // A mode outside 0 to 2 finds no button, so none is checked; WriteRenderer then stores mode 0.
  if (QAbstractButton* mode = modeButtons->button(m_renderer->mode())) mode->setChecked(true);
  edtDisplay->setText(m_renderer->display());
  cmbLayer->setEditText(m_renderer->layer());
  LayerChanged();
  // LayerChanged empties the field box's text, so the stored field is shown only if the buffer
  // theme has it.
  if (const int field = cmbField->findText(m_renderer->field()); field >= 0) cmbField->setCurrentIndex(field);
  edtDistance->setText(distanceText(m_renderer->distance()));
  edtMaxDistance->setText(distanceText(m_renderer->maxDistance()));
  const int text = m_renderer->textField().isEmpty() ? 0 : cmbTextField->findText(m_renderer->textField());
  cmbTextField->setCurrentIndex(std::max(text, 0));
  // The matrix is kept as one string with an '@' between entries; for example "1=10@2=20" gives
  // two lines, and empty pieces are dropped.
  lstMatrix->addItems(m_renderer->matrix().split(u'@', Qt::SkipEmptyParts));
  chkBackground->setChecked(m_renderer->background());
  chkOnlyLabelMultiparts->setChecked(m_renderer->onlyLabelMultiparts());
  pnlFont->SetTextSymbol(m_renderer->textSymbol());
}

void TformFLURenderer::LayerChanged() {
  cmbField->clear();
  TLayerManager* manager = m_layer.Owner;
  // The field box is cleared first, so a name that matches no theme leaves it empty.
  TLayer* other = manager ? manager->FindLayer(cmbLayer->currentText(), false) : nullptr;
  if (!other) return;
  QStringList fields;
  other->GetFieldNames(kBufferFieldTypes, &fields, false, false);
  cmbField->addItems(fields);
  // Leaves the field text blank after the names are added, instead of showing the first one.
  cmbField->setEditText(QString());
}

void TformFLURenderer::AddClick() {
  // The input box starts with this template, and the line is added only when the box returns true.
  QString line = QStringLiteral("[Field Value]=[Width]");
  if (cv::dialogs().inputBox(QStringLiteral("Matrix"), QStringLiteral("Field Value=Width"), line))
    lstMatrix->addItem(line);
}

void TformFLURenderer::DelClick() {
  QListWidgetItem* item = lstMatrix->currentItem();
  // Does nothing unless the list has a current item that is also selected.
  if (!item || !item->isSelected()) return;
  if (cv::dialogs().confirm(QStringLiteral("Are you sure that you want to delete\rthe current Matrix item?")))
    delete item;
}

void TformFLURenderer::ClearClick() {
  if (cv::dialogs().confirm(QStringLiteral("Are you sure that you want to clear\rthe Matrix settings?")))
    lstMatrix->clear();
}

bool TformFLURenderer::WriteRenderer() {
  // No checked mode (-1) is stored as 0.
  m_renderer->setMode(std::max(modeButtons->checkedId(), 0));
  m_renderer->setBackground(chkBackground->isChecked());
  m_renderer->setOnlyLabelMultiparts(chkOnlyLabelMultiparts->isChecked());
  m_renderer->setLayer(cmbLayer->currentText());
  m_renderer->setDistance(NumberOf(edtDistance->text()));
  m_renderer->setField(cmbField->currentText());
  QStringList lines;
  for (int i = 0; i < lstMatrix->count(); ++i) lines << lstMatrix->item(i)->text();
  m_renderer->setMatrix(lines.join(u'@'));
  const QString text = cmbTextField->currentText();
  m_renderer->setTextField(text == QLatin1String(kNone) ? QString() : text);
  m_renderer->setDisplay(edtDisplay->text());
  m_renderer->setMaxDistance(NumberOf(edtMaxDistance->text()));
  m_renderer->setSymbol(pbSymbol->Symbol().value_or(cv::mc::Symbol()));
  m_renderer->setTextSymbol(pnlFont->TextSymbol());
  return true;
}

bool EditFLURenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer) {
  // A renderer that is not an R_FLU, or no renderer at all, gives false without showing the
  // dialog; otherwise the form shares the renderer and edits it in place.
  auto flu = std::dynamic_pointer_cast<cv::sym::R_FLU>(renderer);
  if (!flu) return false;
  TformFLURenderer form(parent, layer, flu);
  return cv::runForm(form);
}
