#include "export/shapefile_export.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "component/coordinate_system.h"
#include "component/data_connection.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/new_shapefile.h"
#include "component/open_data_set.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/map_selection.h"
#include "document/text_encodings.h"
#include "export/contour_lines.h"
#include "export/line_extension.h"
#include "export/plane_geometry.h"
#include "export/shape_measures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using cv::mc::Point;
using cv::mc::Shape;

// Progress through the shared progress window, redrawn only when the percentage changes.
class ExportProgress {
public:
  ExportProgress(bool show, qint64 count, QString text) : show_(show && count > 0), count_(count), text_(std::move(text)) {}
  ~ExportProgress() {
    if (show_) cv::dialogs().closeProgress();
  }
  void step(qint64 done) {
    if (!show_) return;
    const int percent = int(100 * done / count_);
    if (percent == last_) return;
    last_ = percent;
    cv::dialogs().showProgress(text_, percent);
  }

private:
  bool show_;
  qint64 count_;
  QString text_;
  int last_ = -1;
};

bool isShapeColumn(const cv::mc::FieldInfo& field) { return int(field.type) >= int(cv::mc::fieldShapePoint); }

Point extentCentre(const Shape& shape) { return shape.extent().center(); }

std::vector<Shape> labelPoints(const Shape& shape, bool perPart) {
  const cv::mc::ShapeType type = shape.type();
  if (type == cv::mc::shapePoint) return {shape};
  if (type != cv::mc::shapeLine && type != cv::mc::shapePolygon && type != cv::mc::shapeMultiPoint)
    return {};  // rectangles and ellipses have no label point
  std::vector<Shape> points;
  if (type == cv::mc::shapeMultiPoint && perPart) {
    for (const auto& part : shape.parts())
      for (const Point& p : part) points.push_back(Shape::point(p.x, p.y));
    return points;
  }
  // A polygon's inner point, the centre of the extent of anything else; of each part or of all.
  std::vector<Shape> pieces;
  if (perPart)
    for (const auto& part : shape.parts())
      pieces.push_back(type == cv::mc::shapePolygon ? Shape::polygon({part}) : Shape::line({part}));
  else
    pieces.push_back(shape);
  for (const Shape& piece : pieces) {
    const Point p = type == cv::mc::shapePolygon ? InnerPoint(piece) : extentCentre(piece);
    points.push_back(Shape::point(p.x, p.y));
  }
  return points;
}

std::vector<Shape> explode(const Shape& shape) {
  std::vector<Shape> parts;
  if (shape.type() == cv::mc::shapeLine)
    for (const auto& part : shape.parts()) parts.push_back(Shape::line({part}));
  if (shape.type() == cv::mc::shapePolygon)
    for (const auto& part : shape.parts()) parts.push_back(Shape::polygon({part}));
  return parts;
}

// How many shapes each round of a dissolve's union unites at once.
constexpr int kUnionGroupSize = 10;

// Turns source records into output shapes by the export kind; kinds that look at earlier records
// (dissolve, no duplicates) remember them here.
class ShapeMaker {
public:
  // transform goes from the theme's coordinate system to the output's, back the other way (both
  // null when shapes are written as stored).
  ShapeMaker(const GShapefileExport& how, const cv::mc::CoordinateTransform* transform,
             const cv::mc::CoordinateTransform* back)
      : how_(how), transform_(transform), back_(back) {}

  // The output shapes of a record whose shape is original in the theme's coordinate system and
  // shape in the output's.
  std::vector<Shape> outputs(const cv::mc::RecordSet& record, const Shape& original, const Shape& shape) {
    switch (how_.kind) {
      case exportCopy: return {shape};
      case exportBuffer: return buffered(record, shape);
      case exportExplode: return explode(shape);
      case exportLabelPoints: return labelPoints(shape, how_.perPart);
      case exportDissolve: return dissolved(record);
      case exportContourMerge: return contourLines(record);
      case exportSheetClip: {
        const Shape clipped = cv::mc::geometry::intersect(shape, how_.sheet);
        if (clipped.isNull()) return {};
        return {clipped};
      }
      case exportNoDuplicates: {
        const QString text = ShapeToText(shape, how_.decimals);
        if (seen_.contains(text)) return {};
        seen_.insert(text);
        return {shape};
      }
      case exportDangles: return dangles(shape);
      case exportIntersections: return intersections(record, original);
      case exportCleanLines: return cleanLines(record, shape);
      case exportExtend: return {ExtendLineToOutline(shape, how_.outline, how_.distance)};
    }
    return {};
  }

private:
  std::vector<Shape> buffered(const cv::mc::RecordSet& record, const Shape& shape) {
    double distance = how_.distance;
    if (!how_.field.isEmpty()) {
      const QVariant value = record.value(how_.field);
      if (!value.isValid()) return {};
      const QString text = how_.keepCase ? value.toString() : value.toString().toUpper();
      bool found = false;
      for (int i = 0; i + 1 < how_.valueDistances.size() && !found; i += 2) {
        if (how_.valueDistances[i].compare(text, Qt::CaseInsensitive) != 0) continue;
        found = true;
        bool ok = false;
        const double paired = how_.valueDistances[i + 1].toDouble(&ok);
        if (ok) distance = paired;
      }
      if (!found && !how_.bufferUnmatched) return {};
    }
    const Shape result = cv::mc::geometry::buffer(shape, distance);
    if (result.isNull()) return {};
    return {result};
  }

  // For the first record of each value of the field (values compared as text without regard to
  // case): the shapes of every feature of the theme (of its selection when it has one) with that
  // value, in the theme's coordinate system. Nothing for a value met before. The features are read
  // and grouped by value once, on the first call.
  std::vector<Shape> sameValueShapes(const cv::mc::RecordSet& record) {
    const QVariant value = record.value(how_.field);
    if (!value.isValid() || value.isNull()) return {};
    const QString key = value.toString().toUpper();
    if (seen_.contains(key)) return {};
    seen_.insert(key);
    if (!grouped_) groupByValue();
    const auto group = groups_.find(key);
    if (group == groups_.end()) return {};
    std::vector<Shape> shapes = std::move(group.value());
    groups_.erase(group);
    return shapes;
  }

  void groupByValue() {
    grouped_ = true;
    const cv::mc::MapLayer* layer = how_.theme ? how_.theme->MapLayer() : nullptr;
    const auto all = layer ? layer->records() : nullptr;
    if (!all) return;
    const bool selectionOnly = how_.theme->Selection.Count() > 0;
    for (all->moveFirst(); !all->isEOF(); all->moveNext()) {
      if (selectionOnly && !how_.theme->Selection.Contains(all->currentId())) continue;
      const QVariant value = all->value(how_.field);
      if (!value.isValid() || value.isNull()) continue;
      Shape member = all->shape();
      if (!member.isNull()) groups_[value.toString().toUpper()].push_back(std::move(member));
    }
  }

  // The union of the features with the record's value, formed at once.
  std::vector<Shape> dissolved(const cv::mc::RecordSet& record) {
    const Shape united = cv::mc::geometry::uniteInRounds(sameValueShapes(record), kUnionGroupSize);
    if (united.isNull()) return {};
    return {toOutput(united)};
  }

  // The parts of the lines with the record's value, joined where their ends meet and cleaned.
  std::vector<Shape> contourLines(const cv::mc::RecordSet& record) {
    std::vector<GLinePart> parts;
    for (const Shape& member : sameValueShapes(record))
      if (member.type() == cv::mc::shapeLine) {
        const Shape line = toOutput(member);
        parts.insert(parts.end(), line.parts().begin(), line.parts().end());
      }
    std::vector<Shape> lines;
    for (GLinePart& part : MergeContourParts(std::move(parts), how_.distance, how_.secondTolerance))
      if (part.size() >= 2) lines.push_back(Shape::line({std::move(part)}));
    return lines;
  }

  Shape toOutput(const Shape& s) const { return transform_ ? transform_->transform(s) : s; }
  Shape toTheme(const Shape& s) const { return back_ ? back_->transform(s) : s; }

  // The ends of a line's parts that reach no other feature: an end dangles when the circle of the
  // distance about it meets at most one feature of the theme and the line crosses the circle at
  // most once (it does not come back to its own end).
  std::vector<Shape> dangles(const Shape& line) {
    const cv::mc::MapLayer* layer = how_.theme ? how_.theme->MapLayer() : nullptr;
    if (!layer || line.type() != cv::mc::shapeLine) return {};
    std::vector<Shape> ends;
    for (const auto& part : line.parts()) {
      if (part.empty()) continue;
      for (const Point& end : {part.front(), part.back()}) {
        const Shape circle = cv::mc::geometry::buffer(Shape::point(end.x, end.y), how_.distance);
        if (circle.isNull()) continue;
        const auto near = layer->searchShape(toTheme(circle), cv::mc::relationAreaIntersect);
        if (!near || near->count() > 1) continue;
        const Shape rim = Shape::line(circle.parts());
        const Shape crossings = cv::mc::geometry::crossings(line, rim);
        const int crossingCount = crossings.isNull() ? 0 : crossings.vertexCount();
        if (crossingCount <= 1) ends.push_back(Shape::point(end.x, end.y));
        if (part.size() == 1) break;
      }
    }
    return ends;
  }

  // Where the line crosses the theme's other lines, as points.
  std::vector<Shape> intersections(const cv::mc::RecordSet& record, const Shape& line) {
    const cv::mc::MapLayer* layer = how_.theme ? how_.theme->MapLayer() : nullptr;
    if (!layer || line.type() != cv::mc::shapeLine) return {};
    const auto found = layer->searchShape(
        line, how_.touching ? cv::mc::relationCommonPointOrLineCross : cv::mc::relationLineCross);
    if (!found || found->count() <= 1) return {};
    std::vector<Shape> points;
    for (found->moveFirst(); !found->isEOF(); found->moveNext()) {
      if (found->currentId() == record.currentId()) continue;  // the line itself
      const Shape crossings = cv::mc::geometry::crossings(line, found->shape());
      for (const auto& part : crossings.parts())
        for (const Point& p : part) points.push_back(toOutput(Shape::point(p.x, p.y)));
    }
    return points;
  }

  // The line cut at every crossing with the theme's other lines: each part is walked from its first
  // vertex, and a crossing on the way (within the tolerance of the stretch ahead, farther than the
  // tolerance from the last cut) ends one piece and starts the next.
  std::vector<Shape> cleanLines(const cv::mc::RecordSet& record, const Shape& line) {
    const cv::mc::MapLayer* layer = how_.theme ? how_.theme->MapLayer() : nullptr;
    if (!layer || line.type() != cv::mc::shapeLine) return {};
    std::vector<Shape> pieces;
    for (const auto& part : line.parts()) {
      if (part.size() < 2) continue;
      const Shape partLine = Shape::line({part});
      std::vector<Point> crossings;
      if (const auto found = layer->searchShape(toTheme(partLine), cv::mc::relationCommonPointOrLineCross)) {
        for (found->moveFirst(); !found->isEOF(); found->moveNext()) {
          if (found->currentId() == record.currentId()) continue;
          const Shape points = cv::mc::geometry::crossings(partLine, toOutput(found->shape()));
          for (const auto& p : points.parts()) crossings.insert(crossings.end(), p.begin(), p.end());
        }
      }
      std::vector<Point> piece{part.front()};
      Point current = part.front();
      for (std::size_t next = 1; next < part.size();) {
        const Point target = part[next];
        const Point* cut = nullptr;
        double nearest = std::numeric_limits<double>::max();
        for (const Point& c : crossings) {
          const double fromCurrent = Distance(current, c);
          if (fromCurrent <= how_.tolerance || fromCurrent >= nearest) continue;
          if (DistanceToSegment(c, current, target) <= how_.tolerance) nearest = fromCurrent, cut = &c;
        }
        if (cut) {
          piece.push_back(*cut);
          pieces.push_back(Shape::line({piece}));
          piece = {*cut};
          current = *cut;
        } else {
          if (!(target == current)) piece.push_back(target);
          current = target;
          ++next;
        }
      }
      if (piece.size() >= 2) pieces.push_back(Shape::line({piece}));
    }
    return pieces;
  }

  const GShapefileExport& how_;
  const cv::mc::CoordinateTransform* transform_;
  const cv::mc::CoordinateTransform* back_;
  QSet<QString> seen_;
  bool grouped_ = false;
  QHash<QString, std::vector<Shape>> groups_;  // by value, until its group is written
};

// Tells that file was not written, and why; the run that asked for it has failed.
void reportNotWritten(const QString& file, const QString& why) {
  cv::mc::OpenDataSet::noteFailedChange();
  cv::dialogs().error(QStringLiteral("The shapefile %1 was not written; an older file of that name is as it was.\r%2")
                          .arg(QDir::toNativeSeparators(file), why));
}

// A new empty shapefile that takes the place of file once written whole (see NewShapefile); null,
// told, when it cannot be made.
std::shared_ptr<cv::mc::MapLayer> createStaging(cv::mc::NewShapefile& replacement, const QString& file, int shapeCode,
                                                const cv::mc::TableDescription& fields, QString& error) {
  if (!replacement.begin(file, error)) {
    reportNotWritten(file, error);
    return nullptr;
  }
  cv::mc::DataConnection connection;
  connection.setDatabase(replacement.stagingFolder());
  std::shared_ptr<cv::mc::MapLayer> layer =
      connection.connect() ? connection.addShapefile(QFileInfo(file).completeBaseName(), cv::mc::ShapeType(shapeCode), fields)
                           : nullptr;
  if (!layer) {
    error = connection.errorText();
    replacement.abandon();
    reportNotWritten(file, error);
    return nullptr;
  }
  // Written whole before it counts: synced and checked once, when put in place.
  layer->setSyncEachWrite(false);
  return layer;
}

// Closes the new files and puts them in place of the old data set (true); or drops them, the old
// data set staying, and with writeError (a record that could not be written) says why.
bool finish(cv::mc::NewShapefile& replacement, std::shared_ptr<cv::mc::MapLayer> target, const QString& file,
            bool written, QString writeError, const cv::mc::CoordinateSystem* projection) {
  QString why;
  const bool closed = target->closeSource(&why);
  target.reset();
  if (written && !closed) {
    written = false;
    writeError = why;
  }
  if (written && projection && projection->isValid() &&
      !projection->exportToFile(cv::changeFileExt(replacement.stagingPath(), QStringLiteral(".prj")))) {
    written = false;
    writeError = QStringLiteral("The projection file cannot be written.");
  }
  if (written && replacement.commit(writeError)) return true;
  replacement.abandon();
  if (!writeError.isEmpty()) reportNotWritten(file, writeError);
  return false;
}

}  // namespace

Point InnerPoint(const Shape& polygon) {
  const Point centroid = polygon.centroid();
  if (polygon.type() != cv::mc::shapePolygon || cv::mc::geometry::pointInPolygon(centroid, polygon)) return centroid;
  // The middle of the stretch of the horizontal (else the vertical) line through the centroid
  // that lies inside the polygon nearest to the centroid.
  const cv::mc::Rect box = polygon.extent();
  const Shape lines[] = {Shape::line({{{box.left - 1, centroid.y}, {box.right + 1, centroid.y}}}),
                         Shape::line({{{centroid.x, box.bottom - 1}, {centroid.x, box.top + 1}}})};
  for (const Shape& across : lines) {
    const Shape inside = cv::mc::geometry::intersect(across, polygon);
    std::optional<Point> best;
    double nearest = std::numeric_limits<double>::max();
    for (const auto& part : inside.parts()) {
      if (part.size() < 2) continue;
      const Point middle{(part.front().x + part.back().x) / 2, (part.front().y + part.back().y) / 2};
      const double distance = std::hypot(middle.x - centroid.x, middle.y - centroid.y);
      if (distance < nearest) nearest = distance, best = middle;
    }
    if (best) return *best;
  }
  // Islands far apart can leave both lines in the sea: then a point of the largest part, which
  // the line through its own centroid always crosses.
  if (polygon.parts().size() < 2) return centroid;
  const auto largest = std::max_element(polygon.parts().begin(), polygon.parts().end(), [](const auto& a, const auto& b) {
    return std::fabs(Shape::polygon({a}).area()) < std::fabs(Shape::polygon({b}).area());
  });
  return InnerPoint(Shape::polygon({*largest}));
}

bool ExportRecordsToShapefile(cv::mc::RecordSet& records, int shapeCode, const QString& file,
                              const QStringList& fieldList, const GShapefileExport& how, bool showProgress,
                              const cv::mc::CoordinateSystem* source, const cv::mc::CoordinateSystem* target) {
  // The kept source fields, and the measure fields of the list's shape tokens.
  QList<cv::mc::FieldInfo> kept;
  for (const cv::mc::FieldInfo& field : records.fields())
    if (!isShapeColumn(field) && (fieldList.isEmpty() || fieldList.contains(field.name, Qt::CaseInsensitive)))
      kept << field;
  cv::mc::TableDescription fields = ShapefileTableDescription(kept);
  QStringList measures;
  for (const QString& entry : fieldList)
    if (const auto measure = ShapeTokenMeasure(entry)) {
      measures << *measure;
      fields << cv::mc::FieldInfo{*measure + u'_', cv::mc::fieldString, 30, 0};
    }

  cv::mc::NewShapefile replacement;
  QString writeError;
  std::shared_ptr<cv::mc::MapLayer> layer = createStaging(replacement, file, shapeCode, fields, writeError);
  if (!layer) return false;
  std::unique_ptr<cv::mc::RecordSet> out = layer->records();
  std::unique_ptr<cv::mc::CoordinateTransform> transform, back;
  if (source && target && source->isValid() && target->isValid()) {
    transform = source->transformTo(*target);
    back = target->transformTo(*source);
  }

  ShapeMaker maker(how, transform.get(), back.get());
  ExportProgress progress(showProgress, records.count(), how.progressText);
  bool written = out != nullptr;
  qint64 done = 0;
  for (records.moveFirst(); written && !records.isEOF(); records.moveNext()) {
    const Shape original = records.shape();
    if (!original.isNull()) {
      const Shape shape = transform ? transform->transform(original) : original;
      for (const Shape& output : maker.outputs(records, original, shape)) {
        if (output.isNull()) continue;
        if (!out->addNew() || !out->setShape(output)) {
          writeError = out->lastError();
          written = false;
          break;
        }
        // A value that cannot be stored is left out; the record is still written.
        for (int i = 0; i < kept.size(); ++i) out->setValue(fields[i].name, records.value(kept[i].name));
        if (!measures.isEmpty() && how.theme && how.manager) {
          const Shape mapShape = how.theme->LayerToMap(original, how.manager->MapCoordinateSystem.get());
          for (int i = 0; i < measures.size(); ++i)
            out->setValue(fields[kept.size() + i].name, ShapeMeasureText(measures[i], mapShape, *how.manager));
        }
        if (!out->update()) {
          writeError = out->lastError();
          out->cancelUpdate();
          written = false;
          break;
        }
      }
    }
    progress.step(++done);
  }
  out.reset();
  return finish(replacement, std::move(layer), file, written, writeError, transform ? target : source);
}

bool ExportRecordToShapefile(cv::mc::RecordSet& records, int shapeCode, const QString& file,
                             const cv::mc::CoordinateSystem* source, const cv::mc::CoordinateSystem* target) {
  if (records.isEOF()) return false;
  QList<cv::mc::FieldInfo> kept;
  for (const cv::mc::FieldInfo& field : records.fields())
    if (!isShapeColumn(field)) kept << field;
  const cv::mc::TableDescription fields = ShapefileTableDescription(kept);
  cv::mc::NewShapefile replacement;
  QString writeError;
  std::shared_ptr<cv::mc::MapLayer> layer = createStaging(replacement, file, shapeCode, fields, writeError);
  if (!layer) return false;
  std::unique_ptr<cv::mc::RecordSet> out = layer->records();
  std::unique_ptr<cv::mc::CoordinateTransform> transform;
  if (source && target && source->isValid() && target->isValid()) transform = source->transformTo(*target);
  Shape shape = records.shape();
  if (transform && !shape.isNull()) shape = transform->transform(shape);
  bool written = out && !shape.isNull() && out->addNew() && out->setShape(shape);
  for (int i = 0; written && i < kept.size(); ++i) out->setValue(fields[i].name, records.value(kept[i].name));
  if (written && !out->update()) {
    writeError = out->lastError();
    out->cancelUpdate();
    written = false;
  }
  out.reset();
  return finish(replacement, std::move(layer), file, written, writeError, transform ? target : source);
}

bool NearestRecord(const Point& point, cv::mc::RecordSet& records) {
  if (records.count() == 0) return false;
  const Shape target = Shape::point(point.x, point.y);
  qint64 best = 0, index = 0;
  double nearest = std::numeric_limits<double>::max();
  for (records.moveFirst(); !records.isEOF(); records.moveNext(), ++index) {
    const Shape shape = records.shape();
    if (shape.isNull()) continue;
    const double distance = cv::mc::geometry::distance(shape, target);
    if (distance < nearest) nearest = distance, best = index;
  }
  records.moveFirst();
  for (qint64 i = 0; i < best; ++i) records.moveNext();
  return true;
}

bool ExportAttributeText(TLayer& theme, const TLayerManager& manager, const QString& file, bool showProgress,
                         const QStringList& fieldList, const QString& coordinatesMode) {
  if (!theme.IsMapLayer() || !theme.MapLayer()) return false;
  std::unique_ptr<cv::mc::RecordSet> records =
      theme.Selection.Count() > 0 ? theme.SelectedRecords() : theme.MapLayer()->records();
  if (!records) return false;
  QStringList names = fieldList;
  if (names.isEmpty())
    for (const cv::mc::FieldInfo& field : records->fields())
      if (!isShapeColumn(field)) names << field.name;
  const bool mapCoordinates = coordinatesMode.compare(QLatin1String("MAP"), Qt::CaseInsensitive) == 0;

  QStringList lines;
  ExportProgress progress(showProgress, records->count(), QStringLiteral("Exporting Attributes..."));
  qint64 done = 0;
  for (records->moveFirst(); !records->isEOF(); records->moveNext()) {
    if (lines.isEmpty()) lines << names.join(u',').toUpper();
    QStringList values;
    for (const QString& name : names) {
      if (name.compare(QLatin1String("SHAPE"), Qt::CaseInsensitive) == 0) {
        const Shape shape = records->shape();
        values << ShapeToText(mapCoordinates ? theme.LayerToMap(shape, manager.MapCoordinateSystem.get()) : shape);
      } else {
        values << records->text(name);
      }
    }
    lines << values.join(u',');
    progress.step(++done);
  }
  return cv::writeTextFile(file, lines);
}
