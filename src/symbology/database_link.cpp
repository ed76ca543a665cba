/*
 * Text that names a database is turned into a DatabaseTarget, which is opened as a Qt SQL
 * connection per thread and queried one read-only statement at a time. The text may be a
 * PostgreSQL URL or PG: conninfo, an OLE DB or data-link connection string, an ODBC: string or DSN
 * name, or a file path. resolveDatabase calls resolve, which dispatches on prefixes and extensions
 * through the pair parsers and target builders. Every resulting ODBC string is then checked
 * against the drivers listed in the unixODBC configuration. openDatabase reuses an open connection
 * named after the thread and a hash of the target's key. ReadOnlyQuery wraps PostgreSQL statements
 * in a read-only transaction and rolls it back when finished.
 */
#include "symbology/database_link.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include "common/inifile.h"
#include "common/paths.h"
#include "common/secrets.h"

namespace cv::sym {
namespace {

// Only the last suffix is compared, without case, so "a.tar.MDB" matches "mdb".
bool hasExtension(const QString& path, std::initializer_list<const char*> extensions) {
  const QString ext = QFileInfo(path).suffix();
  for (const char* e : extensions)
    if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The text is trimmed and its separators normalised; baseFolder is put in front only of relative
// paths and only when it is non-empty, and the result then goes through resolvePath.
QString filePath(const QString& text, const QString& baseFolder) {
  QString path = cv::normalizeSeparators(text.trimmed());
  if (QFileInfo(path).isRelative() && !baseFolder.isEmpty()) path = cv::withTrailingSeparator(baseFolder) + path;
  return cv::resolvePath(path);
}

// "key=value" pairs of a libpq connection string; values may be single-quoted with "\" escapes.
QHash<QString, QString> conninfoPairs(const QString& text) {
  QHash<QString, QString> pairs;
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    while (i < n && text[i].isSpace()) ++i;
    const int keyStart = i;
    while (i < n && text[i] != u'=' && !text[i].isSpace()) ++i;
    // Keys are lower-cased, so "DBName" and "dbname" are the same key.
    const QString key = text.mid(keyStart, i - keyStart).toLower();
    while (i < n && text[i].isSpace()) ++i;
    // A key that is not followed by "=" ends the parse, and everything after it is ignored.
    if (i >= n || text[i] != u'=') break;
    ++i;
    while (i < n && text[i].isSpace()) ++i;
    QString value;
    if (i < n && text[i] == u'\'') {
      // Inside quotes a backslash takes the next character literally, so 'a\'b' yields a'b; an
      // unclosed quote runs to the end of the text.
      for (++i; i < n && text[i] != u'\''; ++i) value += text[i] == u'\\' && i + 1 < n ? text[++i] : text[i];
      ++i;
    } else {
      while (i < n && !text[i].isSpace()) value += text[i++];
    }
    // A later duplicate key replaces an earlier one.
    if (!key.isEmpty()) pairs.insert(key, value);
  }
  return pairs;
}

// "Name=value;Name=value" of OLE DB and ODBC strings; values may be double-quoted.
QHash<QString, QString> semicolonPairs(const QString& text) {
  QHash<QString, QString> pairs;
  int i = 0;
  const int n = int(text.size());
  while (i < n) {
    // A stretch with no further "=" ends the parse, so a trailing name without a value is dropped.
    const int eq = int(text.indexOf(u'=', i));
    if (eq < 0) break;
    const QString key = text.mid(i, eq - i).trimmed().toLower();
    i = eq + 1;
    QString value;
    while (i < n && text[i] == u' ') ++i;
    if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
      const QChar quote = text[i];
      for (++i; i < n; ++i) {
        // Inside quotes a doubled quote stands for one, so "a""b" yields a"b; any text after the
        // closing quote, up to the semicolon, is skipped.
        if (text[i] == quote && i + 1 < n && text[i + 1] == quote) value += text[++i];
        else if (text[i] == quote) break;
        else value += text[i];
      }
      while (i < n && text[i] != u';') ++i;
    } else {
      const int end = int(text.indexOf(u';', i));
      // Unquoted values are trimmed and end at the next semicolon or at the end of the text.
      value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
      i = end < 0 ? n : end;
    }
    // Steps past the semicolon, or past the end of the text, which ends the loop.
    ++i;
    if (!key.isEmpty()) pairs.insert(key, value);
  }
  return pairs;
}

DatabaseTarget postgres(const QString& database, const QString& host, int port, const QString& user,
                        const QString& password) {
  DatabaseTarget t;
  t.driver = QStringLiteral("QPSQL");
  t.databaseName = database;
  t.host = host;
  t.port = port;
  t.user = user;
  t.password = password;
  // Example: database gis, host db and port 5432 give "the PostgreSQL database gis on db:5432".
  // The host part is left out when the host is empty, and the port when it is not positive.
  t.description = QStringLiteral("the PostgreSQL database %1%2")
                      .arg(database, host.isEmpty() ? QString() : QStringLiteral(" on ") + host +
                                                                      (port > 0 ? u':' + QString::number(port) : QString()));
  return t;
}

// The folders unixODBC reads its driver list from.
QStringList odbcInstallFiles() {
  QStringList files;
  // ODBCSYSINI replaces the /etc folder, and an absolute ODBCINSTINI is used as it stands; the
  // user's ~/.odbcinst.ini is read after the system file.
  const QString system = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
  const QString instFile = qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
  files << (QFileInfo(instFile).isAbsolute() ? instFile : system + u'/' + instFile);
  files << QDir::homePath() + QStringLiteral("/.odbcinst.ini");
  return files;
}

// The drivers installed in the system's ODBC configuration, by their section names.
QStringList registeredOdbcDrivers() {
  QStringList drivers;
  for (const QString& path : odbcInstallFiles()) {
    if (!QFileInfo::exists(path)) continue;
    // Every section except [ODBC] names a driver; a driver listed in both files appears twice.
    for (const QString& section : cv::IniFile(path).sections())
      if (section.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0) drivers << section;
  }
  return drivers;
}

// An ODBC connection string names code to load only through a registered driver: a DRIVER that is
// a library (a path, or any name the configuration does not list) would be loaded as it stands,
// and a file data source (FILEDSN, SAVEFILE) names a file that names one. Every keyword is seen
// as the driver manager sees it, at the start of the string or after a semicolon, whatever braces
// or quotes the parts around it hold. Empty when the string is acceptable, else the reason.
QString odbcRefusal(const QString& connection) {
  QStringList drivers;
  bool listed = false;
  // Parts without "=" are skipped; a FILEDSN or SAVEFILE keyword anywhere refuses the whole
  // string.
  for (const QString& part : connection.split(u';')) {
    const int equals = int(part.indexOf(u'='));
    if (equals < 0) continue;
    const QString keyword = part.left(equals).trimmed();
    QString value = part.mid(equals + 1).trimmed();
    if (keyword.compare(QLatin1String("FILEDSN"), Qt::CaseInsensitive) == 0 ||
        keyword.compare(QLatin1String("SAVEFILE"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("ODBC file data sources (%1) are not used: name a data source or a driver of the "
                            "system's ODBC configuration.")
          .arg(keyword.toUpper());
    if (keyword.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) != 0) continue;
    // Surrounding braces are removed before the lookup, so DRIVER={MDBTools} is looked up as
    // MDBTools.
    if (value.startsWith(u'{') && value.endsWith(u'}')) value = value.mid(1, value.size() - 2).trimmed();
    // The configuration files are read at most once per call, and only when a DRIVER keyword
    // appears.
    if (!listed) {
      drivers = registeredOdbcDrivers();
      listed = true;
    }
    // Names are compared without case; a library path is refused unless the configuration has a
    // section of exactly that name.
    if (!drivers.contains(value, Qt::CaseInsensitive))
      return QStringLiteral("The ODBC driver \"%1\" is not one of the drivers of the system's ODBC configuration "
                            "(%2): a driver is named by its name there, never by a library.")
          .arg(value, drivers.isEmpty() ? QStringLiteral("none is installed") : drivers.join(QStringLiteral(", ")));
  }
  return {};
}

DatabaseTarget odbc(const QString& connection, const QString& user, const QString& password, const QString& described) {
  DatabaseTarget t;
  t.driver = QStringLiteral("QODBC");
  // For QODBC the whole connection string is passed as the database name.
  t.databaseName = connection;
  t.user = user;
  t.password = password;
  // Read-only at the driver: what is read through this connection never writes.
  t.options = QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
  t.description = described;
  return t;
}

std::optional<DatabaseTarget> accessFile(const QString& path, const QString& user, const QString& password,
                                         QString* error) {
  if (!QFileInfo(path).isFile()) {
    *error = QStringLiteral("The database file %1 does not exist.").arg(path);
    return std::nullopt;
  }
  const QString driver = accessDriverName();
  // Reading an Access file needs both an MDBTools section in the ODBC configuration and Qt's ODBC
  // plugin.
  if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
    *error = QStringLiteral(
                 "The Access database %1 cannot be read: reading Access files needs the ODBC driver of "
                 "MDBTools and Qt's ODBC driver (Debian packages odbc-mdbtools and libqt6sql6-odbc).")
                 .arg(path);
    return std::nullopt;
  }
  // Example: driver MDBTools and path /data/a.mdb give DRIVER={MDBTools};DBQ=/data/a.mdb, which
  // resolveDatabase later checks against the driver list.
  DatabaseTarget t = odbc(QStringLiteral("DRIVER={%1};DBQ=%2").arg(driver, path), user, password,
                          QStringLiteral("the Access database %1").arg(path));
  t.accessFile = true;
  return t;
}

std::optional<DatabaseTarget> sqliteFile(const QString& path, QString* error) {
  if (!QFileInfo(path).isFile()) {
    *error = QStringLiteral("The database file %1 does not exist.").arg(path);
    return std::nullopt;
  }
  DatabaseTarget t;
  t.driver = QStringLiteral("QSQLITE");
  t.databaseName = path;
  // The QSQLITE connect option opens the file read-only.
  t.options = QStringLiteral("QSQLITE_OPEN_READONLY");
  t.description = QStringLiteral("the database file %1").arg(path);
  return t;
}

std::optional<DatabaseTarget> fromUrl(const QString& text, const QString& user, const QString& password) {
  const QUrl url(text);
  const QUrlQuery query(url);
  // The URL path without its leading slash names the database, with the dbname query item used
  // when the path is empty. User and password arguments take precedence over those in the URL, and
  // a URL without a port gives -1.
  const QString database = url.path().mid(1);
  return postgres(database.isEmpty() ? query.queryItemValue(QStringLiteral("dbname")) : database, url.host(),
                  url.port(), user.isEmpty() ? url.userName() : user, password.isEmpty() ? url.password() : password);
}

// An OLE DB initialisation string ("Provider=...;Data Source=...;..."), as data link files and
// connection strings hold it; relative file names are taken from folder.
std::optional<DatabaseTarget> fromInitString(const QString& init, const QString& folder, const QString& user,
                                             const QString& password, const QString& origin, QString* error) {
  const auto pairs = semicolonPairs(init);
  const QString provider = pairs.value(QStringLiteral("provider"));
  const QString source = pairs.value(QStringLiteral("data source"));
  // Non-empty user and password arguments take precedence over User ID and Password in the string.
  const QString linkUser = user.isEmpty() ? pairs.value(QStringLiteral("user id")) : user;
  const QString linkPassword = password.isEmpty() ? pairs.value(QStringLiteral("password")) : password;
  // Jet and ACE providers name an Access file in Data Source, taken relative to folder.
  if (provider.startsWith(QLatin1String("Microsoft.Jet"), Qt::CaseInsensitive) ||
      provider.startsWith(QLatin1String("Microsoft.ACE"), Qt::CaseInsensitive))
    return accessFile(filePath(source, folder), linkUser, linkPassword, error);
  if (provider.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive)) {
    QString connection = pairs.value(QStringLiteral("extended properties"));
    // Without Extended Properties, the Data Source is taken as a DSN name.
    if (connection.isEmpty()) connection = QStringLiteral("DSN=") + source;
    return odbc(connection, linkUser, linkPassword, QStringLiteral("the ODBC data source of %1").arg(origin));
  }
  if (provider.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) ||
      provider.startsWith(QLatin1String("PGNP"), Qt::CaseInsensitive)) {
    QString host = source;
    int port = -1;
    // A trailing ":number" with a positive value splits host and port: "srv:5433" gives srv and
    // 5433, while "srv:x" stays the host with port -1.
    if (const int colon = int(source.lastIndexOf(u':')); colon > 0 && source.mid(colon + 1).toInt() > 0) {
      host = source.left(colon);
      port = source.mid(colon + 1).toInt();
    }
    QString database = pairs.value(QStringLiteral("initial catalog"));
    // Initial Catalog names the database, with Location used when Initial Catalog is empty.
    if (database.isEmpty()) database = pairs.value(QStringLiteral("location"));
    return postgres(database, host, port, linkUser, linkPassword);
  }
  if (provider.contains(QLatin1String("SQLite"), Qt::CaseInsensitive)) return sqliteFile(filePath(source, folder), error);
  *error = QStringLiteral("%1 names the provider \"%2\", which this system cannot use.").arg(origin, provider);
  return std::nullopt;
}

// A data link file (UTF-16 or 8-bit text): the line after its "[oledb]" comments holds the
// provider's initialisation string.
std::optional<DatabaseTarget> dataLink(const QString& path, const QString& user, const QString& password,
                                       QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("The data link file %1 cannot be read.").arg(path);
    return std::nullopt;
  }
  // At most 64 KiB of the file is read.
  const QByteArray bytes = file.read(1 << 16);
  QString text;
  // A UTF-16LE byte order mark, or a zero second byte, selects UTF-16 little-endian decoding, and
  // the mark is dropped first; other files decode in the local 8-bit encoding.
  if (bytes.startsWith("\xFF\xFE") || (bytes.size() > 1 && bytes[1] == 0)) {
    auto decode = QStringDecoder(QStringDecoder::Utf16LE);
    text = decode(bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes);
  } else {
    text = QString::fromLocal8Bit(bytes);
  }
  QString init;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
    const QString l = line.trimmed();
    // The last non-empty line that is neither a ";" comment nor a "[" section header is kept.
    if (!l.isEmpty() && !l.startsWith(u';') && !l.startsWith(u'[')) init = l;
  }
  return fromInitString(init, QFileInfo(path).absolutePath(), user, password,
                        QStringLiteral("The data link file %1").arg(path), error);
}

// A database held in a file: an Access file, a data link file, or an SQLite file.
std::optional<DatabaseTarget> databaseFile(const QString& path, const QString& user, const QString& password,
                                           QString* error) {
  // .mdb and .accdb files go to the Access reader, .udl files must exist and are read as data
  // links, and any other file is opened as SQLite.
  if (hasExtension(path, {"mdb", "accdb"})) return accessFile(path, user, password, error);
  if (hasExtension(path, {"udl"})) {
    if (!QFileInfo(path).isFile()) {
      *error = QStringLiteral("The data link file %1 does not exist.").arg(path);
      return std::nullopt;
    }
    return dataLink(path, user, password, error);
  }
  return sqliteFile(path, error);
}

}  // namespace

QString DatabaseTarget::key() const {
  // The password takes part only as a digest, so that the key may be used as a connection name.
  const QByteArray secret = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  // The fields are joined with the control character U+001F. Two targets that differ only in
  // password get different keys, while the password itself does not appear in the key.
  return QStringList{driver, databaseName, host, QString::number(port), user, options, QString::fromLatin1(secret)}.join(
      QChar(0x1F));
}

// Returns the first section whose name contains MDBTools, searching the files in odbcInstallFiles
// order; the result is empty when there is none.
QString accessDriverName() {
  for (const QString& path : odbcInstallFiles()) {
    if (!QFileInfo::exists(path)) continue;
    const cv::IniFile ini(path);
    for (const QString& section : ini.sections())
      if (section.contains(QLatin1String("MDBTools"), Qt::CaseInsensitive)) return section;
  }
  return {};
}

namespace {

std::optional<DatabaseTarget> resolve(const QString& text, const QString& user, const QString& password,
                                      QString* error, const QString& baseFolder) {
  const QString name = text.trimmed();
  if (name.isEmpty()) {
    *error = QStringLiteral("No database is named.");
    return std::nullopt;
  }
  // The forms are checked in this order: URL, PG:, FILE NAME=, any string with a Provider key,
  // ODBC:, and finally a bare name.
  if (name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
      name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
    return fromUrl(name, user, password);
  if (name.startsWith(QLatin1String("PG:"), Qt::CaseInsensitive)) {
    const auto pairs = conninfoPairs(name.mid(3));
    return postgres(pairs.value(QStringLiteral("dbname")), pairs.value(QStringLiteral("host")),
                    pairs.value(QStringLiteral("port"), QStringLiteral("-1")).toInt(),
                    user.isEmpty() ? pairs.value(QStringLiteral("user")) : user,
                    password.isEmpty() ? pairs.value(QStringLiteral("password")) : password);
  }
  // Connection strings of data link dialogs: "FILE NAME=" and a data link file (a file, whatever
  // its name holds), or the provider's own initialisation string.
  if (name.startsWith(QLatin1String("FILE NAME="), Qt::CaseInsensitive))
    return databaseFile(filePath(name.mid(10), baseFolder), user, password, error);
  // semicolonPairs lower-cases its keys, so "Provider" in any case matches.
  if (semicolonPairs(name).contains(QStringLiteral("provider")))
    return fromInitString(name, baseFolder, user, password, QStringLiteral("The connection string"), error);
  if (name.startsWith(QLatin1String("ODBC:"), Qt::CaseInsensitive)) {
    QString connection = name.mid(5).trimmed();
    // A value without "=" is a DSN name, so "ODBC:maps" becomes DSN=maps; the description masks
    // any password with withoutPasswords.
    if (!connection.contains(u'=')) connection = QStringLiteral("DSN=") + connection;
    return odbc(connection, user, password,
                QStringLiteral("the ODBC data source %1").arg(cv::withoutPasswords(name.mid(5).trimmed())));
  }
  // A name with a slash, a backslash or a file suffix is taken as a file: "maps" becomes DSN=maps,
  // while "maps.db" is a file.
  const bool looksLikeFile = name.contains(u'/') || name.contains(u'\\') || !QFileInfo(name).suffix().isEmpty();
  if (!looksLikeFile)
    return odbc(QStringLiteral("DSN=") + name, user, password, QStringLiteral("the ODBC data source %1").arg(name));
  return databaseFile(filePath(name, baseFolder), user, password, error);
}

}  // namespace

std::optional<DatabaseTarget> resolveDatabase(const QString& text, const QString& user, const QString& password,
                                              QString* error, const QString& baseFolder, bool* refused) {
  // A null error pointer is redirected to a local string, so the helpers can always write to it.
  QString ignored;
  if (!error) error = &ignored;
  if (refused) *refused = false;
  std::optional<DatabaseTarget> target = resolve(text, user, password, error, baseFolder);
  // Whatever way the text led to an ODBC connection string (as written, through a data link or
  // an Access file's name), the string is checked as the driver manager will read it.
  if (target && target->driver == QLatin1String("QODBC")) {
    if (const QString why = odbcRefusal(target->databaseName); !why.isEmpty()) {
      *error = why;
      // refused tells the caller that this failure came from the driver check rather than from
      // resolving the text.
      if (refused) *refused = true;
      return std::nullopt;
    }
  }
  return target;
}

std::optional<QSqlDatabase> openDatabase(const DatabaseTarget& target, QString* error) {
  QString ignored;
  if (!error) error = &ignored;
  if (!QSqlDatabase::isDriverAvailable(target.driver)) {
    *error = QStringLiteral("The database driver %1 for %2 is not installed.").arg(target.driver, target.description);
    return std::nullopt;
  }
  // One connection per thread and database: Qt SQL connections belong to the thread that made them.
  const QString name = QStringLiteral("cartoveris-renderer-%1-%2")
                           .arg(quintptr(QThread::currentThreadId()))
                           .arg(QString::fromLatin1(QCryptographicHash::hash(target.key().toUtf8(),
                                                                             QCryptographicHash::Sha1)
                                                        .toHex()));
  // An open connection of this thread for the same target is returned as it is.
  if (QSqlDatabase::contains(name)) {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) return db;
  }
  // A closed connection keeps its name and is set up again instead of being added a second time.
  QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                 : QSqlDatabase::addDatabase(target.driver, name);
  db.setDatabaseName(target.databaseName);
  db.setHostName(target.host);
  db.setPort(target.port);
  db.setUserName(target.user);
  db.setPassword(target.password);
  db.setConnectOptions(target.options);
  if (!db.open()) {
    // A driver may quote the connection string it was given: its password item is left out.
    *error = QStringLiteral("Cannot open %1: %2")
                 .arg(target.description, cv::withoutPasswords(db.lastError().text().trimmed()));
    db.close();
    return std::nullopt;
  }
  return db;
}

// Trailing semicolons and whitespace are stripped, and any semicolon left, even inside a string
// literal, counts as a second statement. "select 1;;" passes, while "select ';'" does not.
bool isOneStatement(const QString& sql) {
  QString text = sql.trimmed();
  while (text.endsWith(u';')) text = text.chopped(1).trimmed();
  return !text.contains(u';');
}

// The query is bound to db_ from the start; forwardOnly is applied again before each statement.
ReadOnlyQuery::ReadOnlyQuery(const QSqlDatabase& db, bool forwardOnly)
    : db_(db), query_(db), forwardOnly_(forwardOnly) {}

// Destruction finishes the last statement, releasing its results and rolling back any open
// transaction.
ReadOnlyQuery::~ReadOnlyQuery() { finish(); }

void ReadOnlyQuery::finish() {
  // Assigning a fresh query releases the previous result set before any rollback.
  query_ = QSqlQuery(db_);
  // The rollback ends the read-only transaction that exec opened on PostgreSQL.
  if (inTransaction_) db_.rollback();
  inTransaction_ = false;
}

bool ReadOnlyQuery::exec(const QString& sql, const QVariantList& values) {
  // Each exec first finishes the previous statement, so one ReadOnlyQuery holds at most one result
  // at a time.
  finish();
  error_.clear();
  refused_ = !isOneStatement(sql);
  if (refused_) {
    error_ = QStringLiteral("The statement holds more than one (a \";\" before its end); a related table is read "
                            "with one statement only.");
    return false;
  }
  // On PostgreSQL the statement runs inside a transaction set READ ONLY, which stays open until
  // finish rolls it back; other drivers get no transaction here and keep the options their targets
  // set.
  if (db_.driverName() == QLatin1String("QPSQL")) {
    if (!db_.transaction()) {
      error_ = db_.lastError().text().trimmed();
      return false;
    }
    inTransaction_ = true;
    QSqlQuery readOnly(db_);
    if (!readOnly.exec(QStringLiteral("SET TRANSACTION READ ONLY"))) {
      error_ = readOnly.lastError().text().trimmed();
      // inTransaction_ is already set, so a failure here still rolls back at the next finish.
      return false;
    }
  }
  query_.setForwardOnly(forwardOnly_);
  bool ran;
  if (values.isEmpty()) {
    ran = query_.exec(sql);
  } else {
    // When values are given, the statement is prepared and the values bound by position; a failed
    // prepare skips both binding and execution.
    ran = query_.prepare(sql);
    for (qsizetype i = 0; ran && i < values.size(); ++i) query_.addBindValue(values[i]);
    ran = ran && query_.exec();
  }
  // Errors are kept trimmed for the caller to read, and refused_ stays false for these failures.
  if (!ran) error_ = query_.lastError().text().trimmed();
  return ran;
}

}  // namespace cv::sym
