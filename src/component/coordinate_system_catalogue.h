#pragma once
// The coordinate systems PROJ's own database knows (EPSG geographic and projected systems that
// are not deprecated), searched by code and name, and the projection file one of them is
// written to so that a map or a theme can name it.

#include <QList>
#include <QString>

namespace cv::mc {

struct CoordinateSystemEntry {
  QString authority;  // "EPSG"
  QString code;       // "2193"
  QString name;       // "NZGD2000 / New Zealand Transverse Mercator"
  bool projected = false;
  QString area;       // where the system is meant to be used: "New Zealand - North Island, ..."

  // "EPSG:2193"
  QString id() const { return authority + u':' + code; }
};

// Every entry, read from the database once; empty when the database cannot be read.
const QList<CoordinateSystemEntry>& coordinateSystemCatalogue();

// The entry of an id such as "EPSG:2193" (or "epsg:2193"); null when there is none.
const CoordinateSystemEntry* findCoordinateSystem(const QString& id);

// The entries a search text finds, at most limit of them: "EPSG:2193" or "2193" finds that code
// first, then codes that begin with the digits; other texts find the names holding every word
// of the text, in any case: the name typed whole first, then the names it begins. An empty text
// finds nothing.
QList<CoordinateSystemEntry> searchCoordinateSystems(const QString& text, int limit);

// Writes the system of an entry to "<folder>/EPSG_2193.prj" (the folder is made when missing)
// as one line of well-known text, and returns the file; empty, with error set, when the system
// cannot be built or the file cannot be written.
QString writeProjectionFile(const CoordinateSystemEntry& entry, const QString& folder, QString* error = nullptr);

}  // namespace cv::mc
