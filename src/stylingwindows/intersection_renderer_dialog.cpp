/*
 * Intersection renderer form built on TformGeometryRenderer. The constructor adds its rows and
 * then calls Finish, which calls Fill; Ok calls Apply.
 */
#include "stylingwindows/intersection_renderer_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

#include "document/layer_types.h"
#include "symbology/intersection_renderer.h"

TformIntersectionRenderer::TformIntersectionRenderer(QWidget* parent, TLayer&, cv::sym::R_Intersection& renderer)
    : TformGeometryRenderer(parent, QStringLiteral("Intersection Renderer"),
                            QStringLiteral("formIntersectionRenderer"), renderer),
      renderer_(renderer) {
  editSize_ = AddRow(QStringLiteral("Marker Size"), NumberEdit(QStringLiteral("editSize")), QStringLiteral("map units"));
  checkTouching_ = CheckBox(QStringLiteral("checkTouching"), QStringLiteral("Include Touching"));
  Grid()->addWidget(checkTouching_, Grid()->rowCount(), 1, 1, 2);
  pnlSymbol_ = SymbolGroup(QStringLiteral("Marker"), SymbolButton(QStringLiteral("pnlSymbol"), shapePolygon));
  Finish();
}

void TformIntersectionRenderer::Fill() {
  // The renderer's symbol is stored back forced to a fill symbol, or replaced by a new library
  // fill symbol when it has none, so the swatch always has a symbol to show. This writes to the
  // renderer as soon as the dialog is built, before Ok.
  renderer_.setSymbol(SymbolOfType(renderer_.symbol(), cv::mc::symbolFill));
  editSize_->setText(FormatNumber(renderer_.size()));
  checkTouching_->setChecked(renderer_.touching());
  pnlSymbol_->SetSymbol(renderer_.symbol());
}

void TformIntersectionRenderer::Apply() {
  renderer_.setSize(ReadNumber(editSize_));
  renderer_.setTouching(checkTouching_->isChecked());
  renderer_.setSymbol(pnlSymbol_->Symbol());
}
