#pragma once
// "MSSymbol.R_Buffer".
// Buffer zones around the features: to a fixed distance (RendererType 1) or to a distance read
// from a field (2); line themes may shorten the lines and mark their ends.

#include "symbology/library_renderer.h"

namespace cv::sym {

class R_Buffer : public LibraryRendererOf<R_Buffer> {
public:
  // Property indices, in the order of the schema.
  enum Property {
    propDisplay,
    propBackground,
    propRendererType,
    propDistance,
    propField,
    propSymbol,
    propShortenLines,
    propUseMarker,
    propMarkerOffset,
    propMarker,
  };

  R_Buffer();
  static const RendererSchema& Schema();

  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  int rendererType() const { return integerAt(propRendererType); }
  void setRendererType(int value) { setAt(propRendererType, value); }
  double distance() const { return numberAt(propDistance); }
  void setDistance(double value) { setAt(propDistance, value); }
  QString field() const { return stringAt(propField); }
  void setField(const QString& value) { setAt(propField, value); }
  std::optional<cv::mc::Symbol> symbol() const { return symbolAt(propSymbol); }
  void setSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propSymbol, value); }
  bool shortenLines() const { return flagAt(propShortenLines); }
  void setShortenLines(bool value) { setAt(propShortenLines, value); }
  bool useMarker() const { return flagAt(propUseMarker); }
  void setUseMarker(bool value) { setAt(propUseMarker, value); }
  double markerOffset() const { return numberAt(propMarkerOffset); }
  void setMarkerOffset(double value) { setAt(propMarkerOffset, value); }
  std::optional<cv::mc::Symbol> marker() const { return symbolAt(propMarker); }
  void setMarker(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propMarker, value); }
};

}  // namespace cv::sym
