#pragma once
// Adds fields to and removes fields from an attribute table through OGR: a dBASE table (a
// shapefile's ".dbf") or a layer of another source (a PostGIS table). Names go to OGR as names,
// never as SQL text. A dBASE table is changed in a copy beside it that then replaces it, so a
// failure leaves the table as it was; a database table changes in one transaction.

#include <QString>
#include <QStringList>

// Where the table is: a dBASE file, or an OGR source and the name of its layer.
struct TAttributeTable {
  QString dbaseFile;
  QString source;
  QString layerName;
};

// The kinds of field a script may add: whole numbers, numbers of 19 digits with 8 decimals,
// dates, logical values and texts of a given width.
enum class TNewFieldKind { Integer, Double, Date, Boolean, Text };

// False, with *error set, when the table cannot be opened for writing, already has the field, or
// the source refuses the change (a text width of less than 1 among them).
bool AddTableField(const TAttributeTable& table, const QString& field, TNewFieldKind kind, int width,
                   QString* error);
// Removes every listed field, or none: false with *error set when one is missing or the change fails.
bool DropTableFields(const TAttributeTable& table, const QStringList& fields, QString* error);
