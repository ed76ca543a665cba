/*
 * Edits a buffer renderer: whether the buffer width comes from a fixed distance or a field, the
 * distance, the field, the fill symbol, and a group of line-only settings (shortening, end-point
 * markers, marker offset and marker symbol). The constructor lays the controls out on the geometry
 * form's grid, Fill loads them from the renderer and the layer, and Apply stores every control
 * back into the same renderer.
 */
#include "stylingwindows/buffer_renderer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "document/layer.h"
#include "symbology/buffer_renderer.h"

TformBufferRenderer::TformBufferRenderer(QWidget* parent, TLayer& layer, cv::sym::R_Buffer& renderer)
    : TformGeometryRenderer(parent, QStringLiteral("Buffer Renderer"), QStringLiteral("formBufferRenderer"), renderer),
      layer_(layer),
      renderer_(renderer) {
  // Both radio buttons have this dialog as parent, so Qt's default auto-exclusivity lets only one
  // be checked; they take rows 0 and 1 across all three columns.
  radioDistance_ = new QRadioButton(QStringLiteral("Buffer to Distance"), this);
  radioDistance_->setObjectName(QStringLiteral("radioDistance"));
  radioField_ = new QRadioButton(QStringLiteral("Buffer to Field Value"), this);
  radioField_->setObjectName(QStringLiteral("radioField"));
  Grid()->addWidget(radioDistance_, 0, 0, 1, 3);
  Grid()->addWidget(radioField_, 1, 0, 1, 3);
  editDistance_ = AddRow(QStringLiteral("Distance"), NumberEdit(QStringLiteral("editDistance")), QStringLiteral("map units"));
  comboField_ = AddRow(QStringLiteral("Renderer Field"), FieldBox(QStringLiteral("comboField")));
  pnlSymbol_ = AddRow(QStringLiteral("Buffer Symbol"), SymbolButton(QStringLiteral("pnlSymbol"), shapePolygon));

  // Line themes only.
  groupLines_ = new QGroupBox(this);
  groupLines_->setObjectName(QStringLiteral("groupLines"));
  auto* lines = new QGridLayout(groupLines_);
  checkShortenLines_ = CheckBox(QStringLiteral("checkShortenLines"), QStringLiteral("Shorten Lines"));
  checkUseMarker_ = CheckBox(QStringLiteral("checkUseMarker"), QStringLiteral("Use End-Point Markers"));
  editOffset_ = NumberEdit(QStringLiteral("editOffset"));
  pnlMarker_ = SymbolButton(QStringLiteral("pnlMarker"), shapePoint);
  lines->addWidget(checkShortenLines_, 0, 0, 1, 3);
  lines->addWidget(checkUseMarker_, 1, 0, 1, 3);
  lines->addWidget(new QLabel(QStringLiteral("Offset"), groupLines_), 2, 0);
  lines->addWidget(editOffset_, 2, 1);
  lines->addWidget(new QLabel(QStringLiteral("map units"), groupLines_), 2, 2);
  lines->addWidget(new QLabel(QStringLiteral("Marker Symbol"), groupLines_), 3, 0);
  lines->addWidget(pnlMarker_, 3, 1);
  // The line group goes on a new row below the symbol row, spanning the three grid columns.
  Grid()->addWidget(groupLines_, Grid()->rowCount(), 0, 1, 3);
  Finish();
}

void TformBufferRenderer::Fill() {
  renderer_.setSymbol(SymbolOfType(renderer_.symbol(), cv::mc::symbolFill));
  // Renderer type 1 checks the distance button and 2 the field button; any other value leaves both
  // unchecked.
  radioDistance_->setChecked(renderer_.rendererType() == 1);
  radioField_->setChecked(renderer_.rendererType() == 2);
  editDistance_->setText(FormatNumber(renderer_.distance(), kBufferNumberPattern));
  FillFieldBox(comboField_, FieldNames(layer_, {1, 2}), renderer_.field());
  pnlSymbol_->SetSymbol(renderer_.symbol());
  // The line group is enabled only for arc (line) layers, but its controls are still filled here
  // and written back in Apply for every shape.
  groupLines_->setEnabled(layer_.Shape == shapeArc);
  checkShortenLines_->setChecked(renderer_.shortenLines());
  checkUseMarker_->setChecked(renderer_.useMarker());
  editOffset_->setText(FormatNumber(renderer_.markerOffset(), kBufferNumberPattern));
  pnlMarker_->SetSymbol(renderer_.marker());
}

void TformBufferRenderer::Apply() {
  // Anything but a checked field button is stored as type 1, so a renderer that loaded with
  // neither button checked is saved as a distance buffer.
  renderer_.setRendererType(radioField_->isChecked() ? 2 : 1);
  renderer_.setDistance(ReadNumber(editDistance_));
  renderer_.setField(comboField_->currentText());
  renderer_.setSymbol(pnlSymbol_->Symbol());
  renderer_.setShortenLines(checkShortenLines_->isChecked());
  renderer_.setUseMarker(checkUseMarker_->isChecked());
  // The offset is read from its box even when the line group is disabled.
  renderer_.setMarkerOffset(ReadNumber(editOffset_));
  renderer_.setMarker(pnlMarker_->Symbol());
}
