/*
 * A data connection names its store by a database string plus a server, user and password. kind()
 * reads the store's kind from that string, and location() turns it into a folder path or a GDAL
 * connection string. connect() only checks that the store can be reached and sets connected_; the
 * listing, finding, creating and deleting calls need that first. The GDAL datasets this class
 * opens are closed before its calls return. Failures go through fail(), which records a code and a
 * text and returns false.
 */
#include "component/data_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <ogrsf_frmts.h>

#include "component/coordinate_system.h"
#include "component/map_layer.h"
#include "component/ogr_source.h"
#include "component/shapefile_files.h"

namespace cv::mc {

namespace {

// Checked in this order by kind() and location(), case-insensitively; location() drops the
// prefix's length from the database string.
struct Prefix {
  const char* text;
  DataConnection::Kind kind;
};
const Prefix prefixes[] = {{"[arc]", DataConnection::Coverage},       {"[CADPoint]", DataConnection::CadPoint},
                           {"[CADLine]", DataConnection::CadLine},    {"[CADArea]", DataConnection::CadArea},
                           {"[CADText]", DataConnection::CadText}};

// Wraps a libpq connection value in single quotes, escaping backslashes before quotes so the added
// escapes are not doubled: O'Brien becomes 'O\'Brien'.
QString quoted(const QString& value) {
  QString v = value;
  v.replace('\\', "\\\\").replace('\'', "\\'");
  return '\'' + v + '\'';
}

// Any one of the three files is enough.
bool isCoverageFolder(const QDir& dir) {
  return QFileInfo::exists(dir.filePath("arc.adf")) || QFileInfo::exists(dir.filePath("lab.adf")) ||
         QFileInfo::exists(dir.filePath("pal.adf"));
}

// Rectangles and ellipses are stored as polygons; any type that maps to wkbUnknown makes
// addShapefile refuse.
OGRwkbGeometryType wkbOf(ShapeType type) {
  switch (type) {
    case shapePoint: return wkbPoint;
    case shapeLine: return wkbLineString;
    case shapePolygon:
    case shapeRectangle:
    case shapeEllipse: return wkbPolygon;
    case shapeMultiPoint: return wkbMultiPoint;
    default: return wkbUnknown;
  }
}

// Booleans become integers with the boolean subtype. A string field with no length gets width 254,
// and precision applies to reals only. Stops at the first failure with the fields already made
// still in the layer; on the folder path, addShapefile then deletes the whole data set.
bool createFields(OGRLayer* layer, const TableDescription& fields, QString& error) {
  for (const FieldInfo& f : fields) {
    OGRFieldType type = OFTString;
    OGRFieldSubType sub = OFSTNone;
    switch (f.type) {
      case fieldInteger: type = OFTInteger; break;
      case fieldDouble: type = OFTReal; break;
      case fieldDate: type = OFTDate; break;
      case fieldBoolean: type = OFTInteger; sub = OFSTBoolean; break;
      default: type = OFTString;
    }
    OGRFieldDefn defn(f.name.toUtf8().constData(), type);
    defn.SetSubType(sub);
    if (f.length > 0) defn.SetWidth(f.length);
    else if (type == OFTString) defn.SetWidth(254);
    if (type == OFTReal) defn.SetPrecision(f.precision);
    if (layer->CreateField(&defn) != OGRERR_NONE) {
      error = QStringLiteral("The field %1 cannot be created: %2").arg(f.name, QString::fromUtf8(CPLGetLastErrorMsg()));
      return false;
    }
  }
  return true;
}

}  // namespace

// The prefix is dropped only when what follows holds a non-digit: "SDE90:5432" stays whole and
// splits into host SDE90 and port 5432, while "SDE90:db:5433" becomes host db and port 5433. A
// port is split off only after the last colon, only when it reads as a positive number, and only
// when that colon is not the first character; "db:abc" stays a host.
void DataConnection::splitServer(const QString& server, QString& host, QString& port) {
  // The prefixes of the SDE versions a connection dialog offers; "SDE90:5432" is the host SDE90.
  static const QRegularExpression clientVersion(QStringLiteral("^SDE(30|80|81|82|83|90):(.*\\D.*)$"));
  const QRegularExpressionMatch prefixed = clientVersion.match(server);
  host = prefixed.hasMatch() ? prefixed.captured(2) : server;
  port.clear();
  const int colon = int(host.lastIndexOf(':'));
  if (colon > 0 && host.mid(colon + 1).toInt() > 0) {
    port = host.mid(colon + 1);
    host.truncate(colon);
  }
}

// For database "gis", server "db:5433" and user "me" with no password, and with PGCONNECT_TIMEOUT
// unset, this gives PG:dbname='gis' host='db' port='5433' user='me' connect_timeout='10'.
QString DataConnection::postgisConnectionString(const QString& database, const QString& server, const QString& user,
                                                const QString& password) {
  QStringList parts;
  parts << "dbname=" + quoted(database);
  QString host, port;
  splitServer(server, host, port);
  if (!host.isEmpty()) parts << "host=" + quoted(host);
  if (!port.isEmpty()) parts << "port=" + quoted(port);
  if (!user.isEmpty()) parts << "user=" + quoted(user);
  if (!password.isEmpty()) parts << "password=" + quoted(password);
  // A server that drops packets fails in seconds rather than after the system's TCP timeout of
  // minutes; PGCONNECT_TIMEOUT, when set, is the user's own choice and libpq applies it.
  if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) parts << "connect_timeout='10'";
  return "PG:" + parts.join(' ');
}

// Prefixes win over a server name. A non-empty server makes a PostGIS connection even without
// "PG:", and anything else is a folder of shapefiles.
DataConnection::Kind DataConnection::kind() const {
  for (const Prefix& p : prefixes)
    if (database_.startsWith(QLatin1String(p.text), Qt::CaseInsensitive)) return p.kind;
  if (database_.startsWith("PG:", Qt::CaseInsensitive) || !server_.isEmpty()) return PostGis;
  if (database_.endsWith(".gpkg", Qt::CaseInsensitive)) return GeoPackage;
  return Folder;
}

// A database given as "PG:..." is used as it stands, ignoring the server, user and password. For
// the prefixed kinds the rest of the string is the path, so "[CADLine]C:/drawings" gives
// C:/drawings.
QString DataConnection::location() const {
  const Kind k = kind();
  if (k == PostGis)
    return database_.startsWith("PG:", Qt::CaseInsensitive) ? database_
                                                            : postgisConnectionString(database_, server_, user_, password_);
  for (const Prefix& p : prefixes)
    if (p.kind == k) return database_.mid(int(qstrlen(p.text)));
  return database_;
}

bool DataConnection::fail(Error code, const QString& text) {
  errorCode_ = code;
  errorText_ = text;
  return false;
}

bool DataConnection::connect() {
  // State is reset first, so a failed connect leaves the connection unconnected and reports only
  // its own error.
  connected_ = false;
  errorCode_ = NoError;
  errorText_.clear();
  const QString where = location();
  switch (kind()) {
    case GeoPackage:
    case PostGis: {
      ensureGdalRegistered();
      // Cleared so that the message read on failure belongs to this open; the dataset only proves
      // that the database opens and is closed at the end of the block.
      CPLErrorReset();
      GDALDatasetUniquePtr ds(GDALDataset::Open(where.toUtf8().constData(), GDAL_OF_VECTOR));
      if (!ds) {
        const char* msg = CPLGetLastErrorMsg();
        return fail(CannotOpen, msg && *msg ? QString::fromUtf8(msg) : QStringLiteral("Cannot open the database %1.").arg(database_));
      }
      break;
    }
    default:
      // Folders, coverages and CAD folders are only checked to exist.
      if (!QFileInfo(where).isDir()) return fail(NotFound, QStringLiteral("The folder %1 does not exist.").arg(where));
  }
  connected_ = true;
  return true;
}

QStringList DataConnection::dataSetNames() const {
  QStringList names;
  if (!connected_) return names;
  const QString where = location();
  switch (kind()) {
    case Folder:
      // Base names keep inner dots: "a.b.shp" is listed as "a.b".
      for (const QFileInfo& f : QDir(where).entryInfoList({"*.shp", "*.SHP"}, QDir::Files, QDir::Name))
        names << f.completeBaseName();
      break;
    case Coverage:
      ensureGdalRegistered();
      // Each subfolder that holds a coverage file and that GDAL opens lists its layers as
      // FOLDER.LAYER in upper case, as in "ROADS.ARC"; subfolders it cannot open are skipped.
      for (const QFileInfo& sub : QDir(where).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!isCoverageFolder(QDir(sub.filePath()))) continue;
        GDALDatasetUniquePtr ds(GDALDataset::Open(sub.filePath().toUtf8().constData(), GDAL_OF_VECTOR));
        if (!ds) continue;
        for (int i = 0; i < ds->GetLayerCount(); ++i)
          names << sub.fileName().toUpper() + '.' + QString::fromUtf8(ds->GetLayer(i)->GetName()).toUpper();
      }
      break;
    case CadPoint:
    case CadLine:
    case CadArea:
    case CadText:
      for (const QFileInfo& f : QDir(where).entryInfoList({"*.dxf", "*.dwg", "*.dgn", "*.DXF", "*.DWG", "*.DGN"}, QDir::Files, QDir::Name))
        names << f.fileName();
      break;
    default: {
      ensureGdalRegistered();
      GDALDatasetUniquePtr ds(GDALDataset::Open(where.toUtf8().constData(), GDAL_OF_VECTOR));
      if (ds)
        for (int i = 0; i < ds->GetLayerCount(); ++i) names << QString::fromUtf8(ds->GetLayer(i)->GetName());
    }
  }
  // Exact duplicates are removed; names that differ only in case stay.
  names.removeDuplicates();
  return names;
}

std::vector<DataConnection::SpatialTable> DataConnection::spatialTables() const {
  std::vector<SpatialTable> tables;
  const Kind k = kind();
  // Only PostGIS and GeoPackage list tables, and only after connect().
  if (!connected_ || (k != PostGis && k != GeoPackage)) return tables;
  ensureGdalRegistered();
  GDALDatasetUniquePtr ds(GDALDataset::Open(location().toUtf8().constData(), GDAL_OF_VECTOR));
  if (!ds) return tables;
  for (int i = 0; i < ds->GetLayerCount(); ++i) {
    OGRLayer* layer = ds->GetLayer(i);
    // Layers without geometry are skipped.
    if (wkbFlatten(layer->GetGeomType()) == wkbNone) continue;
    SpatialTable table;
    const QString name = QString::fromUtf8(layer->GetName());
    // PostGIS layers outside the default schema are named "schema.table".
    const int dot = k == PostGis ? int(name.indexOf('.')) : -1;
    // On PostGIS, "roads.lines" gives schema roads and table lines, and a name without a dot gets
    // public; GeoPackage names always get main and keep any dots.
    table.schema = dot > 0 ? name.left(dot) : k == PostGis ? QStringLiteral("public") : QStringLiteral("main");
    table.table = dot > 0 ? name.mid(dot + 1) : name;
    table.geometryColumn = QString::fromUtf8(layer->GetGeometryColumn());
    table.shape = shapeTypeOfOgr(layer->GetGeomType());
    tables.push_back(table);
  }
  return tables;
}

std::shared_ptr<MapLayer> DataConnection::findLayer(const QString& name) {
  if (!connected_) {
    fail(NotConnected, QStringLiteral("The data connection is not connected."));
    return nullptr;
  }
  const QString where = location();
  QString match;
  // The last case-insensitive match wins. dataSetNames lists the store again on each call,
  // reopening coverages and databases.
  for (const QString& n : dataSetNames())
    if (n.compare(name, Qt::CaseInsensitive) == 0) match = n;
  const Kind k = kind();
  if (match.isEmpty() && k == Coverage && !name.contains('.')) {
    // A coverage by its own name: its polygons, or else its arcs.
    for (const char* cls : {".PAL", ".ARC", ".LAB"}) {
      for (const QString& n : dataSetNames())
        if (n.compare(name + cls, Qt::CaseInsensitive) == 0) match = n;
      if (!match.isEmpty()) break;
    }
  }
  if (match.isEmpty()) {
    fail(NotFound, QStringLiteral("No data set named %1 in %2.").arg(name, database_));
    return nullptr;
  }
  QString error;
  std::shared_ptr<MapLayer> layer;
  switch (k) {
    case Folder: {
      // Geometry through the component's own reader, its projection file read but not parsed:
      // drawing the layer loads neither GDAL nor PROJ; attributes open OGR when first asked for.
      QString shp = QDir(where).filePath(match + ".shp");
      // A folder on a case-sensitive file system may hold only the upper-case extension.
      if (!QFileInfo::exists(shp)) shp = QDir(where).filePath(match + ".SHP");
      layer = MapLayer::openShapefile(shp, &error);
      if (layer) layer->setCoordinateSystem(CoordinateSystem::ofShapefile(shp));
      break;
    }
    case Coverage: {
      // "ROADS.ARC" opens layer ARC of the subfolder named ROADS in any case; the layer keeps the
      // listed name.
      const int dot = match.lastIndexOf('.');
      QString folder;
      for (const QFileInfo& sub : QDir(where).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sub.fileName().compare(match.left(dot), Qt::CaseInsensitive) == 0) folder = sub.filePath();
      layer = MapLayer::open(folder, match.mid(dot + 1), &error);
      if (layer) layer->setName(match);
      break;
    }
    case CadPoint:
    case CadLine:
    case CadArea:
    case CadText: {
      // The whole drawing is opened, then limited to the entity kind that the connection's prefix
      // names.
      layer = MapLayer::open(QDir(where).filePath(match), {}, &error);
      if (!layer) break;
      using Kind = MapLayer::EntityKind;
      layer->restrictToEntities(k == CadPoint ? Kind::Points
                                : k == CadText ? Kind::Texts
                                : k == CadLine ? Kind::Lines
                                               : Kind::Areas);
      break;
    }
    default: layer = MapLayer::open(where, match, &error);
  }
  // A null layer records the open's own error text.
  if (!layer) fail(CannotOpen, error);
  return layer;
}

std::shared_ptr<MapLayer> DataConnection::addShapefile(const QString& name, ShapeType type, const TableDescription& fields) {
  if (!connected_) {
    fail(NotConnected, QStringLiteral("The data connection is not connected."));
    return nullptr;
  }
  const Kind k = kind();
  // Only folders and GeoPackages take new data sets; for folders, the test for an existing one
  // looks only at the lower-case .shp name.
  if (k != Folder && k != GeoPackage) {
    fail(CannotCreate, QStringLiteral("Data sets cannot be created in %1.").arg(database_));
    return nullptr;
  }
  if (wkbOf(type) == wkbUnknown) {
    fail(CannotCreate, QStringLiteral("Shape type %1 cannot be stored.").arg(int(type)));
    return nullptr;
  }
  const QString where = location();
  QString error;
  ensureGdalRegistered();
  CPLErrorReset();
  if (k == Folder) {
    const QString path = QDir(where).filePath(name + ".shp");
    if (QFileInfo::exists(path)) {
      fail(CannotCreate, QStringLiteral("The data set %1 exists already.").arg(name));
      return nullptr;
    }
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    // The layer is created without a spatial reference.
    OGRLayer* layer = ds ? ds->CreateLayer(name.toUtf8().constData(), nullptr, wkbOf(type), nullptr) : nullptr;
    if (!layer || !createFields(layer, fields, error)) {
      // The dataset is closed before its files are deleted, and fail is called after deleteDataSet
      // so that the creation error, not any deletion error, is what remains.
      ds.reset();
      deleteDataSet(name);
      fail(CannotCreate, error.isEmpty() ? QString::fromUtf8(CPLGetLastErrorMsg()) : error);
      return nullptr;
    }
    // Closing writes the shapefile out before MapLayer opens it again.
    ds.reset();
    auto result = MapLayer::open(path, {}, &error);
    if (!result) fail(CannotCreate, error);
    return result;
  }
  GDALDatasetUniquePtr ds(GDALDataset::Open(where.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
  OGRLayer* layer = ds ? ds->CreateLayer(name.toUtf8().constData(), nullptr, wkbOf(type), nullptr) : nullptr;
  if (!layer || !createFields(layer, fields, error)) {
    // The error text comes from GDAL when createFields gave none.
    fail(CannotCreate, error.isEmpty() ? QString::fromUtf8(CPLGetLastErrorMsg()) : error);
    return nullptr;
  }
  ds.reset();
  auto result = MapLayer::open(where, name, &error);
  if (!result) fail(CannotCreate, error);
  return result;
}

bool DataConnection::deleteDataSet(const QString& name) {
  if (!connected_) return fail(NotConnected, QStringLiteral("The data connection is not connected."));
  const QString where = location();
  if (kind() == Folder) {
    // Every file named after the data set plus a companion extension is removed, in any case. A
    // failed removal does not stop the others; it only turns ok false.
    bool found = false, ok = true;
    for (const QFileInfo& f : QDir(where).entryInfoList(QDir::Files)) {
      const QString fileName = f.fileName();
      for (const QString& ext : ShapefileCompanionExtensions()) {
        if (fileName.compare(name + '.' + ext, Qt::CaseInsensitive) != 0) continue;
        found = true;
        ok = QFile::remove(f.filePath()) && ok;
      }
    }
    if (!found) return fail(NotFound, QStringLiteral("No data set named %1 in %2.").arg(name, database_));
    // fail returns false, so this yields true only when every removal succeeded.
    return ok || fail(CannotDelete, QStringLiteral("Not every file of %1 could be deleted.").arg(name));
  }
  if (kind() == GeoPackage || kind() == PostGis) {
    ensureGdalRegistered();
    // Only the first layer whose name matches in any case is deleted.
    GDALDatasetUniquePtr ds(GDALDataset::Open(where.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    if (!ds) return fail(CannotOpen, QString::fromUtf8(CPLGetLastErrorMsg()));
    for (int i = 0; i < ds->GetLayerCount(); ++i)
      if (QString::fromUtf8(ds->GetLayer(i)->GetName()).compare(name, Qt::CaseInsensitive) == 0)
        return ds->DeleteLayer(i) == OGRERR_NONE || fail(CannotDelete, QString::fromUtf8(CPLGetLastErrorMsg()));
    return fail(NotFound, QStringLiteral("No data set named %1 in %2.").arg(name, database_));
  }
  // Coverage and CAD connections never delete.
  return fail(CannotDelete, QStringLiteral("Data sets cannot be deleted from %1.").arg(database_));
}

}  // namespace cv::mc
