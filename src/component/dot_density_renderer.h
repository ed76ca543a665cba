#pragma once
// Fills each area with dots in proportion to a field: value / dot value dots (rounded down),
// scattered inside the area. The same feature always gets the same dots.

#include <QColor>
#include <QString>

#include <tuple>

#include "renderer.h"

namespace cv::mc {

class DotDensityRenderer : public Renderer {
public:
  RendererKind kind() const override { return RendererKind::DotDensity; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<DotDensityRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;
  bool equals(const Renderer& other) const override { return sameFamilyAndEqual(*this, other); }
  // Settings and symbols; equals() adds the family and the tag.
  bool operator==(const DotDensityRenderer& other) const;

  QString field() const { return field_; }
  void setField(const QString& field) { field_ = field; }
  // The field value one dot stands for; 0 or less draws no dots.
  double dotValue() const { return dotValue_; }
  void setDotValue(double value) { dotValue_ = value; }
  QColor dotColour() const { return dotColour_; }
  void setDotColour(const QColor& colour) { dotColour_ = colour; }
  // Diameter in 96 dpi pixels.
  int dotSize() const { return dotSize_; }
  void setDotSize(int size) { dotSize_ = size; }
  // Also draw the areas with the layer's symbol under the dots.
  bool drawBackground() const { return drawBackground_; }
  void setDrawBackground(bool on) { drawBackground_ = on; }

  // The number of dots of a field value.
  int dotCount(double value) const;

private:
  QString field_;
  double dotValue_ = 1;
  QColor dotColour_ = QColor(0, 0, 0);
  int dotSize_ = 2;
  bool drawBackground_ = true;

  auto settings() const { return std::tie(field_, dotValue_, dotColour_, dotSize_, drawBackground_); }
};

inline bool DotDensityRenderer::operator==(const DotDensityRenderer& other) const { return settings() == other.settings(); }

}  // namespace cv::mc
