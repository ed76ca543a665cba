#pragma once
// How the database-linked renderers reach their tables: the text a renderer holds ("Alias" of the
// SQL renderers, "Database" of the advanced label renderer) names a database, which is opened
// through Qt SQL. The forms of that text:
//
//   postgresql://host:port/database     PostgreSQL (host, port and user may be left out)
//   PG:host=... port=... dbname=...     PostgreSQL, in the form the spatial-database themes use
//   ODBC:DSN=name;...  or  ODBC:name    an ODBC connection string or data source name; a DRIVER
//                                       must be one of the system's ODBC configuration, named as
//                                       it names it (a library is refused, so is a file data source)
//   file.mdb, file.accdb                an Access file, read-only through unixODBC and MDBTools
//   file.udl                            a data link file: its provider and data source are read
//   FILE NAME=file.udl                  the same, as a data link dialog writes it
//   Provider=...;Data Source=...;...    a data link's initialisation string itself
//   any other file (.sqlite, .db, ...)  an SQLite file, opened read-only
//   name                                a bare name is an ODBC data source name, the way a
//                                       configured alias names a database on this machine
//
// Whatever the text says, nothing but a registered ODBC driver is loaded for it, and reading
// never follows one data link into another.
//
// A PostgreSQL connection without a password takes it from the password file (~/.pgpass or
// PGPASSFILE) as every PostgreSQL client does. Passwords are never part of a message.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace cv::sym {

struct DatabaseTarget {
  QString driver;        // the Qt SQL driver: "QPSQL", "QSQLITE" or "QODBC"
  QString databaseName;  // database, file, or ODBC connection string
  QString host;
  int port = -1;
  QString user;
  QString password;
  QString options;       // Qt connect options
  bool accessFile = false;  // an Access file through MDBTools: plain SQL only, no parameters
  // What the target is called in messages (never with a password).
  QString description;
  // The same database, user and password give the same key.
  QString key() const;
};

// The database named by text, with the user and password given beside it (either may be empty).
// Relative file names are taken from baseFolder. Null with *error set when the text names nothing
// this system can open (a missing file, an unknown data link provider, an Access file without its
// ODBC driver), and *refused (when given) set when it names what is not opened from a map at all
// (an ODBC driver by its library, a file data source).
std::optional<DatabaseTarget> resolveDatabase(const QString& text, const QString& user, const QString& password,
                                              QString* error, const QString& baseFolder = {}, bool* refused = nullptr);

// An open connection to target, shared by every renderer of the calling thread that names the same
// database. Null with *error set (without the password) when it cannot be opened.
std::optional<QSqlDatabase> openDatabase(const DatabaseTarget& target, QString* error);

// One statement that only reads, run on a connection opened by openDatabase. The text is refused
// when it holds more than one statement (a ";" anywhere but at its end); on PostgreSQL it runs in a
// transaction of its own, read-only, which ends (rolled back) when the next statement runs or the
// object goes; SQLite files and ODBC sources are opened read-only. Relates and the database-linked
// renderers read through it, so a statement from a map can neither write nor run a second one.
class ReadOnlyQuery {
public:
  explicit ReadOnlyQuery(const QSqlDatabase& db, bool forwardOnly = true);
  ~ReadOnlyQuery();
  ReadOnlyQuery(const ReadOnlyQuery&) = delete;
  ReadOnlyQuery& operator=(const ReadOnlyQuery&) = delete;

  // Runs sql, with values bound in order when there are any. False with errorText() set.
  bool exec(const QString& sql, const QVariantList& values = {});
  QSqlQuery& query() { return query_; }
  QString errorText() const { return error_; }
  // The last statement was refused unrun (it held more than one).
  bool refused() const { return refused_; }

private:
  void finish();

  QSqlDatabase db_;
  QSqlQuery query_;
  bool forwardOnly_;
  bool inTransaction_ = false;
  bool refused_ = false;
  QString error_;
};

// Whether sql is one statement: no ";" but at its end.
bool isOneStatement(const QString& sql);

// The name of the ODBC driver registered for Access files (empty when none is registered).
QString accessDriverName();

}  // namespace cv::sym
