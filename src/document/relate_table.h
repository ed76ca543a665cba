#pragma once
// The table a relate joins to a theme, opened through Qt SQL: the database the relate names
// (an SQLite file, PostgreSQL, an ODBC source; see symbology/database_link.h for the forms of
// its text), the table or command, and the row whose key field equals a feature's key. Keys are
// always bound, identifiers quoted, and database files are opened read-only, so a relate never
// changes the data it reads. Looked-up rows are kept, so a table view that repaints asks the
// database nothing again.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "symbology/database_link.h"

struct TRelate;

class TRelateTable {
public:
  // The relate's table, checked to exist and to hold the relate's table field. Null with error
  // set (without the password) when the database, table or field is missing.
  static std::unique_ptr<TRelateTable> Open(const TRelate& relate, QString& error);

  // The table's fields other than its key field, in table order.
  const QStringList& Fields() const { return fields_; }
  // The same as columns of the theme show them: "table.field".
  QStringList QualifiedFields() const;
  // Whether field (an index into Fields) holds numbers, and whole numbers.
  bool IsNumeric(int field) const;
  bool IsInteger(int field) const;
  const QString& ThemeField() const { return themeField_; }

  // The values (one per field) of the first row whose key equals key; an empty list when no row
  // does or the key is null. False with error set when the database refuses the look-up.
  bool Lookup(const QVariant& key, QVariantList& values, QString& error) const;

private:
  TRelateTable() = default;

  cv::sym::DatabaseTarget target_;
  QString from_;        // the quoted table, or the command as a derived table
  QString keyField_;
  QString themeField_;
  QString label_;       // the table's name in column titles and messages
  QStringList fields_;
  QList<int> types_;  // the fields' value types (QMetaType ids)
  mutable QHash<QString, QVariantList> rows_;  // looked-up rows by key text
};

// The related tables of a theme: every relate that opens, and the values of one feature's rows,
// table after table (nulls where no row matches).
struct TRelatedColumns {
  std::vector<std::unique_ptr<TRelateTable>> Tables;
  QStringList Errors;  // one line per relate that could not be opened or read

  // Opens every relate of the list; those that fail are left out and their error kept.
  template <class Relates>
  void Open(const Relates& relates) {
    for (const auto& relate : relates) {
      QString error;
      if (auto table = TRelateTable::Open(*relate, error)) Tables.push_back(std::move(table));
      else Errors << error;
    }
  }
  // The related values of the feature whose theme fields are read by themeValue.
  template <class ThemeValue>
  QVariantList Values(const ThemeValue& themeValue) {
    QVariantList out;
    for (const auto& table : Tables) {
      QVariantList row;
      QString error;
      if (!table->Lookup(themeValue(table->ThemeField()), row, error) && !Errors.contains(error)) Errors << error;
      for (int i = 0; i < table->Fields().size(); ++i) out << row.value(i);
    }
    return out;
  }
};
