#pragma once
// Geometry steps shared by the union, the ring nesting and the polygon checks: the component's
// overlay operations with an optional clip rectangle, polygon cleaning and the twist test.

#include <optional>

#include "component/geometry_types.h"

namespace topology {

using cv::mc::Rect;
using cv::mc::Shape;

// An optional clip rectangle: without one the operations work on the whole shapes.
using Clip = std::optional<Rect>;

// The shape clipped to the rectangle; unchanged without one, or when clipping leaves nothing.
Shape Clipped(const Shape& shape, const Clip& clip);

// With a clip rectangle the result is clipped to it; when that leaves nothing, the unclipped result
// is given. A null first shape gives null, a null second shape the first shape.
Shape Union(const Shape& a, const Shape& b, const Clip& clip = {});
Shape Intersect(const Shape& a, const Shape& b, const Clip& clip = {});
// a minus b.
Shape Difference(const Shape& a, const Shape& b, const Clip& clip = {});
// The parts of either shape outside the other; a null shape gives the other shape.
Shape XOR(const Shape& a, const Shape& b, const Clip& clip = {});
Shape BufferShape(const Shape& shape, double distance, const Clip& clip = {});

// True when the two shapes cover the same ground (their exclusive-or is null).
bool SameShape(const Shape& a, const Shape& b);

// True for an area shape (polygon, rectangle, ellipse) whose rings cross or touch themselves or each
// other so that it encloses no valid area: a bow-tie, a ring folding back over itself.
bool IsTwisted(const Shape& shape);

// A polygon made of the parts whose own area is above 0 and above tolerance, whose perimeter is less
// than a million times their area and, with dropTwisted, that are not twisted. Other shapes come
// back unchanged. empty is set when no part was kept.
Shape CleanPolygon(const Shape& polygon, double tolerance, bool dropTwisted, bool* empty = nullptr);

// A polygon of one part of a polygon.
Shape PartPolygon(const Shape& polygon, int part);

}  // namespace topology
