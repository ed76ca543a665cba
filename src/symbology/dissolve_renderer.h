#pragma once
// "MSSymbol.R_Dissolve".
// Features merged by equal values of DissolveField (DissolveFieldType 0: a string field, whose
// values are compared as texts; 1: not, compared as numbers where they are numbers); an empty
// DissolveField merges every feature into one. Areas merge into areas, lines into the longest
// lines they form, points into multipoints. With a LabelField each result (or, with
// LabelOnParts, each of its parts) is labelled with the first merged feature's value, written
// with TextSymbol at a point inside it; labels that would cover one already written are left out.

#include "symbology/geometry_renderer.h"

namespace cv::sym {

class R_Dissolve : public LibraryRendererOf<R_Dissolve, GeometryRenderer> {
public:
  // Property indices, in the order of the schema, after the shared ones.
  enum Property {
    propDissolveField = kSharedPropertyCount,
    propLabelField,
    propDissolveFieldType,
    propTextSymbol,
    propLabelOnParts,
  };

  R_Dissolve();
  static const RendererSchema& Schema();

  QString dissolveField() const { return stringAt(propDissolveField); }
  void setDissolveField(const QString& value) { setAt(propDissolveField, value); }
  QString labelField() const { return stringAt(propLabelField); }
  void setLabelField(const QString& value) { setAt(propLabelField, value); }
  int dissolveFieldType() const { return integerAt(propDissolveFieldType); }
  void setDissolveFieldType(int value) { setAt(propDissolveFieldType, value); }
  cv::mc::TextSymbol textSymbol() const { return textSymbolAt(propTextSymbol); }
  void setTextSymbol(const cv::mc::TextSymbol& value) { setAt(propTextSymbol, QVariant::fromValue(value)); }
  bool labelOnParts() const { return flagAt(propLabelOnParts); }
  void setLabelOnParts(bool value) { setAt(propLabelOnParts, value); }

protected:
  bool derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
              std::vector<DerivedShape>& out) const override;
  QStringList requiredFields() const override;
  cv::mc::TextSymbol labelSymbol() const override { return textSymbol(); }
};

}  // namespace cv::sym
