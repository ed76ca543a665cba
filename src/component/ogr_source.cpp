/*
 * Wraps one GDAL/OGR vector layer for the component and converts OGR's values and geometries to
 * and from the component's own. GDAL is registered once per process before any open or driver
 * lookup, and its messages are kept off standard error, so each failure becomes a text read with
 * CPLGetLastErrorMsg after a CPLErrorReset. An OgrSource opens read-only first, and makeWritable
 * reopens the same path and layer for update when a change needs it. matchingIds sets filters and
 * ignored fields on the shared layer and clears them before it returns. setFieldValue checks a
 * value against the field's type, range and width before storing it, and every geometry conversion
 * goes through collectParts, which flattens any OGR geometry into lists of points.
 */
#include "component/ogr_source.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <cpl_error.h>
#include <cmath>
#include <limits>
#include <mutex>

#include "component/geometry.h"
#include "component/layer.h"

namespace cv::mc {

namespace {

// OGR's last error message when one is set, else fallback; callers reset the error state first, so
// a message left by an earlier call is not reported again.
QString lastOgrError(const QString& fallback) {
  const char* msg = CPLGetLastErrorMsg();
  return msg && *msg ? QString::fromUtf8(msg) : fallback;
}

}  // namespace

// std::call_once makes concurrent first callers wait until registration has finished, so no thread
// opens a data set while the drivers are only partly registered.
void ensureGdalRegistered() {
  static std::once_flag once;
  std::call_once(once, [] {
    GDALAllRegister();
    // Failures reach the user through the component's error texts, not on standard error.
    CPLSetErrorHandler(CPLQuietErrorHandler);
  });
}

GDALDatasetUniquePtr openGdalDataset(const QString& source, unsigned flags) {
  ensureGdalRegistered();
  return GDALDatasetUniquePtr(GDALDataset::Open(source.toUtf8().constData(), flags, nullptr, nullptr, nullptr));
}

GDALDriver* gdalDriver(const char* name) {
  ensureGdalRegistered();
  return GetGDALDriverManager()->GetDriverByName(name);
}

// Any earlier layer and dataset are dropped first, so after a failure the source holds neither and
// error says why. An empty name takes the first layer.
bool OgrSource::open(const QString& source, const QString& name, bool forUpdate) {
  ensureGdalRegistered();
  path = source;
  layer = nullptr;
  dataset.reset();
  // Reset so that lastOgrError can report only a failure of this open.
  CPLErrorReset();
  const unsigned flags = GDAL_OF_VECTOR | (forUpdate ? GDAL_OF_UPDATE : GDAL_OF_READONLY);
  dataset.reset(GDALDataset::Open(source.toUtf8().constData(), flags, nullptr, nullptr, nullptr));
  if (!dataset) {
    error = lastOgrError(QStringLiteral("Cannot open the data source %1.").arg(source));
    return false;
  }
  layer = name.isEmpty() ? dataset->GetLayer(0) : dataset->GetLayerByName(name.toUtf8().constData());
  if (!layer) {
    error = name.isEmpty() ? QStringLiteral("The data source %1 holds no layer.").arg(source)
                           : QStringLiteral("The data source %1 holds no layer named %2.").arg(source, name);
    // A data source without the requested layer is closed as well, so layer and dataset are both
    // null after any failed open.
    dataset.reset();
    return false;
  }
  layerName = QString::fromUtf8(layer->GetName());
  openedForUpdate = forUpdate;
  const OGRwkbGeometryType gt = layer->GetGeomType();
  // wkbNone marks a table without geometry; every other type, wkbUnknown included, counts as
  // having geometry.
  hasGeometry = gt != wkbNone;
  shapeType = shapeTypeOfOgr(gt);
  error.clear();
  return true;
}

// Opened for update, the layer itself says whether records can be rewritten. Opened read-only, the
// answer is judged from the path, because only makeWritable reopens: an existing, writable .shp,
// .dbf or .gpkg file, or a writable folder.
bool OgrSource::canUpdate() const {
  if (!dataset) return false;
  if (openedForUpdate) return layer->TestCapability(OLCRandomWrite);
  const QFileInfo info(path);
  return info.exists() && info.isWritable() &&
         (path.endsWith(".shp", Qt::CaseInsensitive) || path.endsWith(".dbf", Qt::CaseInsensitive) ||
          path.endsWith(".gpkg", Qt::CaseInsensitive) || info.isDir());
}

bool OgrSource::makeWritable() {
  if (openedForUpdate) return true;
  // beforeWrite runs before the reopen, so its holder can act while the read-only dataset is still
  // open.
  if (beforeWrite) beforeWrite();
  const QString name = layerName;
  // open clears layer and dataset first, so a failed reopen for update leaves nothing open.
  // Reopening read-only restores the source for reading, and the first failure's text is kept in
  // why because that second open overwrites error.
  if (!open(path, name, true)) {
    const QString why = error;
    open(path, name, false);
    error = QStringLiteral("The data set %1 cannot be changed: %2").arg(name, why);
    return false;
  }
  return true;
}

// One FieldInfo per field in the layer's order, so index i here is OGR's field index i; the list
// is empty when nothing is open.
QList<FieldInfo> OgrSource::fields() const {
  QList<FieldInfo> out;
  if (!layer) return out;
  OGRFeatureDefn* defn = layer->GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i) {
    const OGRFieldDefn* f = defn->GetFieldDefn(i);
    out.append({QString::fromUtf8(f->GetNameRef()), fieldTypeOf(*f), f->GetWidth(), f->GetPrecision()});
  }
  return out;
}

// GetFeature gives an owned feature, or null for an unknown fid, and it is handed on in a
// unique_ptr.
std::unique_ptr<OGRFeature> OgrSource::feature(qint64 fid) const {
  if (!layer) return nullptr;
  // Reading a record of a copy written whole later writes the last changed record out of OGR's
  // buffer: a failure of that write shows here.
  const bool holdsChanges = openedForUpdate && !syncEachWrite;
  if (holdsChanges) CPLErrorReset();
  std::unique_ptr<OGRFeature> found(layer->GetFeature(fid));
  if (holdsChanges) noteWriteFailure();
  return found;
}

// Only the first failure is kept: later ones never overwrite writeFailure, and warnings and notes
// (below CE_Failure) are ignored.
void OgrSource::noteWriteFailure() const {
  if (CPLGetLastErrorType() < CE_Failure || !writeFailure.isEmpty()) return;
  const char* message = CPLGetLastErrorMsg();
  writeFailure = message && *message ? QString::fromUtf8(message) : QStringLiteral("a write failed");
}

bool OgrSource::matchingIds(const QString& expression, const Rect* box, std::vector<qint64>& ids,
                            const std::function<bool(const OGRFeature&)>& accept,
                            const std::atomic<bool>* cancel) {
  // ids is emptied first, so it holds only what this call found, including after a cancel.
  ids.clear();
  if (!layer) return false;
  CPLErrorReset();
  // An empty expression clears the filter. An invalid expression is refused at once, and the
  // filter is cleared so that later reads are not filtered.
  if (layer->SetAttributeFilter(expression.isEmpty() ? nullptr : expression.toUtf8().constData()) != OGRERR_NONE) {
    error = QStringLiteral("Invalid expression \"%1\": %2").arg(expression, lastOgrError(QString()));
    layer->SetAttributeFilter(nullptr);
    return false;
  }
  // SetSpatialFilterRect takes minX, minY, maxX, maxY, which are left, bottom, right and top.
  if (box)
    layer->SetSpatialFilterRect(box->left, box->bottom, box->right, box->top);
  else
    layer->SetSpatialFilter(nullptr);
  // Only the ids are wanted: skip the fields the expression does not use, and the geometry when there is no box.
  std::vector<const char*> ignored;
  // names holds the field names' bytes, so the pointers pushed into ignored stay valid while the
  // layer is told to skip those fields.
  std::vector<QByteArray> names;
  OGRFeatureDefn* defn = layer->GetLayerDefn();
  // When accept is given it may read any field, so no field is skipped. The test is a substring
  // match: a field AREA stays read if the expression names SUBAREA; reading an extra field costs
  // only time.
  for (int i = 0; i < defn->GetFieldCount() && !accept; ++i) {
    const QByteArray n = defn->GetFieldDefn(i)->GetNameRef();
    if (!expression.contains(QString::fromUtf8(n), Qt::CaseInsensitive)) names.push_back(n);
  }
  for (auto& n : names) ignored.push_back(n.constData());
  if (!box && !accept && !expression.contains("OGR_GEOMETRY", Qt::CaseInsensitive)) ignored.push_back("OGR_GEOMETRY");
  // SetIgnoredFields takes a list of C strings ended by a null pointer.
  ignored.push_back(nullptr);
  layer->SetIgnoredFields(ignored.data());
  layer->ResetReading();
  bool cancelled = false;
  // GetNextFeature hands over ownership, and the unique_ptr frees each feature whether or not its
  // id is kept.
  while (OGRFeature* raw = layer->GetNextFeature()) {
    std::unique_ptr<OGRFeature> f(raw);
    if (!accept || accept(*f)) ids.push_back(f->GetFID());
    // Cancel is checked after each feature, so a cancel keeps the ids found so far and returns
    // false with error unchanged.
    if (cancelRequested(cancel)) {
      cancelled = true;
      break;
    }
  }
  // Read before the filters are cleared, so the failure reported is one of the reading loop, not
  // one of the clearing calls.
  const bool failed = CPLGetLastErrorType() >= CE_Failure;
  // Filters and ignored fields live on the layer that every user of this source shares, so they
  // are cleared on every way out of the loop and later reads see all records and fields.
  layer->SetIgnoredFields(nullptr);
  layer->SetAttributeFilter(nullptr);
  layer->SetSpatialFilter(nullptr);
  if (failed) {
    error = lastOgrError(QStringLiteral("Reading %1 failed.").arg(layerName));
    return false;
  }
  return !cancelled;
}

// ---- conversions ----

FieldType fieldTypeOf(const OGRFieldDefn& defn) {
  // An integer with the boolean subtype is fieldBoolean; both integer widths are fieldInteger,
  // date and date-time are fieldDate, and other OGR types such as lists, binary and time are
  // fieldUnknown.
  switch (defn.GetType()) {
    case OFTInteger:
      return defn.GetSubType() == OFSTBoolean ? fieldBoolean : fieldInteger;
    case OFTInteger64: return fieldInteger;
    case OFTReal: return fieldDouble;
    case OFTDate:
    case OFTDateTime: return fieldDate;
    case OFTString: return fieldString;
    default: return fieldUnknown;
  }
}

QVariant fieldValue(const OGRFeature& feature, int field) {
  // An unset or null field gives an invalid QVariant, which setFieldValue stores back as a null.
  if (!feature.IsFieldSetAndNotNull(field)) return {};
  const OGRFieldDefn* defn = feature.GetFieldDefnRef(field);
  switch (defn->GetType()) {
    case OFTInteger:
      if (defn->GetSubType() == OFSTBoolean) return feature.GetFieldAsInteger(field) != 0;
      return feature.GetFieldAsInteger(field);
    case OFTInteger64: return qlonglong(feature.GetFieldAsInteger64(field));
    case OFTReal: return feature.GetFieldAsDouble(field);
    case OFTDate:
    case OFTDateTime: {
      int y, m, d, h, mi, tz;
      float s;
      // The seconds arrive as a float and are cut to whole seconds; the time zone flag tz is read
      // but not applied.
      feature.GetFieldAsDateTime(field, &y, &m, &d, &h, &mi, &s, &tz);
      if (defn->GetType() == OFTDate) return QDate(y, m, d);
      return QDateTime(QDate(y, m, d), QTime(h, mi, int(s)));
    }
    // Every other type is read as OGR's text of it.
    default: return QString::fromUtf8(feature.GetFieldAsString(field));
  }
}

namespace {

// The value is cut to its first 80 characters so that a long text does not swamp the message.
QString refused(const QString& value, const QString& why, const OGRFieldDefn& defn) {
  return QStringLiteral("The value \"%1\" %2 the field %3; the record was not written.")
      .arg(value.left(80), why, QString::fromUtf8(defn.GetNameRef()));
}

// Bool counts as whole because toLongLong gives 0 or 1 for it.
bool isWholeNumberType(QMetaType::Type type) {
  switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return true;
    default: return false;
  }
}

// A whole number of value for the field, or false with the refusal in error.
bool wholeNumber(const QVariant& value, const OGRFieldDefn& defn, qint64 lowest, qint64 highest, qint64& number,
                 QString& error) {
  // A whole-number variant is taken directly; otherwise its text is read as an integer and,
  // failing that, as a real without a fraction. The result must lie in [lowest, highest] and its
  // decimal digits must fit the field's width.
  const auto type = QMetaType::Type(value.typeId());
  const QString text = value.toString().trimmed();
  bool ok = false;
  if (isWholeNumberType(type)) {
    // A quint64 above qint64's maximum would wrap in toLongLong, so it is refused before the
    // conversion.
    if (type == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
      error = refused(text, QStringLiteral("is out of the range of"), defn);
      return false;
    }
    number = value.toLongLong(&ok);
  } else {
    number = text.toLongLong(&ok);
    if (!ok) {
      // Example: the text "42.0" fails toLongLong, reads as the real 42.0, has no fraction and
      // becomes 42; "42.5" is refused as not whole.
      const double real = type == QMetaType::Double || type == QMetaType::Float ? value.toDouble(&ok) : text.toDouble(&ok);
      if (!ok || !std::isfinite(real)) {
        error = refused(text, QStringLiteral("is not a number and cannot be stored in"), defn);
        return false;
      }
      if (real != std::trunc(real)) {
        error = refused(text, QStringLiteral("is not a whole number and cannot be stored in"), defn);
        return false;
      }
      // ±9.2e18 lies inside qint64 (about ±9.22e18), so the cast below cannot overflow; a larger
      // magnitude is refused as out of range.
      ok = real >= -9.2e18 && real <= 9.2e18;
      number = ok ? qint64(real) : 0;
    }
  }
  if (!ok || number < lowest || number > highest) {
    error = refused(text, QStringLiteral("is out of the range of"), defn);
    return false;
  }
  const int width = defn.GetWidth();
  // The count includes a minus sign: with width 3, -99 fits and -100 is refused.
  if (width > 0 && QString::number(number).size() > width) {
    error = refused(text, QStringLiteral("has more digits than the %1 of").arg(width), defn);
    return false;
  }
  return true;
}

}  // namespace

bool setFieldValue(OGRFeature& feature, int field, const QVariant& value, QString* error, bool widthInBytes) {
  // A field index outside the feature gives false and leaves error untouched.
  if (field < 0 || field >= feature.GetFieldCount()) return false;
  const OGRFieldDefn& defn = *feature.GetFieldDefnRef(field);
  QString why;
  auto refuse = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  const bool text = value.typeId() == QMetaType::QString;
  // An invalid or null variant stores a null in any field. A blank text stores a null only in a
  // field that is not text, so a text field keeps an empty or spaces-only string as given.
  if (!value.isValid() || value.isNull() || (text && value.toString().trimmed().isEmpty() && defn.GetType() != OFTString)) {
    feature.SetFieldNull(field);
    return true;
  }
  switch (defn.GetType()) {
    case OFTInteger: {
      // A boolean field given a text is set true only for "true" in any case or "1"; any other
      // text stores false and is not refused.
      if (defn.GetSubType() == OFSTBoolean && text) {
        const QString word = value.toString().trimmed();
        feature.SetField(field, word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || word == QLatin1String("1"));
        break;
      }
      qint64 number = 0;
      // OFTInteger holds 32 bits, so the range is narrowed to qint32's.
      if (!wholeNumber(value, defn, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), number, why))
        return refuse(why);
      feature.SetField(field, int(number));
      break;
    }
    case OFTInteger64: {
      qint64 number = 0;
      if (!wholeNumber(value, defn, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), number, why))
        return refuse(why);
      feature.SetField(field, GIntBig(number));
      break;
    }
    case OFTReal: {
      bool ok = false;
      const double number = text ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
      if (!ok || !std::isfinite(number))
        return refuse(refused(value.toString(), QStringLiteral("is not a number and cannot be stored in"), defn));
      // A real is kept to the field's decimals; its whole part must fit the field's width.
      const int width = defn.GetWidth();
      // Formatted to the field's decimals: with width 10 and precision 3, 1234567.5 becomes
      // "1234567.500", 11 characters, and is refused, while 123456.5 gives "123456.500", 10
      // characters, and is stored. A negative precision counts as none.
      if (width > 0 && QString::number(number, 'f', std::max(0, defn.GetPrecision())).size() > width)
        return refuse(refused(value.toString(), QStringLiteral("is too large for the %1 characters of").arg(width), defn));
      feature.SetField(field, number);
      break;
    }
    case OFTDate:
    case OFTDateTime: {
      QDateTime dt = value.toDateTime();
      // When the variant does not convert to a QDateTime, a text is tried in three date formats in
      // turn, and the first that parses gives that date at midnight.
      if (!dt.isValid() && text) {
        const QString word = value.toString().trimmed();
        for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyyMMdd")}) {
          const QDate date = QDate::fromString(word, format);
          if (date.isValid()) {
            dt = QDateTime(date, QTime(0, 0));
            break;
          }
        }
      }
      if (!dt.isValid())
        return refuse(refused(value.toString(), QStringLiteral("is not a date and cannot be stored in"), defn));
      // The last argument, time zone flag 0, stores the time with an unknown zone; seconds go in
      // as whole numbers.
      feature.SetField(field, dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                       dt.time().minute(), float(dt.time().second()), 0);
      break;
    }
    default: {
      const QString words = value.toString();
      const int width = defn.GetWidth();
      // With the width in bytes, "é" counts 2 against the width, while counted in characters it
      // counts 1.
      const qsizetype length = widthInBytes ? words.toUtf8().size() : words.size();
      if (width > 0 && length > width)
        return refuse(refused(words, QStringLiteral("is longer than the %1 characters of").arg(width), defn));
      feature.SetField(field, words.toUtf8().constData());
    }
  }
  return true;
}

ShapeType shapeTypeOfOgr(OGRwkbGeometryType type) {
  // wkbFlatten drops Z and M, so a 3D polygon is still shapePolygon; curved kinds map to the
  // nearest straight kind.
  switch (wkbFlatten(type)) {
    case wkbPoint: return shapePoint;
    case wkbLineString:
    case wkbMultiLineString:
    case wkbCircularString:  // curves are read as lines
    case wkbCompoundCurve:
    case wkbMultiCurve: return shapeLine;
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface: return shapePolygon;
    case wkbMultiPoint: return shapeMultiPoint;
    default: return shapeNone;
  }
}

namespace {

// Only x and y are taken; any z or m is dropped.
std::vector<Point> pointsOf(const OGRSimpleCurve* c) {
  std::vector<Point> pts(c->getNumPoints());
  for (int i = 0; i < c->getNumPoints(); ++i) pts[i] = {c->getX(i), c->getY(i)};
  return pts;
}

// Each point goes into points and each line or ring into its own entry of parts. Collections are
// walked recursively, and any other curved geometry is first approximated by straight segments. A
// null or empty geometry adds nothing.
void collectParts(const OGRGeometry* g, std::vector<std::vector<Point>>& parts, std::vector<Point>& points) {
  if (!g || g->IsEmpty()) return;
  switch (wkbFlatten(g->getGeometryType())) {
    case wkbPoint: points.push_back({g->toPoint()->getX(), g->toPoint()->getY()}); break;
    case wkbLineString:
    case wkbLinearRing: parts.push_back(pointsOf(g->toSimpleCurve())); break;
    case wkbPolygon: {
      const OGRPolygon* p = g->toPolygon();
      // The exterior ring comes first and each hole after it as a separate part; which part is a
      // hole is known only from that order.
      if (p->getExteriorRing()) parts.push_back(pointsOf(p->getExteriorRing()));
      for (int i = 0; i < p->getNumInteriorRings(); ++i) parts.push_back(pointsOf(p->getInteriorRing(i)));
      break;
    }
    default:
      if (OGR_GT_IsSubClassOf(g->getGeometryType(), wkbGeometryCollection)) {
        const OGRGeometryCollection* c = g->toGeometryCollection();
        for (int i = 0; i < c->getNumGeometries(); ++i) collectParts(c->getGeometryRef(i), parts, points);
      } else if (g->hasCurveGeometry()) {
        // getLinearGeometry returns a new geometry owned here, freed once its parts have been
        // collected.
        std::unique_ptr<OGRGeometry> linear(g->getLinearGeometry());
        collectParts(linear.get(), parts, points);
      }
  }
}

}  // namespace

// The kind of shape comes from the geometry's own type, not from what collectParts found: a
// MultiPoint with a single point still gives a multi-point.
Shape shapeFromOgr(const OGRGeometry* g) {
  if (!g || g->IsEmpty()) return {};
  std::vector<std::vector<Point>> parts;
  std::vector<Point> points;
  collectParts(g, parts, points);
  switch (shapeTypeOfOgr(g->getGeometryType())) {
    case shapePoint: return points.empty() ? Shape() : Shape::point(points[0].x, points[0].y);
    case shapeMultiPoint: return Shape::multiPoint(std::move(points));
    case shapeLine: return Shape::line(std::move(parts));
    case shapePolygon: return Shape::polygon(std::move(parts));
    // For types shapeTypeOfOgr leaves as shapeNone, such as a mixed collection, the content
    // decides: any line or ring parts make a polygon when the geometry is two-dimensional and a
    // line otherwise, and the points are then dropped; points alone make a point or a multi-point.
    default:
      if (!parts.empty()) {
        const int dim = g->getDimension();
        return dim == 2 ? Shape::polygon(std::move(parts)) : Shape::line(std::move(parts));
      }
      if (points.size() == 1) return Shape::point(points[0].x, points[0].y);
      return points.empty() ? Shape() : Shape::multiPoint(std::move(points));
  }
}

std::unique_ptr<OGRGeometry> ogrFromShape(const Shape& shape, OGRwkbGeometryType layerType) {
  if (shape.isNull()) return nullptr;
  Shape s = shape;
  // A rectangle or an ellipse has no OGR counterpart and is first turned into a polygon ring; the
  // rectangle's corners go left-bottom, left-top, right-top, right-bottom.
  if (s.type() == shapeRectangle) {
    const Rect r = s.rect();
    s = Shape::polygon({{{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}}});
  } else if (s.type() == shapeEllipse) {
    s = Shape::polygon({geometry::ellipseRing(s.rect())});
  }
  auto curve = [](OGRSimpleCurve& c, const std::vector<Point>& pts) {
    c.setNumPoints(int(pts.size()), FALSE);
    for (size_t i = 0; i < pts.size(); ++i) c.setPoint(int(i), pts[i].x, pts[i].y);
  };
  std::unique_ptr<OGRGeometry> g;
  switch (s.type()) {
    case shapePoint: g = std::make_unique<OGRPoint>(s.x(), s.y()); break;
    case shapeMultiPoint: {
      auto mp = std::make_unique<OGRMultiPoint>();
      for (const auto& part : s.parts())
        for (const Point& p : part) mp->addGeometryDirectly(new OGRPoint(p.x, p.y));
      g = std::move(mp);
      break;
    }
    case shapeLine: {
      // A line becomes a multi-line string even with one part; only promotion to a collection is
      // done below, so this is never reduced to a single line string.
      auto ml = std::make_unique<OGRMultiLineString>();
      for (const auto& part : s.parts()) {
        auto* l = new OGRLineString;
        curve(*l, part);
        ml->addGeometryDirectly(l);
      }
      g = std::move(ml);
      break;
    }
    default: {
      // Each ring as a polygon; OGR sorts them into shells and holes.
      std::vector<OGRGeometry*> rings;
      for (const auto& ring : s.parts()) {
        // A ring of fewer than four points is skipped, since a closed ring needs three distinct
        // points plus the first one repeated.
        if (ring.size() < 4) continue;
        auto* poly = new OGRPolygon;
        auto* r = new OGRLinearRing;
        curve(*r, ring);
        poly->addRingDirectly(r);
        rings.push_back(poly);
      }
      // Null when no ring was kept, as for a null shape.
      if (rings.empty()) return nullptr;
      // organizePolygons takes ownership of the polygons in rings and returns one polygon or
      // multipolygon with each hole placed in its shell.
      g.reset(OGRGeometryFactory::organizePolygons(rings.data(), int(rings.size()), nullptr, nullptr));
    }
  }
  // Example: a point written to a wkbMultiPoint layer becomes a one-point multi-point, while a
  // multi-line string for a line-string layer is left as it is.
  const OGRwkbGeometryType flat = wkbFlatten(layerType);
  // A layer of multi-geometries takes single ones promoted; shapefiles take either.
  if (g && OGR_GT_IsSubClassOf(flat, wkbGeometryCollection) && !OGR_GT_IsSubClassOf(g->getGeometryType(), wkbGeometryCollection))
    g.reset(OGRGeometryFactory::forceTo(g.release(), flat));
  return g;
}

// Appends without clearing, so several geometries can share one buffer. All points form one part
// at the front, then each line or ring is a part; each partStarts entry is the index of the part's
// first point, half its position in xy. Example: with 3 points already in xy, two points then a
// ring of 5 give starts 3 and 5, and xy grows by 14 numbers.
void flattenOgr(const OGRGeometry* g, std::vector<double>& xy, std::vector<int>& partStarts) {
  std::vector<std::vector<Point>> parts;
  std::vector<Point> points;
  collectParts(g, parts, points);
  if (!points.empty()) {
    partStarts.push_back(int(xy.size() / 2));
    for (const Point& p : points) {
      xy.push_back(p.x);
      xy.push_back(p.y);
    }
  }
  for (const auto& part : parts) {
    partStarts.push_back(int(xy.size() / 2));
    for (const Point& p : part) {
      xy.push_back(p.x);
      xy.push_back(p.y);
    }
  }
}

}  // namespace cv::mc
