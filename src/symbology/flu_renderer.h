#pragma once
// "MSSymbol.R_FLU".
// Buffer zones of another theme (Layer) around this theme's features by a fixed distance (Mode 0),
// a distance in Field (1) or a distance looked up by Field's value in Matrix (2: lines
// "value=width" joined by "@"), up to MaxDistance, labelled with TextField.

#include "symbology/library_renderer.h"

namespace cv::sym {

class R_FLU : public LibraryRendererOf<R_FLU> {
public:
  // Property indices, in the order of the schema.
  enum Property {
    propMode,
    propBackground,
    propSymbol,
    propTextSymbol,
    propLayer,
    propField,
    propMatrix,
    propTextField,
    propDisplay,
    propDistance,
    propMaxDistance,
    propOnlyLabelMultiparts,
  };

  R_FLU();
  static const RendererSchema& Schema();

  int mode() const { return integerAt(propMode); }
  void setMode(int value) { setAt(propMode, value); }
  std::optional<cv::mc::Symbol> symbol() const { return symbolAt(propSymbol); }
  void setSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propSymbol, value); }
  cv::mc::TextSymbol textSymbol() const { return textSymbolAt(propTextSymbol); }
  void setTextSymbol(const cv::mc::TextSymbol& value) { setAt(propTextSymbol, QVariant::fromValue(value)); }
  QString layer() const { return stringAt(propLayer); }
  void setLayer(const QString& value) { setAt(propLayer, value); }
  QString field() const { return stringAt(propField); }
  void setField(const QString& value) { setAt(propField, value); }
  QString matrix() const { return stringAt(propMatrix); }
  void setMatrix(const QString& value) { setAt(propMatrix, value); }
  QString textField() const { return stringAt(propTextField); }
  void setTextField(const QString& value) { setAt(propTextField, value); }
  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  double distance() const { return numberAt(propDistance); }
  void setDistance(double value) { setAt(propDistance, value); }
  double maxDistance() const { return numberAt(propMaxDistance); }
  void setMaxDistance(double value) { setAt(propMaxDistance, value); }
  bool onlyLabelMultiparts() const { return flagAt(propOnlyLabelMultiparts); }
  void setOnlyLabelMultiparts(bool value) { setAt(propOnlyLabelMultiparts, value); }
};

}  // namespace cv::sym
