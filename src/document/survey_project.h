#pragma once

#include "document/layer_manager.h"

#include <QString>
#include <QStringList>
#include <functional>

// Converts a survey project into shapefiles. The project file is an INI text whose section
// "Project" names three Paradox tables: "CrdFile" (coordinates: ID, X, Y), "LineFile" (lines:
// FROM_ID, TO_ID) and "PolyFile" (polygons: PLIST, the vertices' coordinate IDs as 32-bit
// little-endian integers). A point lies on the map at (-Y, -X). Each shapefile's attribute table
// is a copy of its survey table; a shapefile is written under a temporary name and renamed over
// the requested one only when complete. What cannot be converted is listed in Problems().
class TInfo2Shp : public TSurveyProjectConverter {
public:
  // Reported per record while loading the coordinates and while writing each kind.
  std::function<void(TInfo2Shp* sender, int position, int count)> OnProgress;

  // Record counts of the project's tables; 0 for a table that is missing or unreadable. False when
  // the project file does not exist.
  bool CountProject(const QString& projectFile, int& coordinates, int& polygons, int& lines);
  // Writes the shapefiles whose name is not empty; a kind whose table is missing is skipped, and
  // nothing is written without a coordinate table. True when everything asked for was written
  // without a problem.
  bool ConvertProject(const QString& projectFile, const QString& pointFile, const QString& polygonFile,
                      const QString& lineFile);
  // Why the last count or conversion did not convert everything, one line per problem.
  const QStringList& Problems() const { return problems_; }

  bool Count(const QString& project, int& coordinates, int& lines, int& polygons) override;
  bool Convert(const QString& project, const QString& coordinateFile, const QString& lineFile,
               const QString& polygonFile, const std::function<void(int position, int count)>& progress) override;
  QString ProblemReport() const override { return problems_.join(u'\n'); }

private:
  QStringList problems_;
};
