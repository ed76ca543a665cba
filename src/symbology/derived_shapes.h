#pragma once
// Shapes computed from a theme's features (buffer zones, boundaries, dissolved areas, dangle and
// intersection marks) and the cache that keeps them between drawings. They are kept in the
// layer's own coordinates, indexed for the view, so a redraw, a pan within the computed box or a
// zoom into it draws them again without computing them again.

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "component/geometry_types.h"
#include "component/spatial_index.h"

namespace cv::sym {

struct DerivedShape {
  enum class Role {
    Shape,   // drawn with the renderer's Symbol
    Mark,    // a point drawn as a mark of the renderer's size with its Symbol (dangles, intersections)
    Marker,  // a point drawn with the buffer renderer's end-point Marker
    Label,   // a point where text is written (dissolve labels)
  };
  cv::mc::Shape shape;
  Role role = Role::Shape;
  QString text;  // of labels
};

// The result of one computation: correct for every view inside box.
class DerivedShapes {
public:
  DerivedShapes(const cv::mc::Rect& box, std::vector<DerivedShape> shapes);

  const cv::mc::Rect& box() const { return box_; }
  const std::vector<DerivedShape>& shapes() const { return shapes_; }
  // Indices of the shapes whose extent meets view, in the order they were computed.
  std::vector<std::int64_t> within(const cv::mc::Rect& view) const;
  // Vertices held, to bound the memory of the cache.
  std::size_t vertexCount() const { return vertices_; }

private:
  cv::mc::Rect box_;
  std::vector<DerivedShape> shapes_;
  cv::mc::SpatialIndex index_;
  std::size_t vertices_ = 0;
};

// What derived shapes depend on besides the box: the layer object (its id is never reused), its
// data revision, its filter, and the renderer's settings as text.
struct DerivedShapesKey {
  quint64 layerId = 0;
  quint64 revision = 0;
  QString settings;
  bool operator==(const DerivedShapesKey&) const = default;
};

// Shared by a renderer and its copies (the map window draws with a copy on its worker), so each
// thread may look up, store and report through it at once.
class DerivedShapeCache {
public:
  // A computation of key whose box holds view; null when there is none.
  std::shared_ptr<const DerivedShapes> find(const DerivedShapesKey& key, const cv::mc::Rect& view);
  void store(const DerivedShapesKey& key, std::shared_ptr<const DerivedShapes> shapes);
  // True the first time a text is given: problems are reported once per renderer, not per drawing.
  bool firstReport(const QString& text);

  // The most computations kept, and the most vertices they hold together (the newest is always kept).
  static constexpr std::size_t kMaxEntries = 6;
  static constexpr std::size_t kMaxVertices = 20'000'000;

private:
  struct Entry {
    DerivedShapesKey key;
    std::shared_ptr<const DerivedShapes> shapes;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;  // the most recently used first
  std::set<QString> reported_;
};

}  // namespace cv::sym
