#pragma once
// A data connection: where data sets live (a folder of shapefiles, a coverage workspace, a folder of
// CAD drawings, a GeoPackage file, a PostGIS database) and the data sets found there.
//
// The database names the kind:  a folder;  "[arc]" + a coverage workspace folder;  "[CADPoint]",
// "[CADLine]", "[CADArea]" or "[CADText]" + a folder of DXF/DWG/DGN drawings;  a .gpkg file;
// "PG:" + a connection string, or a database name with server set (PostGIS).

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "field_types.h"
#include "geometry_types.h"

namespace cv::mc {

class MapLayer;

class DataConnection {
public:
  enum Kind { Folder, Coverage, CadPoint, CadLine, CadArea, CadText, GeoPackage, PostGis };
  enum Error { NoError = 0, NotFound = 1, CannotOpen = 2, NotConnected = 3, CannotCreate = 4, CannotDelete = 5 };

  QString database() const { return database_; }
  void setDatabase(const QString& d) { database_ = d; disconnect(); }
  QString server() const { return server_; }
  void setServer(const QString& s) { server_ = s; disconnect(); }
  QString user() const { return user_; }
  void setUser(const QString& u) { user_ = u; disconnect(); }
  QString password() const { return password_; }
  void setPassword(const QString& p) { password_ = p; disconnect(); }
  QString version() const { return version_; }
  void setVersion(const QString& v) { version_ = v; disconnect(); }

  bool connect();
  void disconnect() { connected_ = false; }
  bool connected() const { return connected_; }
  Kind kind() const;
  int errorCode() const { return errorCode_; }
  QString errorText() const { return errorText_; }

  // Names of the data sets (shapefile names without extension, coverage "NAME.CLASS", drawing file names...).
  QStringList dataSetNames() const;
  // A table of a database (PostGIS, GeoPackage) that holds geometry: its schema ("public" for the
  // tables OGR names without one, "main" in a GeoPackage), its name as OGR gives it after the
  // schema, its geometry column and the kind of its features.
  struct SpatialTable {
    QString schema, table, geometryColumn;
    ShapeType shape = shapeNone;
  };
  // The spatial tables of a connected database, in the order OGR lists them; empty for the other
  // kinds of connection.
  std::vector<SpatialTable> spatialTables() const;

  // The data set of that name (case-insensitive), or null when there is none. A folder's shapefile
  // opens through the component's own reader, its projection file read as text: drawing it needs
  // neither GDAL nor PROJ, and its attributes open OGR when first asked for.
  std::shared_ptr<MapLayer> findLayer(const QString& name);
  // Creates an empty shapefile (folder connections) or table (GeoPackage) with those fields.
  std::shared_ptr<MapLayer> addShapefile(const QString& name, ShapeType type, const TableDescription& fields);
  // Deletes the data set and every companion file (.shx .dbf .prj .cpg .sbn .sbx .qix .shp.xml ...).
  bool deleteDataSet(const QString& name);

  // The host and the port ("" for the default) of a server text "host" or "host:port". A leading
  // SDE version prefix ("SDE30:" .. "SDE90:") names no host and is left out.
  static void splitServer(const QString& server, QString& host, QString& port);
  // The OGR connection string of a PostGIS database, every value quoted and escaped.
  static QString postgisConnectionString(const QString& database, const QString& server, const QString& user,
                                         const QString& password);

private:
  QString location() const;  // database without its prefix
  bool fail(Error code, const QString& text);

  QString database_, server_, user_, password_, version_;
  bool connected_ = false;
  int errorCode_ = NoError;
  QString errorText_;
};

}  // namespace cv::mc
