#include "stylingwindows/dissolve_renderer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>

#include "document/layer.h"
#include "stylingwindows/renderer_form_parts.h"
#include "symbology/dissolve_renderer.h"

namespace {

// The shape the symbol editor and the swatch draw the symbol for.
TLayerShape swatchKindOf(TLayerShape shape) {
  // Points, multipoints and arcs keep their own kind; every other shape, polygons included, gets a
  // polygon swatch.
  return shape == shapePoint || shape == shapeMultiPoint || shape == shapeArc ? shape : shapePolygon;
}

}  // namespace

TformDissolveRenderer::TformDissolveRenderer(QWidget* parent, TLayer& layer, cv::sym::R_Dissolve& renderer)
    : TformGeometryRenderer(parent, QStringLiteral("Dissolve Renderer"), QStringLiteral("formDissolveRenderer"),
                            renderer),
      layer_(layer),
      renderer_(renderer) {
  comboDissolveField_ = AddRow(QStringLiteral("Dissolve Field"), FieldBox(QStringLiteral("comboDissolveField")));
  checkStringField_ = CheckBox(QStringLiteral("checkStringField"), QStringLiteral("String Field"));
  // rowCount() is the next empty row, so the check box sits under the field box in the editor
  // columns, spanning two.
  Grid()->addWidget(checkStringField_, Grid()->rowCount(), 1, 1, 2);
  comboLabelField_ = AddRow(QStringLiteral("Label Field"), FieldBox(QStringLiteral("comboLabelField")));
  checkLabelParts_ = CheckBox(QStringLiteral("checkLabelParts"), QStringLiteral("Label Parts"));
  Grid()->addWidget(checkLabelParts_, Grid()->rowCount(), 1, 1, 2);
  pnlSymbol_ = AddRow(QStringLiteral("Symbol"), SymbolButton(QStringLiteral("pnlSymbol"), swatchKindOf(layer.Shape)));
  pnlFont_ = TextSymbolButton(QStringLiteral("pnlFont"));
  Grid()->addWidget(pnlFont_, Grid()->rowCount(), 1, 1, 2);
  Finish();
}

void TformDissolveRenderer::Fill() {
  // Converts the stored symbol to the layer's symbol type first, so the swatch shows a symbol of
  // the layer's kind.
  renderer_.setSymbol(SymbolOfType(renderer_.symbol(), SymbolTypeForShape(layer_.Shape)));
  // Integer, date, string and boolean fields.
  const QStringList fields = FieldNames(layer_, {1, 3, 4, 5});
  FillFieldBox(comboDissolveField_, fields, renderer_.dissolveField());
  // Dissolve field type 0 means string, and Apply writes 0 when checked and 1 otherwise, so the
  // setting round-trips.
  checkStringField_->setChecked(renderer_.dissolveFieldType() == 0);
  const QString label = renderer_.labelField();
  FillFieldBox(comboLabelField_, QStringList{QString::fromLatin1(kNoLabel)} + fields,
               label.isEmpty() ? QString::fromLatin1(kNoLabel) : label);
  checkLabelParts_->setChecked(renderer_.labelOnParts());
  pnlSymbol_->SetSymbol(renderer_.symbol());
  pnlFont_->SetTextSymbol(renderer_.textSymbol());
}

void TformDissolveRenderer::Apply() {
  renderer_.setDissolveField(comboDissolveField_->currentText());
  renderer_.setDissolveFieldType(checkStringField_->isChecked() ? 0 : 1);
  const QString label = comboLabelField_->currentText();
  renderer_.setLabelField(label == QLatin1String(kNoLabel) ? QString() : label);
  renderer_.setLabelOnParts(checkLabelParts_->isChecked());
  renderer_.setSymbol(pnlSymbol_->Symbol());
  renderer_.setTextSymbol(pnlFont_->TextSymbol());
}
