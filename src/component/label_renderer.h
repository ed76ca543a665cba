#pragma once
// Writes a field's value at each feature: at a point, along the middle of a line's longest part,
// inside an area. Optional fields give each feature its own height (map units), rotation
// (degrees), offsets (map units) and fitted switch. Unless duplicates are allowed, a text drawn
// once in a layer is not drawn again for later features.

#include <QString>
#include <vector>

#include <tuple>

#include "renderer.h"
#include "text_symbol.h"

namespace cv::mc {

class LabelRenderer : public Renderer {
public:
  LabelRenderer();

  RendererKind kind() const override { return RendererKind::Label; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<LabelRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;
  bool equals(const Renderer& other) const override { return sameFamilyAndEqual(*this, other); }
  // Settings and symbols; equals() adds the family and the tag.
  bool operator==(const LabelRenderer& other) const;

  QString field() const { return field_; }
  void setField(const QString& field) { field_ = field; }
  // The legend text of the renderer.
  QString legendText() const { return legendText_; }
  void setLegendText(const QString& text) { legendText_ = text; }

  // Text symbols; there is always at least one. With a symbol field, a feature's value of that
  // field (an integer) picks the symbol; otherwise symbol 0 draws every label.
  int symbolCount() const { return int(symbols_.size()); }
  void setSymbolCount(int count);
  TextSymbol symbol(int index) const;
  void setSymbol(int index, const TextSymbol& symbol);
  QString symbolField() const { return symbolField_; }
  void setSymbolField(const QString& field) { symbolField_ = field; }

  bool drawBackground() const { return drawBackground_; }
  void setDrawBackground(bool on) { drawBackground_ = on; }
  bool allowDuplicates() const { return allowDuplicates_; }
  void setAllowDuplicates(bool on) { allowDuplicates_ = on; }
  // Line labels follow the direction of the line; flip text turns them so they never read upside down.
  bool splineText() const { return splineText_; }
  void setSplineText(bool on) { splineText_ = on; }
  bool flipText() const { return flipText_; }
  void setFlipText(bool on) { flipText_ = on; }

  QString fittedField() const { return fittedField_; }
  void setFittedField(const QString& f) { fittedField_ = f; }
  QString heightField() const { return heightField_; }
  void setHeightField(const QString& f) { heightField_ = f; }
  QString rotationField() const { return rotationField_; }
  void setRotationField(const QString& f) { rotationField_ = f; }
  QString xOffsetField() const { return xOffsetField_; }
  void setXOffsetField(const QString& f) { xOffsetField_ = f; }
  QString yOffsetField() const { return yOffsetField_; }
  void setYOffsetField(const QString& f) { yOffsetField_ = f; }

private:
  QString field_;
  QString legendText_;
  std::vector<TextSymbol> symbols_;
  QString symbolField_;
  bool drawBackground_ = false;
  bool allowDuplicates_ = false;
  bool splineText_ = false;
  bool flipText_ = false;
  QString fittedField_, heightField_, rotationField_, xOffsetField_, yOffsetField_;

  auto settings() const {
    return std::tie(field_, legendText_, symbols_, symbolField_, drawBackground_, allowDuplicates_, splineText_,
                    flipText_, fittedField_, heightField_, rotationField_, xOffsetField_, yOffsetField_);
  }
};

inline bool LabelRenderer::operator==(const LabelRenderer& other) const { return settings() == other.settings(); }

// Rotation in degrees that keeps text upright: directions pointing left are turned by 180.
double uprightDirection(double degrees);

}  // namespace cv::mc
