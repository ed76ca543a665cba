/*
 * Dangles renderer page built on the geometry renderer form. The constructor adds the tolerance
 * and size number rows and a fill symbol group, then calls Finish. Fill copies the renderer into
 * the controls, and Apply copies the controls back.
 */
#include "stylingwindows/dangles_renderer_dialog.h"

#include <QLineEdit>

#include "document/layer_types.h"
#include "symbology/dangles_renderer.h"

TformDanglesRenderer::TformDanglesRenderer(QWidget* parent, TLayer&, cv::sym::R_Dangles& renderer)
    : TformGeometryRenderer(parent, QStringLiteral("Dangles Renderer"), QStringLiteral("formDanglesRenderer"), renderer),
      renderer_(renderer) {
  editTolerance_ = AddRow(QStringLiteral("Tolerance"), NumberEdit(QStringLiteral("editTolerance")), QStringLiteral("map units"));
  editSize_ = AddRow(QStringLiteral("Dangle Size"), NumberEdit(QStringLiteral("editSize")), QStringLiteral("map units"));
  pnlSymbol_ = SymbolGroup(QStringLiteral("Dangle"), SymbolButton(QStringLiteral("pnlSymbol"), shapePolygon));
  Finish();
}

void TformDanglesRenderer::Fill() {
  // Converts the stored symbol to a fill symbol before it is shown, so the renderer keeps the
  // converted symbol even if nothing is applied.
  renderer_.setSymbol(SymbolOfType(renderer_.symbol(), cv::mc::symbolFill));
  editTolerance_->setText(FormatNumber(renderer_.tolerance()));
  editSize_->setText(FormatNumber(renderer_.size()));
  pnlSymbol_->SetSymbol(renderer_.symbol());
}

void TformDanglesRenderer::Apply() {
  renderer_.setTolerance(ReadNumber(editTolerance_));
  renderer_.setSize(ReadNumber(editSize_));
  renderer_.setSymbol(pnlSymbol_->Symbol());
}
