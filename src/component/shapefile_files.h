#pragma once
// The files of a shapefile on disk: their names, and whether they agree with one another.

#include <QString>
#include <QStringList>

namespace cv::mc {

// The companion of the shapefile with the extension (without its dot), in the case the data
// set's files use; one that does not exist yet in the case of the .shp path's own extension.
QString ShapefileCompanion(const QString& shpPath, const char* extension);

// The extensions of every file that belongs to a shapefile ("shp", "shx", "dbf", "prj", "cpg", the
// index files, "shp.xml").
const QStringList& ShapefileCompanionExtensions();

// The files OGR writes when records change: .shp, .shx and .dbf.
extern const char* const kShapefileDataExtensions[3];

// Checks that the .shp, .shx and .dbf of a shapefile are whole and agree: each header is that of
// its kind, the sizes the headers give are the files' sizes, the index and the table hold the same
// number of records and the table's record length is its fields'. With everyRecord, also that
// every index entry points at a record of the .shp that has that number and fits in the file.
// False with error saying what is wrong, naming the file.
bool CheckShapefile(const QString& shpPath, QString& error, bool everyRecord = false);

}  // namespace cv::mc
