#pragma once
// The kinds of database a relate reaches and how its texts name them. The relate dialog offers
// the types in this order; a dBASE or Paradox type puts its prefix before the folder of the table
// ("dBASE IV;DATABASE=" + folder) and names the table by its file name without extension, in
// upper case. Reading then works from the database string alone: dBASE tables are read through
// OGR, Paradox tables through pxlib, every other database through Qt SQL (a spatial database
// relate through the PostgreSQL connection of its server).

#include <QString>
#include <QStringList>

struct TRelate;

enum TRelateDatabaseType {
  relateSDE,
  relateODBC,
  relateAccess,
  relateINFO,
  relateParadox3,
  relateParadox4,
  relateParadox5,
  relateDBase3,
  relateDBase4,
  relateDBase5,
  relateADO,
  relateBlank
};

// The captions of the types, in the order above.
const QStringList& RelateDatabaseTypeNames();
// The prefix of a dBASE or Paradox type ("dBASE IV;DATABASE="); empty for the others.
QString RelateDatabasePrefix(int type);
bool IsFileTableType(int type);  // Paradox and dBASE

// The database string and the table name given to the table object for a type and the texts of
// the dialog's boxes.
QString RelateDatabaseString(int type, const QString& databaseBox);
QString RelateTableName(int type, const QString& tableBox);

// Where and how a relate's table is read.
struct TRelateSource {
  enum Kind { sourceSql, sourceDBase, sourceParadox, sourceUnsupported };
  Kind kind = sourceSql;
  QString folder;    // dBASE and Paradox: the folder of the table files
  QString database;  // Qt SQL: the database text (see symbology/database_link.h)
  QString error;     // unsupported: why
};
TRelateSource RelateSourceOf(const TRelate& relate);
