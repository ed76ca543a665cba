#pragma once
// The new shape of a feature whose vertices at a point are moved, removed, or gain a neighbour on
// the segments passing the point. "At the point" means closer than the tolerance; every feature
// that shares a vertex there changes the same way, so neighbours stay joined. Coordinates are the
// theme's.

#include "component/geometry_types.h"

namespace vertices {

using cv::mc::Point;
using cv::mc::Shape;

// What a change did to a shape.
enum class TVertexChange {
  None,       // no vertex at the point: the shape is unchanged
  Changed,    // the shape given back is the new one
  Collapsed,  // nothing valid would be left (a point feature at the point, or every part gone)
};

// Every vertex at from (a point feature at it, every vertex of a line or polygon part) moved to to.
Shape MoveVertices(const Shape& shape, const Point& from, const Point& to, double tolerance, TVertexChange& change);

// Every vertex at the point removed; a line part left with fewer than 2 vertices, or a polygon
// ring with fewer than 3, is dropped.
Shape DeleteVertices(const Shape& shape, const Point& at, double tolerance, TVertexChange& change);

// Where a new vertex goes on a segment the point passes: the foot of the perpendicular from the
// point, the point itself, or halfway between the two.
enum class TInsertMode { Foot = 0, Point = 1, Average = 2 };

// On every segment of a line or polygon whose perpendicular foot from the point falls on it closer
// than the tolerance to the point, a vertex inserted between its ends (none where it would lie on
// one of them). Point features are never changed.
Shape InsertVertices(const Shape& shape, const Point& at, double tolerance, TInsertMode mode, TVertexChange& change);

}  // namespace vertices
