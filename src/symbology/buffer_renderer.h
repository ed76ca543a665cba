#pragma once
// "MSSymbol.R_Buffer".
// Buffer zones around the features: to a fixed Distance (RendererType 1) or to the distance in
// each feature's Field (2), in map units; overlapping zones merge into one. Negative distances
// shrink areas; a feature without a width (0, or not a number) has no zone. On line themes
// ShortenLines cuts every line back by MarkerOffset at both ends before it is buffered, and
// UseMarker draws Marker at both ends of each line, MarkerOffset in from the end.

#include "symbology/geometry_renderer.h"

namespace cv::sym {

class R_Buffer : public LibraryRendererOf<R_Buffer, GeometryRenderer> {
public:
  // Property indices, in the order of the schema, after the shared ones.
  enum Property {
    propRendererType = kSharedPropertyCount,
    propDistance,
    propField,
    propShortenLines,
    propUseMarker,
    propMarkerOffset,
    propMarker,
  };

  R_Buffer();
  static const RendererSchema& Schema();

  int rendererType() const { return integerAt(propRendererType); }
  void setRendererType(int value) { setAt(propRendererType, value); }
  double distance() const { return numberAt(propDistance); }
  void setDistance(double value) { setAt(propDistance, value); }
  QString field() const { return stringAt(propField); }
  void setField(const QString& value) { setAt(propField, value); }
  bool shortenLines() const { return flagAt(propShortenLines); }
  void setShortenLines(bool value) { setAt(propShortenLines, value); }
  bool useMarker() const { return flagAt(propUseMarker); }
  void setUseMarker(bool value) { setAt(propUseMarker, value); }
  double markerOffset() const { return numberAt(propMarkerOffset); }
  void setMarkerOffset(double value) { setAt(propMarkerOffset, value); }
  std::optional<cv::mc::Symbol> marker() const { return symbolAt(propMarker); }
  void setMarker(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propMarker, value); }

protected:
  bool derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
              std::vector<DerivedShape>& out) const override;
  QStringList requiredFields() const override;
  std::optional<cv::mc::Symbol> markerSymbol() const override;
};

}  // namespace cv::sym
