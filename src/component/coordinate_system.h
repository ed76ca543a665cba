#pragma once
// Coordinate systems (read from and exported to projection files) and transforms between them.

#include <QString>
#include <memory>

#include "geometry_types.h"

namespace cv::mc {

class CoordinateSystem {
public:
  CoordinateSystem();
  ~CoordinateSystem();
  CoordinateSystem(const CoordinateSystem&);
  CoordinateSystem& operator=(const CoordinateSystem&);

  // From a projection file; an invalid system with error() set when the file is missing or garbage.
  static CoordinateSystem fromFile(const QString& prjFile);
  // From WKT (as in a projection file), "EPSG:n" or any definition PROJ understands.
  static CoordinateSystem fromDefinition(const QString& definition);
  static CoordinateSystem fromEpsg(int code);
  // The metre-based system used for measurements on geographic maps: a world equidistant cylindrical
  // projection on the same datum, in metres.
  static CoordinateSystem metreBasedFor(const CoordinateSystem& geographic);

  bool isValid() const;
  bool isProjected() const;
  bool isGeographic() const;
  QString name() const;
  QString error() const;
  // The text the system was read from, unchanged, or WKT1 (ESRI flavour) when built otherwise.
  QString exportText() const;
  // Writes exportText() to a projection file through a temporary file.
  bool exportToFile(const QString& prjFile, QString* error = nullptr) const;
  bool isSame(const CoordinateSystem&) const;

  struct Impl;
  const Impl* impl() const { return impl_.get(); }

private:
  std::unique_ptr<Impl> impl_;
};

// Between two systems, longitude (easting) first.
class CoordinateTransform {
public:
  CoordinateTransform(const CoordinateSystem& from, const CoordinateSystem& to);
  ~CoordinateTransform();
  CoordinateTransform(const CoordinateTransform&) = delete;
  CoordinateTransform& operator=(const CoordinateTransform&) = delete;

  bool isValid() const;
  bool isIdentity() const;
  // In place, interleaved x,y. False when any point fails (those become infinite).
  bool transform(double* xy, int pointCount) const;
  // A null shape when the transform fails. Rectangles and ellipses keep their kind, on the box of
  // the transformed corners.
  Shape transform(const Shape&) const;
  Rect transform(const Rect&) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cv::mc
