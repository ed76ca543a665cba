#pragma once
// "Buffer Renderer": the buffer renderer's width (to a distance or to a numeric field's value),
// its symbol, and for line themes the shortened lines and end-point markers.

#include "stylingwindows/geometry_renderer_dialog.h"

class QComboBox;
class QGroupBox;
class QRadioButton;

namespace cv::sym {
class R_Buffer;
}

class TformBufferRenderer : public TformGeometryRenderer {
public:
  TformBufferRenderer(QWidget* parent, TLayer& layer, cv::sym::R_Buffer& renderer);

  // Numbers of this dialog are shown with this pattern.
  static constexpr const char* kBufferNumberPattern = "0.######";

private:
  void Fill() override;
  void Apply() override;

  TLayer& layer_;
  cv::sym::R_Buffer& renderer_;
  QRadioButton* radioDistance_;
  QRadioButton* radioField_;
  QLineEdit* editDistance_;
  QComboBox* comboField_;
  TSymbolSwatch* pnlSymbol_;
  QGroupBox* groupLines_;
  QCheckBox* checkShortenLines_;
  QCheckBox* checkUseMarker_;
  QLineEdit* editOffset_;
  TSymbolSwatch* pnlMarker_;
};
