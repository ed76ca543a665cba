#pragma once
// "Dissolve Renderer": the field whose equal values merge, whether it is a string field, the
// label field ("<none>" for no labels), labels on every part, the symbol of the theme's kind and
// the labels' text symbol.

#include "stylingwindows/geometry_renderer_dialog.h"

class QComboBox;

namespace cv::sym {
class R_Dissolve;
}

class TformDissolveRenderer : public TformGeometryRenderer {
public:
  TformDissolveRenderer(QWidget* parent, TLayer& layer, cv::sym::R_Dissolve& renderer);

  // The label box's entry for no label field.
  static constexpr const char* kNoLabel = "<none>";

private:
  void Fill() override;
  void Apply() override;

  TLayer& layer_;
  cv::sym::R_Dissolve& renderer_;
  QComboBox* comboDissolveField_;
  QCheckBox* checkStringField_;
  QComboBox* comboLabelField_;
  QCheckBox* checkLabelParts_;
  TSymbolSwatch* pnlSymbol_;
  TTextSymbolPanel* pnlFont_;
};
