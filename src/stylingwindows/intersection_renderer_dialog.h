#pragma once
// "Intersection Renderer": the size of the intersection marks, whether lines that only touch are
// marked too, and the marks' fill symbol.

#include "stylingwindows/geometry_renderer_dialog.h"

namespace cv::sym {
class R_Intersection;
}

class TformIntersectionRenderer : public TformGeometryRenderer {
public:
  TformIntersectionRenderer(QWidget* parent, TLayer& layer, cv::sym::R_Intersection& renderer);

private:
  void Fill() override;
  void Apply() override;

  cv::sym::R_Intersection& renderer_;
  QLineEdit* editSize_;
  QCheckBox* checkTouching_;
  TSymbolSwatch* pnlSymbol_;
};
