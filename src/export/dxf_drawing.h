#pragma once
// A drawing for DXF output: named layers holding points, circles, texts and polylines, kept in the
// order they were made and written out in one pass (DxfWriter).

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace cv::dxf {

struct Vertex {
  double x = 0, y = 0, z = 0;
};

enum class EntityKind { Point, Text, Circle, Polyline };

// One entity; its DXF name follows its kind. Position serves points, texts and circles; vertices
// serve polylines.
struct Entity {
  EntityKind kind = EntityKind::Point;
  int colour = 0;  // a DXF colour number
  Vertex position;
  double height = 0;    // text
  QString text;         // text
  int alignment = 4;    // text: 1 to 9, three per row from the top (see DxfWriter)
  double rotation = 0;  // text, degrees
  double radius = 0;    // circle
  std::vector<Vertex> vertices;  // polyline
  bool closed = false;           // polyline

  static Entity makePoint(double x, double y, int colour);
  static Entity makeCircle(double x, double y, double radius, int colour);
  static Entity makeText(double x, double y, double height, const QString& text, int colour);
  // A polyline that is not closed but ends where it starts becomes closed without its last vertex.
  static Entity makePolyline(std::vector<Vertex> vertices, bool closed, int colour);
};

// The entities of one kind within a layer.
struct EntityList {
  EntityKind kind;
  std::vector<Entity> entities;
};

struct Layer {
  QString name;
  // In the order their first entity was added.
  std::vector<EntityList> lists;
};

class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class Drawing {
public:
  // The layer of exactly that name, made when there is none.
  Layer& findOrCreateLayer(const QString& name);
  // A new layer; an existing name throws Error unless allowExisting is set (then that layer).
  Layer& createLayer(const QString& name, bool allowExisting);
  // Adds to the named layer; throws Error when no layer has that name.
  void addEntity(Entity entity, const QString& layerName);

  const std::vector<std::unique_ptr<Layer>>& layers() const { return layers_; }
  std::size_t entityCount() const;

private:
  Layer* find(const QString& name);

  std::vector<std::unique_ptr<Layer>> layers_;
};

}  // namespace cv::dxf
