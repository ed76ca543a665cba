/*
 * Converts a survey project's Paradox tables into point, line and polygon shapefiles. readProject
 * resolves the three table paths from the project file. ConvertProject first loads every usable
 * coordinate into a CoordinateList and indexes it by ID. It then writes the points, and after them
 * the lines and polygons, whose vertices are looked up by coordinate ID. Each call clears
 * problems_ first and appends one line per problem met; Count and Convert adapt the base interface
 * to CountProject and ConvertProject.
 */
#include "document/survey_project.h"

#include "common/inifile.h"
#include "common/paths.h"
#include "document/paradox_table.h"
#include "document/survey_shapefile_writer.h"

#include <QtEndian>

#include <ogr_geometry.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Each path is empty when the project names no table for that kind.
struct ProjectTables {
  QString coordinates, lines, polygons;
};

// A table named in the project: as written, else (a project moved from another machine) the file of
// that name beside the project. Empty when the project names none.
QString tablePath(const cv::IniFile& project, const char* key, const QString& projectFolder) {
  const QString named = project.readString(QStringLiteral("Project"), QString::fromLatin1(key), {}).trimmed();
  if (named.isEmpty()) return {};
  // A name that exists as written is used as written, resolved.
  if (cv::fileExists(named)) return cv::resolvePath(named);
  // Only the last component of the stored path is kept, after its separators are normalized, and
  // it is looked for in the project's folder.
  const QString beside = cv::resolvePath(projectFolder + cv::extractFileName(cv::normalizeSeparators(named)));
  // When neither file exists, the named path is returned unchanged, so the later open fails and
  // its error names that path.
  return cv::fileExists(beside) ? beside : named;
}

ProjectTables readProject(const QString& projectFile) {
  const cv::IniFile project(projectFile);
  const QString folder = cv::extractFilePath(cv::resolvePath(projectFile));
  return {tablePath(project, "CrdFile", folder), tablePath(project, "LineFile", folder),
          tablePath(project, "PolyFile", folder)};
}

// One surveyed point: its ID and where it lies on the map.
struct Coordinate {
  qint32 id = 0;
  double x = 0, y = 0;
};

// The coordinates in table order, with a look-up by ID.
class CoordinateList {
public:
  void add(const Coordinate& c) { list_.push_back(c); }
  const std::vector<Coordinate>& list() const { return list_; }
  // Orders the look-up; the table is meant to be stored by ID, but the order is not trusted.
  void index() {
    byId_.resize(list_.size());
    for (size_t i = 0; i < list_.size(); ++i) byId_[i] = i;
    std::stable_sort(byId_.begin(), byId_.end(), [&](size_t a, size_t b) { return list_[a].id < list_[b].id; });
  }
  // A binary search over byId_. It returns nullptr when no coordinate has that ID.
  const Coordinate* find(qint32 id) const {
    const auto at = std::lower_bound(byId_.begin(), byId_.end(), id,
                                     [&](size_t entry, qint32 wanted) { return list_[entry].id < wanted; });
    return at != byId_.end() && list_[*at].id == id ? &list_[*at] : nullptr;
  }

private:
  std::vector<Coordinate> list_;
  std::vector<size_t> byId_;
};

std::optional<qint32> idOf(const QVariant& value) {
  bool ok = false;
  const qlonglong id = value.toLongLong(&ok);
  // An invalid or non-numeric value gives no ID, and so does one outside the 32-bit range;
  // 3000000000, for example, is rejected.
  if (!value.isValid() || !ok || id < INT32_MIN || id > INT32_MAX) return std::nullopt;
  return qint32(id);
}

// The table's fields by name, or a problem naming the first one missing.
bool findFields(const TParadoxTable& table, const QString& path, std::initializer_list<const char*> names,
                std::vector<int>& indexes, QStringList& problems) {
  for (const char* name : names) {
    indexes.push_back(table.FieldIndex(QString::fromLatin1(name)));
    if (indexes.back() < 0) {
      problems << QStringLiteral("The table %1 has no field %2.").arg(path, QString::fromLatin1(name));
      return false;
    }
  }
  return true;
}

}  // namespace

// A missing or unreadable table only records a problem and leaves its count at 0. The result is
// false only when the project file is missing.
bool TInfo2Shp::CountProject(const QString& projectFile, int& coordinates, int& polygons, int& lines) {
  problems_.clear();
  coordinates = polygons = lines = 0;
  if (!cv::fileExists(projectFile)) {
    problems_ << QStringLiteral("The survey project %1 does not exist.").arg(projectFile);
    return false;
  }
  const ProjectTables tables = readProject(projectFile);
  const std::pair<const QString*, int*> counts[] = {
      {&tables.coordinates, &coordinates}, {&tables.lines, &lines}, {&tables.polygons, &polygons}};
  for (const auto& [path, count] : counts) {
    if (path->isEmpty()) continue;
    TParadoxTable table(*path);
    if (table.IsOpen())
      *count = table.RecordCount();
    else
      problems_ << table.Error();
  }
  if (tables.coordinates.isEmpty() && tables.lines.isEmpty() && tables.polygons.isEmpty())
    problems_ << QStringLiteral("The survey project %1 names no tables.").arg(projectFile);
  return true;
}

bool TInfo2Shp::ConvertProject(const QString& projectFile, const QString& pointFile, const QString& polygonFile,
                               const QString& lineFile) {
  problems_.clear();
  if (!cv::fileExists(projectFile)) {
    problems_ << QStringLiteral("The survey project %1 does not exist.").arg(projectFile);
    return false;
  }
  const ProjectTables tables = readProject(projectFile);
  // Lines and polygons refer to coordinates by ID, so nothing can be converted without this table.
  if (tables.coordinates.isEmpty()) {
    problems_ << QStringLiteral("The survey project %1 names no coordinate table.").arg(projectFile);
    return false;
  }
  TParadoxTable coordinateTable(tables.coordinates);
  std::vector<int> crd;
  if (!coordinateTable.IsOpen()) {
    problems_ << coordinateTable.Error();
    return false;
  }
  if (!findFields(coordinateTable, tables.coordinates, {"ID", "X", "Y"}, crd, problems_)) return false;

  auto progress = [this](int position, int count) {
    if (OnProgress) OnProgress(this, position, count);
  };
  // The coordinates, each as (ID, -Y, -X); a record without a usable ID or position is left out.
  CoordinateList coordinates;
  // Parallel to coordinates.list(): entry i came from table record coordinateRecord[i]. This keeps
  // each point's attributes from its own record even after records were left out.
  std::vector<int> coordinateRecord;  // the table record of each list entry
  const int coordinateCount = coordinateTable.RecordCount();
  for (int i = 0; i < coordinateCount; ++i) {
    const QVector<QVariant> values = coordinateTable.Record(i);
    // An empty record vector gives no ID, so the record is reported and left out.
    const std::optional<qint32> id = values.isEmpty() ? std::nullopt : idOf(values[crd[0]]);
    bool xOk = false, yOk = false;
    const double x = values.isEmpty() ? 0 : values[crd[1]].toDouble(&xOk);
    const double y = values.isEmpty() ? 0 : values[crd[2]].toDouble(&yOk);
    if (id && xOk && yOk && values[crd[1]].isValid() && values[crd[2]].isValid()) {
      // A record with X=100, Y=250 is stored as x=-250, y=-100.
      coordinates.add({*id, -y, -x});
      coordinateRecord.push_back(i);
    } else {
      problems_ << QStringLiteral("Coordinate record %1 of %2 has no ID or position; it is left out.")
                       .arg(i + 1)
                       .arg(tables.coordinates);
    }
    progress(i + 1, coordinateCount);
  }
  // Indexed only once every coordinate is added, and before the lines and polygons look any up.
  coordinates.index();

  if (!pointFile.isEmpty()) {
    TSurveyShapefileWriter writer(pointFile, wkbPoint, coordinateTable.Fields());
    const std::vector<Coordinate>& list = coordinates.list();
    // Writing stops when the writer never opened or a record fails. Commit then decides whether a
    // problem is added.
    for (size_t i = 0; i < list.size() && writer.IsOpen(); ++i) {
      const OGRPoint point(list[i].x, list[i].y);
      if (!writer.Add(coordinateTable.Record(coordinateRecord[i]), &point)) break;
      progress(int(i + 1), int(list.size()));
    }
    if (!writer.Commit()) problems_ << writer.Error();
  }

  // Without a line table in the project, lines are skipped and no problem is recorded.
  if (!lineFile.isEmpty() && !tables.lines.isEmpty()) {
    TParadoxTable lineTable(tables.lines);
    std::vector<int> ends;
    if (!lineTable.IsOpen()) {
      problems_ << lineTable.Error();
    } else if (findFields(lineTable, tables.lines, {"FROM_ID", "TO_ID"}, ends, problems_)) {
      TSurveyShapefileWriter writer(lineFile, wkbLineString, lineTable.Fields());
      const int count = lineTable.RecordCount();
      for (int i = 0; i < count && writer.IsOpen(); ++i) {
        const QVector<QVariant> values = lineTable.Record(i);
        const std::optional<qint32> from = values.isEmpty() ? std::nullopt : idOf(values[ends[0]]);
        const std::optional<qint32> to = values.isEmpty() ? std::nullopt : idOf(values[ends[1]]);
        const Coordinate* start = from ? coordinates.find(*from) : nullptr;
        const Coordinate* end = to ? coordinates.find(*to) : nullptr;
        OGRLineString line;
        if (start && end) {
          line.addPoint(start->x, start->y);
          line.addPoint(end->x, end->y);
        } else {
          problems_ << QStringLiteral("Line record %1 of %2 names a coordinate that does not exist; it has no shape.")
                           .arg(i + 1)
                           .arg(tables.lines);
        }
        // A line whose ends are not both found is still written, without a shape, so the shapefile
        // keeps one record per table record.
        if (!writer.Add(values, start && end ? &line : nullptr)) break;
        progress(i + 1, count);
      }
      if (!writer.Commit()) problems_ << writer.Error();
    }
  }

  if (!polygonFile.isEmpty() && !tables.polygons.isEmpty()) {
    TParadoxTable polygonTable(tables.polygons);
    std::vector<int> plist;
    if (!polygonTable.IsOpen()) {
      problems_ << polygonTable.Error();
    } else if (findFields(polygonTable, tables.polygons, {"PLIST"}, plist, problems_)) {
      TSurveyShapefileWriter writer(polygonFile, wkbPolygon, polygonTable.Fields());
      const int count = polygonTable.RecordCount();
      for (int i = 0; i < count && writer.IsOpen(); ++i) {
        const QVector<QVariant> values = polygonTable.Record(i);
        const QByteArray ids = values.isEmpty() ? QByteArray() : values[plist[0]].toByteArray();
        OGRLinearRing ring;
        int missing = 0;
        // PLIST is read four bytes at a time, and trailing bytes short of four are ignored: 10
        // bytes give 2 IDs.
        for (qsizetype at = 0; at + 4 <= ids.size(); at += 4) {
          const qint32 id = qFromLittleEndian<qint32>(ids.constData() + at);
          if (const Coordinate* c = coordinates.find(id))
            ring.addPoint(c->x, c->y);
          else
            ++missing;
        }
        const int points = ring.getNumPoints();
        // The ring is closed by repeating its first point when the last one differs.
        if (points > 0 && (ring.getX(0) != ring.getX(points - 1) || ring.getY(0) != ring.getY(points - 1)))
          ring.addPoint(ring.getX(0), ring.getY(0));
        // IDs A, B, C give ring A, B, C, A of 4 points, which is usable. A, B gives A, B, A of
        // only 3 points, so the record gets no shape.
        const bool usable = ring.getNumPoints() >= 4;
        if (missing > 0)
          problems_ << QStringLiteral("Polygon record %1 of %2 names %3 coordinates that do not exist.")
                           .arg(i + 1)
                           .arg(tables.polygons)
                           .arg(missing);
        if (!usable)
          problems_ << QStringLiteral("Polygon record %1 of %2 has fewer than three points; it has no shape.")
                           .arg(i + 1)
                           .arg(tables.polygons);
        OGRPolygon polygon;
        polygon.addRing(&ring);
        if (!writer.Add(values, usable ? &polygon : nullptr)) break;
        progress(i + 1, count);
      }
      if (!writer.Commit()) problems_ << writer.Error();
    }
  }
  // Any recorded problem, even one skipped record, makes the result false, although the files may
  // have been written.
  return problems_.isEmpty();
}

bool TInfo2Shp::Count(const QString& project, int& coordinates, int& lines, int& polygons) {
  // The interface passes lines before polygons; CountProject takes polygons before lines.
  return CountProject(project, coordinates, polygons, lines);
}

bool TInfo2Shp::Convert(const QString& project, const QString& coordinateFile, const QString& lineFile,
                        const QString& polygonFile, const std::function<void(int position, int count)>& progress) {
  const auto previous = OnProgress;
  // The handler captures progress by reference, so it is valid only during this call, and the
  // previous handler is restored after it. The sender argument is ignored.
  OnProgress = [&](TInfo2Shp*, int position, int count) {
    if (progress) progress(position, count);
  };
  // ConvertProject takes the polygon file before the line file, so the arguments are reordered
  // here.
  const bool converted = ConvertProject(project, coordinateFile, polygonFile, lineFile);
  OnProgress = previous;
  return converted;
}
