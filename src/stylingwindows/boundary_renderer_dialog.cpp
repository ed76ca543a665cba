/*
 * Edits a boundary renderer's duplicate tolerance, shape cleaning, clean tolerance and line symbol
 * through rows added to the geometry renderer form's grid. Fill copies the referenced renderer's
 * values into the controls and Apply writes the controls back into that same renderer, so the two
 * work as a pair on one object.
 */
#include "stylingwindows/boundary_renderer_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

#include "document/layer_types.h"
#include "symbology/boundary_renderer.h"

TformBoundaryRenderer::TformBoundaryRenderer(QWidget* parent, TLayer&, cv::sym::R_Boundary& renderer)
    : TformGeometryRenderer(parent, QStringLiteral("Boundary Renderer"), QStringLiteral("formBoundaryRenderer"),
                            renderer),
      renderer_(renderer) {
  editTolerance_ = AddRow(QStringLiteral("Duplicate Tolerance"), NumberEdit(QStringLiteral("editTolerance")),
                          QStringLiteral("map units"));
  checkCleanShapes_ = CheckBox(QStringLiteral("checkCleanShapes"), QStringLiteral("Clean Shapes"));
  // The checkbox has no label, so it goes on a fresh row from column 1 across two columns and
  // leaves column 0 empty.
  Grid()->addWidget(checkCleanShapes_, Grid()->rowCount(), 1, 1, 2);
  editCleanTolerance_ = AddRow(QStringLiteral("Clean Tolerance"), NumberEdit(QStringLiteral("editCleanTolerance")),
                               QStringLiteral("map units"));
  pnlSymbol_ = AddRow(QStringLiteral("Boundary Symbol"), SymbolButton(QStringLiteral("pnlSymbol"), shapeArc));
  Finish();
}

void TformBoundaryRenderer::Fill() {
  // The stored symbol is first passed through SymbolOfType with the line kind and written back, so
  // the swatch shows, and Apply later keeps, that converted symbol.
  renderer_.setSymbol(SymbolOfType(renderer_.symbol(), cv::mc::symbolLine));
  editTolerance_->setText(FormatNumber(renderer_.tolerance()));
  checkCleanShapes_->setChecked(renderer_.cleanShapes());
  editCleanTolerance_->setText(FormatNumber(renderer_.cleanTolerance()));
  pnlSymbol_->SetSymbol(renderer_.symbol());
}

void TformBoundaryRenderer::Apply() {
  // Each control is written back unconditionally; the numbers go through ReadNumber on the text as
  // typed.
  renderer_.setTolerance(ReadNumber(editTolerance_));
  renderer_.setCleanShapes(checkCleanShapes_->isChecked());
  renderer_.setCleanTolerance(ReadNumber(editCleanTolerance_));
  renderer_.setSymbol(pnlSymbol_->Symbol());
}
