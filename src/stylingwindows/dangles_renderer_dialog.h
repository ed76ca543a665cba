#pragma once
// "Dangles Renderer": how close line ends must be to count as connected, the size of the dangle
// marks and their fill symbol.

#include "stylingwindows/geometry_renderer_dialog.h"

namespace cv::sym {
class R_Dangles;
}

class TformDanglesRenderer : public TformGeometryRenderer {
public:
  TformDanglesRenderer(QWidget* parent, TLayer& layer, cv::sym::R_Dangles& renderer);

private:
  void Fill() override;
  void Apply() override;

  cv::sym::R_Dangles& renderer_;
  QLineEdit* editTolerance_;
  QLineEdit* editSize_;
  TSymbolSwatch* pnlSymbol_;
};
