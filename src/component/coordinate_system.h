#pragma once
// Coordinate systems (read from and exported to projection files) and transforms between them.
// The methods that drawing calls are virtual: code that only meets systems and transforms made
// elsewhere reaches PROJ through them, so a program that never makes one does not load PROJ.

#include <QString>
#include <memory>

#include "geometry_types.h"

namespace cv::mc {

class CoordinateTransform;

class CoordinateSystem {
public:
  CoordinateSystem();
  virtual ~CoordinateSystem();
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

  virtual bool isValid() const;
  bool isProjected() const;
  bool isGeographic() const;
  QString name() const;
  QString error() const;
  // The text the system was read from, unchanged, or WKT1 (ESRI flavour) when built otherwise.
  QString exportText() const;
  // Writes exportText() to a projection file through a temporary file.
  bool exportToFile(const QString& prjFile, QString* error = nullptr) const;
  virtual bool isSame(const CoordinateSystem&) const;
  // The transform from this system to another.
  virtual std::unique_ptr<CoordinateTransform> transformTo(const CoordinateSystem& to) const;

  struct Impl;
  const Impl* impl() const { return impl_.get(); }

private:
  std::unique_ptr<Impl> impl_;
};

// Between two systems, longitude (easting) first.
class CoordinateTransform {
public:
  CoordinateTransform(const CoordinateSystem& from, const CoordinateSystem& to);
  virtual ~CoordinateTransform();
  CoordinateTransform(const CoordinateTransform&) = delete;
  CoordinateTransform& operator=(const CoordinateTransform&) = delete;

  virtual bool isValid() const;
  virtual bool isIdentity() const;
  // In place, interleaved x,y. False when any point fails (those become infinite).
  virtual bool transform(double* xy, int pointCount) const;
  // A null shape when the transform fails. Rectangles and ellipses keep their kind, on the box of
  // the transformed rectangle.
  virtual Shape transform(const Shape&) const;
  // The box of the rectangle in the target system, its edges densified so that curved edges are
  // covered; the box of the points that transform when some do not; a rectangle of NaN (which
  // every comparison fails) when none does.
  virtual Rect transform(const Rect&) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cv::mc
