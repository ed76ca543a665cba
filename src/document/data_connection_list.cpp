/*
 * Sorts a spatial database's connection failures into the program's numeric error codes and texts,
 * and wraps the component's data connection in TDataConnection. Connect, TryConnect and Reconnect
 * all end in Open, which sets errorCode_ and extendedError_; ErrorText later joins the two.
 * GetDataSets writes four-part dotted names, and SplitDataSetName and FindDataSet read them back.
 * TDataConnectionList owns its connections and disconnects each one before destroying it.
 */
#include "document/data_connection_list.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "common/dialogs.h"
#include "common/secrets.h"
#include "component/data_connection.h"
#include "component/map_layer.h"

namespace {

// One row of the classification table: a message pattern and the code that a match yields.
struct ErrorPattern {
  const char* pattern;  // a regular expression, matched without regard to case
  int code;
};

// Database and driver wordings mapped onto the connection error codes.
const ErrorPattern kErrorPatterns[] = {
    {"password authentication failed|no password supplied|authentication failed|password is required", -9},
    {"role \"[^\"]*\" does not exist", 3},
    {"database \"[^\"]*\" does not exist", 5},
    {"could not translate host name|name or service not known|temporary failure in name resolution|unknown host", -100},
    {"timeout expired|timed out", -11},
    {"too many connections|remaining connection slots are reserved", -8},
    {"too many clients", -7},
    {"permission denied|must be owner|not authorized", -25},
    {"server closed the connection unexpectedly|could not receive data|could not send data|ssl syscall", -10},
    {"connection refused|no such file or directory|could not connect to server|is the server running|"
     "the database system is starting up|the database system is shutting down",
     -5},
    {"type \"geometry\" does not exist|postgis.*not (installed|available)", -163},
    {"does not exist|not found|no such file", 7},
    {"not a directory", 8},
};

// The database's message as shown and logged. The password is never put into a message; the only
// place it can come back from is a connection string the driver quotes (as it does for a data set
// name it does not recognise), so the value of every password item there is left out. The rest of
// the message stays as the database worded it: its error classification reads it.
QString withoutConnectionPassword(const QString& text) { return cv::withoutPasswords(text).trimmed(); }

// Counts as a GeoPackage only when no server is named and the database ends in ".gpkg" in any
// case. For example, "Roads.GPKG" with an empty server qualifies.
bool isGeoPackage(const QString& server, const QString& database) {
  return server.isEmpty() && database.endsWith(QLatin1String(".gpkg"), Qt::CaseInsensitive);
}

}  // namespace

// Codes come from Open and DataConnectionErrorCode. A code of 0 gives an empty text, which
// ErrorText reads as no error. An unlisted code such as 12 gives "SDE Specific Error (12)".
QString DataConnectionErrorText(int code) {
  switch (code) {
    case 0: return {};
    case 1: return QStringLiteral("Unknown Error");
    case 2: return QStringLiteral("Access Denied");
    case 3: return QStringLiteral("Invalid User");
    case 4: return QStringLiteral("Network Timeout");
    case 5: return QStringLiteral("Invalid Database");
    case 6: return QStringLiteral("Tasks Exceeded");
    case 7: return QStringLiteral("File not Found");
    case 8: return QStringLiteral("Invalid Directory");
    case 9: return QStringLiteral("Host Unknown");
    case -1: return QStringLiteral("Failed to connect to SDE");
    case -5: return QStringLiteral("SDE is not started, cannot perform function");
    case -7: return QStringLiteral("Number of tasks on the server is at a maximum");
    case -8: return QStringLiteral("Number of connections to the server is at a maximum");
    case -9: return QStringLiteral("Specified user and password cannot be validated");
    case -10: return QStringLiteral("Network I/O operation failed");
    case -11: return QStringLiteral("Network I/O timeout");
    case -25: return QStringLiteral("No permission to perform the operation");
    case -40: return QStringLiteral("No more SDE licenses available");
    case -100: return QStringLiteral("Server machine was not found");
    case -101: return QStringLiteral("IO Manager task not started on server");
    case -102: return QStringLiteral("No SDE entry in /etc/services file");
    case -162: return QStringLiteral("DBMS does not support this function");
    case -163: return QStringLiteral("Spatial SQL extension not present in underlying DBMS");
    default: return QStringLiteral("SDE Specific Error (") + QString::number(code) + u')';
  }
}

int DataConnectionErrorCode(const QString& message) {
  // Patterns are tried in table order and the first match wins, so the specific rows must stay
  // above the general ones. "role "x" does not exist" gives 3 before the catch-all "does not
  // exist" row could give 7. "no such file or directory" gives -5 before the later "no such file"
  // row could give 7. Each pattern is compiled again on every call.
  for (const ErrorPattern& entry : kErrorPatterns) {
    const QRegularExpression pattern(QString::fromLatin1(entry.pattern), QRegularExpression::CaseInsensitiveOption);
    if (pattern.match(message).hasMatch()) return entry.code;
  }
  // When no pattern matches, the result is -1, whose text is "Failed to connect to SDE".
  return -1;
}

QString PostgresConnectionString(const QString& server, const QString& database, const QString& user,
                                 const QString& password) {
  return cv::mc::DataConnection::postgisConnectionString(database, server, user, password);
}

// Example: "gis.public.geom.roads" has four parts, so schema is parts[1] "public" and table is
// "roads". "public.roads" gives schema "public". "roads" alone leaves schema empty. An empty name
// splits into one empty part, so table is empty and parts.last() still has an element.
void SplitDataSetName(const QString& dottedName, QString& schema, QString& table) {
  const QStringList parts = dottedName.split(u'.');
  const int n = parts.size();
  schema.clear();
  table = parts.last();
  if (n == 2) schema = parts[0];
  if (n >= 3) schema = parts[n - 3];
}

const QString TDataConnection::DefaultVersionName = QStringLiteral("SDE.DEFAULT");

TDataConnection::TDataConnection() : component_(std::make_unique<cv::mc::DataConnection>()) {}
TDataConnection::~TDataConnection() { Disconnect(); }

QString TDataConnection::Server() const { return component_->server(); }
void TDataConnection::SetServer(const QString& value) { component_->setServer(value); }
QString TDataConnection::Database() const { return component_->database(); }
void TDataConnection::SetDatabase(const QString& value) { component_->setDatabase(value); }
QString TDataConnection::User() const { return component_->user(); }
void TDataConnection::SetUser(const QString& value) { component_->setUser(value); }
QString TDataConnection::Password() const { return component_->password(); }
void TDataConnection::SetPassword(const QString& value) { component_->setPassword(value); }

bool TDataConnection::Open() {
  // Both error fields are reset first, so a success leaves ErrorText empty and a failure reports
  // only this attempt.
  errorCode_ = 0;
  extendedError_.clear();
  // A missing GeoPackage file is caught before the driver is asked. A folder at that path gives 8
  // (Invalid Directory), anything else gives 7 (File not Found), and neither sets an extended
  // text.
  if (isGeoPackage(Server(), Database()) && !QFileInfo(Database()).isFile()) {
    errorCode_ = QFileInfo(Database()).isDir() ? 8 : 7;
    return false;
  }
  if (component_->connect()) return true;
  // The driver's text, with passwords removed, is kept as the extended error and is also what gets
  // classified into a code.
  extendedError_ = withoutConnectionPassword(component_->errorText());
  errorCode_ = DataConnectionErrorCode(extendedError_);
  return false;
}

bool TDataConnection::TryConnect() {
  // PostgreSQL keeps a single state of its data: every version name reads the same tables, so
  // the version is only recorded (before connecting, since changing it drops the connection).
  if (component_->version() != Version) component_->setVersion(Version);
  return Open();
}

bool TDataConnection::Connect() {
  if (TryConnect()) return true;
  cv::dialogs().error(ErrorText());
  return false;
}

void TDataConnection::Disconnect() {
  if (component_) component_->disconnect();
}

bool TDataConnection::Connected() const { return component_->connected(); }

bool TDataConnection::Reconnect() {
  // The settings and the version are read before the component is replaced, since they are stored
  // in it. The new component takes the old component's version, not the Version field.
  const QString server = Server(), database = Database(), user = User(), password = Password();
  const QString version = component_->version();
  if (Connected()) Disconnect();
  component_ = std::make_unique<cv::mc::DataConnection>();
  component_->setServer(server);
  component_->setDatabase(database);
  component_->setUser(user);
  component_->setPassword(password);
  component_->setVersion(version);
  return Open();
}

QString TDataConnection::ErrorText() const {
  // Example: code -9 with driver text "password authentication failed" gives "Specified user and
  // password cannot be validated", a carriage return, and then that text.
  const QString text = DataConnectionErrorText(errorCode_);
  if (text.isEmpty() || extendedError_.isEmpty()) return text;
  return text + u'\r' + extendedError_;
}

QList<TDataSetName> TDataConnection::GetDataSets() const {
  QList<TDataSetName> result;
  const auto kind = component_->kind();
  // Connections other than PostGIS and GeoPackage report the component's own names, each with
  // shape 0.
  if (kind != cv::mc::DataConnection::PostGis && kind != cv::mc::DataConnection::GeoPackage) {
    for (const QString& name : component_->dataSetNames()) result.append({name, 0});
    return result;
  }
  // The database as the first part: its name, or a GeoPackage file's name without extension. Its
  // dots would split it, so they become underscores.
  QString database = Database();
  if (kind == cv::mc::DataConnection::GeoPackage) {
    database = QFileInfo(database).completeBaseName();
  } else if (database.startsWith(QLatin1String("PG:"), Qt::CaseInsensitive)) {
    // For a database such as "PG:dbname='gis' host=h", the capture is "gis". Without a dbname item
    // the capture is empty.
    static const QRegularExpression dbname(QStringLiteral("dbname\\s*=\\s*'?([^' ]*)"));
    database = dbname.match(database).captured(1);
  }
  // Example: a database "my.db" becomes "my_db", so SplitDataSetName still finds the schema at the
  // right part.
  database.replace(u'.', u'_');
  for (const auto& table : component_->spatialTables())
    result.append({QStringList{database, table.schema, table.geometryColumn, table.table}.join(u'.'), table.shape});
  return result;
}

void TDataConnection::GetDataSetNames(QStringList& list) const {
  // The list is cleared first, so it holds only this connection's names.
  list.clear();
  for (const TDataSetName& dataSet : GetDataSets()) list.append(dataSet.DataSetName);
}

QStringList TDataConnection::GetVersionNames() const {
  return Connected() ? QStringList{DefaultVersionName} : QStringList();
}

std::shared_ptr<cv::mc::MapLayer> TDataConnection::FindDataSet(const QString& dottedName) {
  // When not connected, or when the name is empty, the result is null without asking the
  // component.
  if (!Connected() || dottedName.isEmpty()) return nullptr;
  QString schema, table;
  SplitDataSetName(dottedName, schema, table);
  QStringList candidates;
  // Names are tried in order: the schema-qualified one first, then the bare table. The bare table
  // is tried when there is no schema, when the schema is "public" in any case, or for GeoPackage.
  // For example, "gis.public.geom.roads" tries "public.roads" and then "roads", while
  // "gis.other.geom.roads" tries only "other.roads".
  if (!schema.isEmpty()) candidates << schema + u'.' + table;
  // Tables of the default schema (and GeoPackage tables) carry no schema in their names.
  if (schema.isEmpty() || schema.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0 ||
      component_->kind() == cv::mc::DataConnection::GeoPackage)
    candidates << table;
  for (const QString& name : candidates)
    if (auto layer = component_->findLayer(name)) return layer;
  return nullptr;
}

TDataConnection* TDataConnectionList::Item(int index) const {
  // An index out of range gives null.
  if (index < 0 || index >= Count()) return nullptr;
  return items_[index].get();
}

void TDataConnectionList::Add(std::unique_ptr<TDataConnection> connection) {
  // A null pointer is ignored, so the list never holds null; Find and both Remove overloads
  // dereference every item.
  if (connection) items_.push_back(std::move(connection));
}

TDataConnection* TDataConnectionList::Find(const QString& server, const QString& database, const QString& user) const {
  // The comparison is exact and case-sensitive, and only the first match is returned.
  for (const auto& item : items_)
    if (item->Server() == server && item->Database() == database && item->User() == user) return item.get();
  return nullptr;
}

void TDataConnectionList::Remove(const QString& server, const QString& database, const QString& user) {
  for (auto it = items_.begin(); it != items_.end();) {
    // erase returns the next iterator, and the iterator is advanced only when nothing was erased,
    // so neighbouring matches are all removed.
    if ((*it)->Server() == server && (*it)->Database() == database && (*it)->User() == user) {
      (*it)->Disconnect();
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
}

void TDataConnectionList::Remove(TDataConnection* connection) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    // Matches by pointer identity. The loop returns right after the erase, which invalidates the
    // iterator. An unknown pointer changes nothing.
    if (it->get() != connection) continue;
    (*it)->Disconnect();
    items_.erase(it);
    return;
  }
}

void TDataConnectionList::Clear() {
  // Each connection is disconnected before the vector destroys it.
  for (auto& item : items_) item->Disconnect();
  items_.clear();
}
