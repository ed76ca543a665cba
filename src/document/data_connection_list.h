#pragma once
// Spatial-database connections shared by every map of the program: PostGIS through OGR, or a
// GeoPackage file when no server is named.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace cv::mc {
class DataConnection;
class MapLayer;
}  // namespace cv::mc

// One data set of a database connection: its full dotted name and the kind of its features (the
// component's shape code).
struct TDataSetName {
  QString DataSetName;
  int Shape = 0;
};

// One connection: the component's data connection and the version applied after connecting.
class TDataConnection {
public:
  TDataConnection();
  ~TDataConnection();
  TDataConnection(const TDataConnection&) = delete;
  TDataConnection& operator=(const TDataConnection&) = delete;

  QString Version;

  QString Server() const;
  void SetServer(const QString& value);
  QString Database() const;
  void SetDatabase(const QString& value);
  QString User() const;
  void SetUser(const QString& value);
  QString Password() const;
  void SetPassword(const QString& value);

  // The name of the one version a PostgreSQL database has: it keeps a single state of its data.
  static const QString DefaultVersionName;  // "SDE.DEFAULT"

  // Connects (and applies Version); on failure shows the error box with ErrorText.
  bool Connect();
  // Connects as Connect does, without a message; ErrorCode and ErrorText say why it failed.
  bool TryConnect();
  void Disconnect();
  bool Connected() const;
  // A fresh connection with the same settings; errors while applying the version are ignored.
  bool Reconnect();
  // The last connection error as the system words it (see the codes below); empty when none.
  QString ErrorText() const;
  int ErrorCode() const { return errorCode_; }
  // The data sets of a connected database, each named with four dotted parts: the database, the
  // schema, the geometry column and the table ("gis.public.geom.roads"), the form FindDataSet
  // reads back. Tables without geometry are left out. Other connections give the component's names.
  QList<TDataSetName> GetDataSets() const;
  void GetDataSetNames(QStringList& list) const;
  // The versions of the database's data: DefaultVersionName while connected, else none.
  QStringList GetVersionNames() const;
  // The data set named by a dotted name ("schema.table", or longer names whose last part is the
  // table and third-from-last the schema); null when missing.
  std::shared_ptr<cv::mc::MapLayer> FindDataSet(const QString& dottedName);

  cv::mc::DataConnection& Component() { return *component_; }

private:
  bool Open();
  std::unique_ptr<cv::mc::DataConnection> component_;
  int errorCode_ = 0;
  QString extendedError_;
};

// The text of a connection error code: 1..9 and the negative database codes; "SDE Specific
// Error (n)" for others, empty for 0.
QString DataConnectionErrorText(int code);
// The error code of a database error message (PostgreSQL and OGR wording); -1 when unknown.
int DataConnectionErrorCode(const QString& message);
// The connection string of a PostgreSQL database, every value quoted and escaped; a server of
// the form host:port names the port too.
QString PostgresConnectionString(const QString& server, const QString& database, const QString& user,
                                 const QString& password);
// The schema and table of a dotted data-set name.
void SplitDataSetName(const QString& dottedName, QString& schema, QString& table);

// Owns its connections.
class TDataConnectionList {
public:
  ~TDataConnectionList() { Clear(); }
  int Count() const { return int(items_.size()); }
  TDataConnection* Item(int index) const;
  void Add(std::unique_ptr<TDataConnection> connection);
  // The first connection whose server, database and user are exactly these; null otherwise.
  TDataConnection* Find(const QString& server, const QString& database, const QString& user) const;
  // Disconnects and destroys every matching connection.
  void Remove(const QString& server, const QString& database, const QString& user);
  // Disconnects and destroys one connection.
  void Remove(TDataConnection* connection);
  void Clear();

private:
  std::vector<std::unique_ptr<TDataConnection>> items_;
};
