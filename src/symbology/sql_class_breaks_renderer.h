#pragma once
// "MSSymbol.R_SQLClassBreaks".
// Classes of ranges looked up in a database table: a feature whose looked-up value lies between
// MinValues(i) and MaxValues(i) (both included; numbers compare as numbers, other texts as texts;
// an empty bound is open) is drawn with Symbols(i). With a SymbolWidth and SymbolHeight the class
// symbol is drawn as a box of that size (SizeType 0 points, 1 map units) beside the feature's
// anchor, moved by OffsetX and OffsetY (up), on a MaskColour mask when Mask is on and joined to the
// anchor by a LineColour line when LineToSymbol is on; without them the feature itself is drawn.

#include "symbology/sql_renderer.h"

namespace cv::sym {

class R_SQLClassBreaks : public LibraryRendererOf<R_SQLClassBreaks, SQLRenderer> {
public:
  // Property indices, in the order of the schema, after the shared ones.
  enum Property {
    propSizeType = kSharedPropertyCount,
    propSymbolWidth,
    propSymbolHeight,
    propOffsetX,
    propOffsetY,
    propLineToSymbol,
    propLineColour,
    propMask,
    propMaskColour,
  };
  // Counted properties.
  enum Counted {
    countedSymbols,
    countedMinValues,
    countedMaxValues,
    countedDisplays,
  };

  R_SQLClassBreaks();
  static const RendererSchema& Schema();

  int sizeType() const { return integerAt(propSizeType); }
  void setSizeType(int value) { setAt(propSizeType, value); }
  double symbolWidth() const { return numberAt(propSymbolWidth); }
  void setSymbolWidth(double value) { setAt(propSymbolWidth, value); }
  double symbolHeight() const { return numberAt(propSymbolHeight); }
  void setSymbolHeight(double value) { setAt(propSymbolHeight, value); }
  double offsetX() const { return numberAt(propOffsetX); }
  void setOffsetX(double value) { setAt(propOffsetX, value); }
  double offsetY() const { return numberAt(propOffsetY); }
  void setOffsetY(double value) { setAt(propOffsetY, value); }
  bool lineToSymbol() const { return flagAt(propLineToSymbol); }
  void setLineToSymbol(bool value) { setAt(propLineToSymbol, value); }
  int lineColour() const { return integerAt(propLineColour); }
  void setLineColour(int value) { setAt(propLineColour, value); }
  bool mask() const { return flagAt(propMask); }
  void setMask(bool value) { setAt(propMask, value); }
  int maskColour() const { return integerAt(propMaskColour); }
  void setMaskColour(int value) { setAt(propMaskColour, value); }
  std::optional<cv::mc::Symbol> symbols(int i) const { return symbolItem(countedSymbols, i); }
  void setSymbols(int i, const std::optional<cv::mc::Symbol>& value) { setSymbolItem(countedSymbols, i, value); }
  QString minValues(int i) const { return item(countedMinValues, i).toString(); }
  void setMinValues(int i, const QString& value) { setItem(countedMinValues, i, value); }
  QString maxValues(int i) const { return item(countedMaxValues, i).toString(); }
  void setMaxValues(int i, const QString& value) { setItem(countedMaxValues, i, value); }
  QString displays(int i) const { return item(countedDisplays, i).toString(); }
  void setDisplays(int i, const QString& value) { setItem(countedDisplays, i, value); }

protected:
  int classOf(const QVariant& value) const override;
  void drawClassed(const cv::mc::LayerDrawContext& context, const cv::mc::DeviceFeature& feature,
                   const cv::mc::SymbolPainter& painter) const override;
};

}  // namespace cv::sym
