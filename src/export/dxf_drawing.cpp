/*
 * Builds the in-memory drawing. Factory functions fill an Entity of each kind, and Drawing keeps
 * its owned layers in creation order. Each layer holds one list per entity kind, in the order
 * those kinds first appeared. A layer must exist before addEntity names it, so callers run
 * findOrCreateLayer first. Names are found by a linear, exact and case-sensitive search.
 */
#include "export/dxf_drawing.h"

namespace cv::dxf {

Entity Entity::makePoint(double x, double y, int colour) {
  Entity e;
  e.kind = EntityKind::Point;
  e.position = {x, y, 0};
  e.colour = colour;
  return e;
}

Entity Entity::makeCircle(double x, double y, double radius, int colour) {
  Entity e = makePoint(x, y, colour);
  e.kind = EntityKind::Circle;
  e.radius = radius;
  return e;
}

Entity Entity::makeText(double x, double y, double height, const QString& text, int colour) {
  Entity e = makePoint(x, y, colour);
  e.kind = EntityKind::Text;
  e.height = height;
  e.text = text;
  return e;
}

Entity Entity::makePolyline(std::vector<Vertex> vertices, bool closed, int colour) {
  Entity e;
  e.kind = EntityKind::Polyline;
  e.colour = colour;
  // Vertices compare exactly, so an open run (0,0),(1,0),(1,1),(0,0) becomes a closed polyline of
  // three vertices; a single vertex or an already closed polyline is kept as given.
  if (!closed && vertices.size() > 1 && vertices.front().x == vertices.back().x &&
      vertices.front().y == vertices.back().y && vertices.front().z == vertices.back().z) {
    vertices.pop_back();
    closed = true;
  }
  e.vertices = std::move(vertices);
  e.closed = closed;
  return e;
}

Layer* Drawing::find(const QString& name) {
  for (const auto& layer : layers_)
    if (layer->name == name) return layer.get();
  return nullptr;
}

Layer& Drawing::findOrCreateLayer(const QString& name) { return createLayer(name, true); }

Layer& Drawing::createLayer(const QString& name, bool allowExisting) {
  if (Layer* existing = find(name)) {
    if (!allowExisting) throw Error("Attempted to create layer with existing name");
    return *existing;
  }
  layers_.push_back(std::make_unique<Layer>());
  layers_.back()->name = name;
  return *layers_.back();
}

void Drawing::addEntity(Entity entity, const QString& layerName) {
  Layer* layer = find(layerName);
  if (!layer) throw Error("Attempted to add to unnamed layer");
  // An entity joins the existing list of its kind, so entities of one kind stay together within
  // the layer whatever order they arrive in.
  for (EntityList& list : layer->lists) {
    if (list.kind != entity.kind) continue;
    list.entities.push_back(std::move(entity));
    return;
  }
  layer->lists.push_back({entity.kind, {}});
  layer->lists.back().entities.push_back(std::move(entity));
}

std::size_t Drawing::entityCount() const {
  std::size_t count = 0;
  for (const auto& layer : layers_)
    for (const EntityList& list : layer->lists) count += list.entities.size();
  return count;
}

}  // namespace cv::dxf
