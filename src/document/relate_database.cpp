/*
 * Holds one table, kTypes, that maps each relate database type, indexed by TRelateDatabaseType, to
 * its caption, its database-string prefix and the reader kind that handles it. Helpers build the
 * database string and the table name the dialog stores. RelateSourceOf works the other way: from a
 * stored relate's type text and database string, it decides which reader applies and what folder
 * or database text it reads.
 */
#include "document/relate_database.h"

#include <QFileInfo>

#include "common/paths.h"
#include "component/data_connection.h"
#include "document/theme_parts.h"

namespace {

struct TypeEntry {
  const char* name;
  const char* prefix;  // of the database string; null when the box is given as typed
  TRelateSource::Kind kind;
};

// In the order of TRelateDatabaseType.
const TypeEntry kTypes[] = {
    {"SDE/ArcSDE Database", nullptr, TRelateSource::sourceSql},
    {"ODBC Database", nullptr, TRelateSource::sourceSql},
    {"MS Access Database", nullptr, TRelateSource::sourceSql},
    {"INFO Database", nullptr, TRelateSource::sourceUnsupported},
    {"Paradox 3.X", "Paradox 3.X;DATABASE=", TRelateSource::sourceParadox},
    {"Paradox 4.X", "Paradox 4.X;DATABASE=", TRelateSource::sourceParadox},
    {"Paradox 5.X", "Paradox 5.X;DATABASE=", TRelateSource::sourceParadox},
    {"dBASE III", "dBASE III;DATABASE=", TRelateSource::sourceDBase},
    {"dBASE IV", "dBASE IV;DATABASE=", TRelateSource::sourceDBase},
    {"dBASE 5.0", "dBASE 5.0;DATABASE=", TRelateSource::sourceDBase},
    {"ADO Database", nullptr, TRelateSource::sourceSql},
    {" ", nullptr, TRelateSource::sourceSql}};
// Every lookup by type index is checked against this count.
constexpr int kTypeCount = int(std::size(kTypes));

bool validType(int type) { return type >= 0 && type < kTypeCount; }

// The type a database-type text names (case and surrounding blanks ignored); -1 for none.
int typeNamed(const QString& text) {
  // The blank caption " " trims to empty, so an empty or all-blank text matches relateBlank.
  // RelateSourceOf never sends such a text here.
  const QString wanted = text.trimmed();
  for (int i = 0; i < kTypeCount; ++i)
    if (QString::fromLatin1(kTypes[i].name).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

const QStringList& RelateDatabaseTypeNames() {
  // The list is built once, on the first call, and shared afterwards.
  static const QStringList names = [] {
    QStringList list;
    for (const TypeEntry& t : kTypes) list << QString::fromLatin1(t.name);
    return list;
  }();
  return names;
}

QString RelateDatabasePrefix(int type) {
  // A type out of range, or one whose entry has a null prefix, gives an empty string.
  return validType(type) && kTypes[type].prefix ? QString::fromLatin1(kTypes[type].prefix) : QString();
}

// Only the dBASE and Paradox entries carry a prefix, so only they count as file tables.
bool IsFileTableType(int type) { return !RelateDatabasePrefix(type).isEmpty(); }

// For example, dBASE IV with "C:/data" gives "dBASE IV;DATABASE=C:/data". A type without a prefix
// gives the box text unchanged.
QString RelateDatabaseString(int type, const QString& databaseBox) { return RelateDatabasePrefix(type) + databaseBox; }

QString RelateTableName(int type, const QString& tableBox) {
  if (type == relateBlank) return {};
  if (!IsFileTableType(type)) return tableBox;
  // The table's file name is reduced to its part before the last dot and upper-cased. For example,
  // "roads.dbf" gives "ROADS" and "a.b.dbf" gives "A.B".
  return QFileInfo(cv::normalizeSeparators(tableBox.trimmed())).completeBaseName().toUpper();
}

TRelateSource RelateSourceOf(const TRelate& relate) {
  TRelateSource source;
  // An empty type text leaves type at -1, so a recognised prefix or the default sourceSql decides
  // the kind.
  int type = relate.DatabaseType.trimmed().isEmpty() ? -1 : typeNamed(relate.DatabaseType);
  if (!relate.DatabaseType.trimmed().isEmpty() && type < 0) {
    source.kind = TRelateSource::sourceUnsupported;
    source.error = QStringLiteral("The database type \"%1\" is not one this system reads.").arg(relate.DatabaseType);
    return source;
  }
  // A prefixed database string names its type itself.
  QString folder = relate.Database;
  for (int i = 0; i < kTypeCount; ++i) {
    const QString prefix = RelateDatabasePrefix(i);
    // Only the text up to the prefix's first ';' is matched, case-insensitively. For example,
    // "dbase iv;database=x" matches "dBASE IV;". An explicitly named type still wins over the
    // prefix.
    if (prefix.isEmpty() || !relate.Database.startsWith(prefix.section(u';', 0, 0) + u';', Qt::CaseInsensitive)) continue;
    if (type < 0) type = i;
    const int at = int(relate.Database.indexOf(QLatin1String("DATABASE="), 0, Qt::CaseInsensitive));
    // The 9 is the length of "DATABASE=". The folder runs from there to the next ';', or is empty
    // when the key is absent. Without a matching prefix, the whole database text stays the folder.
    folder = at < 0 ? QString() : relate.Database.mid(at + 9).section(u';', 0, 0);
    break;
  }
  if (type >= 0) source.kind = kTypes[type].kind;
  // Only the INFO entry has this kind in kTypes, which is why the message speaks of INFO.
  if (source.kind == TRelateSource::sourceUnsupported) {
    source.error = QStringLiteral("INFO tables cannot be read on this system; relate a dBASE copy of the table.");
    return source;
  }
  if (source.kind != TRelateSource::sourceSql) {
    source.folder = cv::resolvePath(cv::normalizeSeparators(folder.trimmed()));
    return source;
  }
  // A server, or the SDE type, means a PostgreSQL connection. Texts already in connection form are
  // kept, and others are built from the database and server with the remaining arguments empty.
  if (!relate.Server.trimmed().isEmpty() || type == relateSDE) {
    // The PostgreSQL connection of the spatial database themes; a connection string stays as it is.
    if (relate.Database.startsWith(QLatin1String("PG:"), Qt::CaseInsensitive) ||
        relate.Database.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)) {
      source.database = relate.Database;
    } else {
      source.database = cv::mc::DataConnection::postgisConnectionString(relate.Database, relate.Server, {}, {});
    }
    return source;
  }
  const QString path = cv::resolvePath(cv::normalizeSeparators(relate.Database.trimmed()));
  // A SQL type given a directory is refused, since folders are read only by the file-table
  // readers.
  if (!relate.Database.trimmed().isEmpty() && QFileInfo(path).isDir()) {
    source.kind = TRelateSource::sourceUnsupported;
    source.error = QStringLiteral("%1 is a folder: the tables of a folder are related as dBASE or Paradox tables.")
                       .arg(relate.Database);
    return source;
  }
  source.database = relate.Database;
  return source;
}
