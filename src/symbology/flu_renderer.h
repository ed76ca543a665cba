#pragma once
// "MSSymbol.R_FLU".
// Buffer zones of another theme (Layer) around this theme's features by a fixed distance (Mode 0),
// a distance in Field (1) or a distance looked up by Field's value in Matrix (2: lines
// "value=width" joined by "@"), up to MaxDistance, labelled with TextField.
//
// Drawing: the zones are the buffers of the Layer theme's features (Field and the matrix are that
// theme's); what the renderer draws with Symbol is the part of each of this theme's features in
// view that lies within a zone, labelled with its TextField value (only results of several parts
// with OnlyLabelMultiparts). Distances that are no number take Distance; a positive MaxDistance
// caps every distance. The zones of the features near the view are found through an STRtree and
// united per feature; the results are kept per theme, data revision, buffer theme and view, so a
// redraw computes nothing. Background first draws the theme with its own symbol.

#include <QHash>

#include "symbology/library_notices.h"
#include "symbology/shape_renderer.h"

namespace cv::sym {

class R_FLU : public LibraryRendererOf<R_FLU, ShapeRenderer> {
public:
  // Property indices, in the order of the schema, after the shared ones.
  enum Property {
    propMode = kSharedPropertyCount,
    propTextSymbol,
    propLayer,
    propField,
    propMatrix,
    propTextField,
    propDistance,
    propMaxDistance,
    propOnlyLabelMultiparts,
  };

  R_FLU();
  static const RendererSchema& Schema();

  int mode() const { return integerAt(propMode); }
  void setMode(int value) { setAt(propMode, value); }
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
  double distance() const { return numberAt(propDistance); }
  void setDistance(double value) { setAt(propDistance, value); }
  double maxDistance() const { return numberAt(propMaxDistance); }
  void setMaxDistance(double value) { setAt(propMaxDistance, value); }
  bool onlyLabelMultiparts() const { return flagAt(propOnlyLabelMultiparts); }
  void setOnlyLabelMultiparts(bool value) { setAt(propOnlyLabelMultiparts, value); }

  // The matrix as field value -> width (lines without "=" or with a width that is no number are
  // passed over).
  QHash<QString, double> matrixWidths() const;

  bool draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const override;
  // How many times the zones were computed (for tests and benchmarks).
  int computations() const;

private:
  struct Cache;
  std::shared_ptr<Cache> cache_ = makeCache();
  static std::shared_ptr<Cache> makeCache();
  NoticeBoard notices_;
};

}  // namespace cv::sym
