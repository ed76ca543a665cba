#pragma once
// "Boundary Renderer": the duplicate tolerance, the cleaning of the shapes and the line symbol of
// the boundaries.

#include "stylingwindows/geometry_renderer_dialog.h"

namespace cv::sym {
class R_Boundary;
}

class TformBoundaryRenderer : public TformGeometryRenderer {
public:
  TformBoundaryRenderer(QWidget* parent, TLayer& layer, cv::sym::R_Boundary& renderer);

private:
  void Fill() override;
  void Apply() override;

  cv::sym::R_Boundary& renderer_;
  QLineEdit* editTolerance_;
  QCheckBox* checkCleanShapes_;
  QLineEdit* editCleanTolerance_;
  TSymbolSwatch* pnlSymbol_;
};
