#pragma once
// What the renderers that draw shapes derived from a theme's geometry share (buffer, boundary,
// dissolve, dangles, intersection): the theme's features are drawn first when Background is on,
// then the derived shapes over them.
//
// The shapes are computed for a box around the view (half a view more on each side, or the whole
// layer when that is not much more) and cached per layer, data revision, filter and settings in a
// cache that copies share, so a redraw, a pan within the box or a zoom into it draws them at once.
// The renderers reach nothing of the map view while they draw: a copy draws on the map window's
// worker. A field the settings name that the table lacks draws the features with the theme's
// symbol instead, and says so once.

#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "component/text_symbol.h"
#include "symbology/derived_shapes.h"
#include "symbology/shape_renderer.h"

namespace cv::sym {

class GeometryRenderer : public ShapeRenderer {
public:
  bool draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const override;
  bool drawsInAnyThread() const override { return true; }

  // The derived shapes of layer for a view (layer coordinates): the cached ones when a computation
  // of the same layer, revision, filter and settings covers the view, else computed (and cached).
  // Null when the layer could not be read or cancel was set while it was read. Fields the table
  // lacks are not checked here.
  std::shared_ptr<const DerivedShapes> shapesFor(const cv::mc::MapLayer& layer, const cv::mc::Rect& view,
                                                 const std::atomic<bool>* cancel = nullptr) const;

  // Marks of a size of 0 or less are drawn this many pixels wide (at 96 dpi).
  static constexpr double kDefaultMarkPixels = 8;

protected:
  explicit GeometryRenderer(const RendererSchema& schema);

  // Computes the shapes of the features for every view inside box (layer coordinates) into out.
  // False when the layer could not be read or the drawing was cancelled while reading.
  virtual bool derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
                      std::vector<DerivedShape>& out) const = 0;
  // Fields the computation cannot do without; empty names are left out.
  virtual QStringList requiredFields() const { return {}; }

  // How the roles are drawn: the symbol of Shape and Mark is Symbol; the buffer's end-point
  // markers and the dissolve's labels have their own.
  virtual std::optional<cv::mc::Symbol> markerSymbol() const { return std::nullopt; }
  virtual cv::mc::TextSymbol labelSymbol() const { return {}; }
  // Marks: the side of a square (or the diameter of a circle) in map units.
  virtual double markSize() const { return 0; }
  virtual bool roundMarks() const { return false; }

  // Tells the user once (this renderer and its copies), in a warning queued to the application's
  // event loop, of a problem with drawing layer.
  void reportOnce(const cv::mc::MapLayer& layer, const QString& problem) const;

private:
  DerivedShapesKey keyFor(const cv::mc::MapLayer& layer) const;
  bool drawShapes(cv::mc::LayerDrawContext& context, const DerivedShapes& shapes) const;

  std::shared_ptr<DerivedShapeCache> cache_;
};

}  // namespace cv::sym
