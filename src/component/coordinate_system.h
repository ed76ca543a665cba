#pragma once
// Coordinate systems (read from and exported to projection files) and transforms between them.
// The methods that drawing calls are virtual: code that only meets systems and transforms made
// elsewhere reaches PROJ through them, so a program that never makes one does not load PROJ.
// A system read from a file or a definition keeps its text and is parsed only when asked what
// only PROJ knows: two systems of the same text are the same without it.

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
  // A projection file a user applies to a theme, a map or the display: only its first line counts,
  // trimmed, and it must begin with "GEOGCS" or "PROJCS" (exactly); PROJ then reads that line when
  // the system is first needed. Otherwise, and for a missing file, an invalid system with error().
  static CoordinateSystem fromProjectionFile(const QString& prjFile);
  // The same rule for a text: trimmed, beginning with "GEOGCS" or "PROJCS".
  static CoordinateSystem fromProjectionText(const QString& text);
  // The system of the projection file beside a shapefile (.prj, or .PRJ); null when there is none.
  static std::shared_ptr<CoordinateSystem> ofShapefile(const QString& shpPath);
  // From WKT (as in a projection file), "EPSG:n" or any definition PROJ understands.
  static CoordinateSystem fromDefinition(const QString& definition);
  static CoordinateSystem fromEpsg(int code);
  // The metre-based system used for measurements on geographic maps: a world equidistant cylindrical
  // projection on the same datum, in metres.
  static CoordinateSystem metreBasedFor(const CoordinateSystem& geographic);

  virtual bool isValid() const;
  // Whether the system may be valid, asking PROJ only for definitions that are not from a file:
  // false for a missing or empty projection file or one whose text is not well-known text (WKT);
  // its text is parsed when first needed.
  bool isPlausible() const;
  bool isProjected() const;
  bool isGeographic() const;
  // For a geographic system, the metres of one unit of longitude and of latitude at the origin of
  // its metre-based system (metreBasedFor), which grows linearly: what scales are measured in.
  // {0, 0} for other systems. A plain geographic WKT in degrees answers from its ellipsoid alone.
  Point metresPerUnit() const;
  // Metres in one linear unit of a projected system (1 for metres); 0 for other systems.
  double metresPerLinearUnit() const;
  QString name() const;
  // The name the system's text gives it (the first quoted name of its WKT, as a projection file
  // spells it: "GCS_WGS_1984"), read without parsing; name() for texts that give none.
  QString declaredName() const;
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
  // Whether the system may be valid, asking PROJ only for definitions that are not from a file:
  // false for a missing or empty projection file or one whose text is not well-known text (WKT);
  // its text is parsed when first needed.
  bool isPlausible() const;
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
