#pragma once
// Places labels so that they do not overlap each other, nor labels placed earlier in the same
// drawing of the map. Each label tries the enabled positions in turn (on the feature, above it,
// below it) and is left out when none is free. A background renderer may draw the features under
// the labels; masked labels get a halo of the mask colour.

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

#include "renderer.h"
#include "text_symbol.h"

namespace cv::mc {

class LabelPlacerRenderer : public Renderer {
public:
  LabelPlacerRenderer() = default;
  LabelPlacerRenderer(const LabelPlacerRenderer& other);
  LabelPlacerRenderer& operator=(const LabelPlacerRenderer& other);

  RendererKind kind() const override { return RendererKind::LabelPlacer; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<LabelPlacerRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;
  bool equals(const Renderer& other) const override { return sameFamilyAndEqual(*this, other); }
  // Member renderers compare by what they hold.
  bool operator==(const LabelPlacerRenderer& other) const;

  QString field() const { return field_; }
  void setField(const QString& field) { field_ = field; }
  // A field whose value picks a text symbol among the listed values; others use the default symbol.
  QString valueField() const { return valueField_; }
  void setValueField(const QString& field) { valueField_ = field; }
  int valueCount() const { return int(values_.size()); }
  void setValueCount(int count);
  QString value(int index) const;
  void setValue(int index, const QString& value);
  TextSymbol symbol(int index) const;
  void setSymbol(int index, const TextSymbol& symbol);

  TextSymbol defaultSymbol() const { return defaultSymbol_; }
  void setDefaultSymbol(const TextSymbol& symbol) { defaultSymbol_ = symbol; }

  bool placeAbove() const { return placeAbove_; }
  void setPlaceAbove(bool on) { placeAbove_ = on; }
  bool placeOn() const { return placeOn_; }
  void setPlaceOn(bool on) { placeOn_ = on; }
  bool placeBelow() const { return placeBelow_; }
  void setPlaceBelow(bool on) { placeBelow_ = on; }
  // Size of the point symbol the labels keep clear of, in points (above and below a point feature).
  double symbolHeight() const { return symbolHeight_; }
  void setSymbolHeight(double h) { symbolHeight_ = h; }
  double symbolWidth() const { return symbolWidth_; }
  void setSymbolWidth(double w) { symbolWidth_ = w; }

  bool maskLabels() const { return maskLabels_; }
  void setMaskLabels(bool on) { maskLabels_ = on; }
  QColor maskColour() const { return maskColour_; }
  void setMaskColour(const QColor& colour) { maskColour_ = colour; }
  bool drawBackground() const { return drawBackground_; }
  void setDrawBackground(bool on) { drawBackground_ = on; }
  bool allowDuplicates() const { return allowDuplicates_; }
  void setAllowDuplicates(bool on) { allowDuplicates_ = on; }

  std::shared_ptr<Renderer> backgroundRenderer() const { return background_; }
  void setBackgroundRenderer(std::shared_ptr<Renderer> renderer) { background_ = std::move(renderer); }

private:
  QString field_, valueField_;
  std::vector<QString> values_;
  std::vector<TextSymbol> symbols_;
  TextSymbol defaultSymbol_;
  bool placeAbove_ = false, placeOn_ = true, placeBelow_ = false;
  double symbolHeight_ = 0, symbolWidth_ = 0;
  bool maskLabels_ = false;
  QColor maskColour_ = QColor(255, 255, 255);
  bool drawBackground_ = false;
  bool allowDuplicates_ = false;
  std::shared_ptr<Renderer> background_;
};

}  // namespace cv::mc
