#pragma once
// "MSSymbol.R_Dissolve".
// Features merged by equal values of DissolveField (DissolveFieldType 0: a string field, 1: not),
// optionally labelled with LabelField on each result or each of its parts.

#include "symbology/library_renderer.h"

namespace cv::sym {

class R_Dissolve : public LibraryRendererOf<R_Dissolve> {
public:
  // Property indices, in the order of the schema.
  enum Property {
    propDissolveField,
    propLabelField,
    propDisplay,
    propDissolveFieldType,
    propBackground,
    propSymbol,
    propTextSymbol,
    propLabelOnParts,
  };

  R_Dissolve();
  static const RendererSchema& Schema();

  QString dissolveField() const { return stringAt(propDissolveField); }
  void setDissolveField(const QString& value) { setAt(propDissolveField, value); }
  QString labelField() const { return stringAt(propLabelField); }
  void setLabelField(const QString& value) { setAt(propLabelField, value); }
  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  int dissolveFieldType() const { return integerAt(propDissolveFieldType); }
  void setDissolveFieldType(int value) { setAt(propDissolveFieldType, value); }
  std::optional<cv::mc::Symbol> symbol() const { return symbolAt(propSymbol); }
  void setSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propSymbol, value); }
  cv::mc::TextSymbol textSymbol() const { return textSymbolAt(propTextSymbol); }
  void setTextSymbol(const cv::mc::TextSymbol& value) { setAt(propTextSymbol, QVariant::fromValue(value)); }
  bool labelOnParts() const { return flagAt(propLabelOnParts); }
  void setLabelOnParts(bool value) { setAt(propLabelOnParts, value); }
};

}  // namespace cv::sym
