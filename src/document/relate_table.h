#pragma once
// The table a relate joins to a theme: the database the relate names (an SQLite file,
// PostgreSQL, an ODBC source, an Access file; see symbology/database_link.h for the forms of its
// text), a folder of dBASE or Paradox tables (see relate_database.h), the table or command, and
// the rows whose key field equals the features' keys. Keys are always bound, identifiers quoted,
// and database files are opened read-only, so a relate never changes the data it reads. Rows are
// asked for a batch of keys at once and kept, misses too, so a table view that repaints or a map
// that redraws asks the database nothing again. Tables without a database engine (dBASE,
// Paradox, and Access files, whose driver binds nothing) are read whole when opened.
//
// The table is the related table of the theme's map layer (cv::mc::LayerRelate): its rows are read
// from the drawing thread as well as the user's, so every look-up is safe from any thread.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "component/layer_relate.h"
#include "document/query_expression.h"
#include "symbology/database_link.h"

struct TRelate;
namespace cv::mc {
class RecordSet;
}
struct TTableContents;

// How relates report a table that cannot be opened, and one without rows.
QString RelateTableNotOpenedMessage();
QString RelateTableEmptyMessage();

class TRelateTable : public cv::mc::LayerRelate {
public:
  // The relate's table, checked to exist and to hold the relate's table field. Null with error
  // set (without the password) when the database, table or field is missing. empty (when given)
  // tells whether the table has no row; refused (when given), whether the relate was refused for
  // asking what a relate may not do (see cv::sym::resolveDatabase and cv::sym::ReadOnlyQuery).
  static std::shared_ptr<TRelateTable> Open(const TRelate& relate, QString& error, bool* empty = nullptr,
                                            bool* refused = nullptr);
  // Every field of the table a relate names (its table and theme fields need not be given), as the
  // relate dialog offers them. False with error set when the table cannot be opened; empty tells
  // whether it has no row.
  static bool ReadFields(const TRelate& relate, QList<cv::mc::FieldInfo>& fields, bool& empty, QString& error);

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
  // The keys of the rows whose field passes condition, each once. False with error set when the
  // condition names no field of the table or the database refuses it.
  bool MatchingKeys(const TRelatedCondition& condition, QVariantList& keys, QString& error) const;
  // Forgets the rows read so far: they are read again when next asked for.
  void Forget();

  // The related table of a map layer.
  QString tableName() const override { return label_; }
  QString themeField() const override { return themeField_; }
  QString tableField() const override { return keyField_; }
  cv::mc::FieldType tableFieldType() const override { return keyType_; }
  QList<cv::mc::FieldInfo> fields() const override { return fieldInfos_; }
  bool rows(const QVariantList& keys, std::vector<QVariantList>& out, QString* error) const override;

private:
  TRelateTable() = default;
  // keyed: the relate's table field is looked for and set apart from the other fields.
  static std::shared_ptr<TRelateTable> OpenTable(const TRelate& relate, bool keyed, QString& error, bool* empty,
                                                 bool* refused = nullptr);
  bool openSql(const TRelate& relate, const QString& database, const QString& source, bool statement,
               const QString& tableField, QString& error, bool* empty, bool* refused);
  bool takeContents(TTableContents& contents, const QString& tableField, QString& error);
  // The fields apart from the key field (all of them when key is -1).
  void takeFields(const QList<cv::mc::FieldInfo>& fields, int key);
  // Reads the rows of keys (key texts, with the values to bind) that are not kept yet.
  bool readRows(const QStringList& texts, const QVariantList& bound, QString& error) const;
  bool matchingKeysSql(const TRelatedCondition& condition, int field, QVariantList& keys, QString& error) const;

  cv::sym::DatabaseTarget target_;
  QString from_;        // the quoted table, or the command as a derived table
  QString keyField_;
  cv::mc::FieldType keyType_ = cv::mc::fieldUnknown;
  QString themeField_;
  QString label_;       // the table's name in column titles and messages
  QStringList fields_;
  QList<cv::mc::FieldInfo> fieldInfos_;
  // Tables read whole: every row, with its key, and the first row of each key text.
  bool whole_ = false;
  std::vector<QVariant> wholeKeys_;
  std::vector<QVariantList> wholeRows_;

  mutable std::mutex mutex_;                   // guards rows_
  mutable QHash<QString, QVariantList> rows_;  // rows read by key text; empty where none matched
};

// The text of a field of the feature the record set stands on: one of its own fields, or a
// related field ("table.field") read through the theme's relates as the attribute window reads
// it. None when the feature has no such field, no value in it, or no related row.
std::optional<QString> FeatureFieldText(const cv::mc::RecordSet& records,
                                        const std::vector<std::unique_ptr<TRelate>>& relates, const QString& field);

// The related tables of a theme: every relate that is open, and the values of one feature's rows,
// table after table (nulls where no row matches).
struct TRelatedColumns {
  std::vector<std::shared_ptr<TRelateTable>> Tables;
  QStringList Errors;  // one line per relate that could not be opened or read

  // The table of every relate of the list (opened when the relate holds none); those that fail
  // are left out and their error kept.
  template <class Relates>
  void Open(const Relates& relates) {
    for (const auto& relate : relates) {
      QString error;
      if (auto table = OpenedTable(*relate, error)) Tables.push_back(std::move(table));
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
  // The related values of a record set's current feature. A dotted theme field
  // ("OWNER.PARCELS.PIN") also names the feature's field of its last part.
  QVariantList ValuesOfRecord(const cv::mc::RecordSet& records);
  // Every related field's name ("table.field"), in the order of the values.
  QStringList QualifiedFields() const;

  static std::shared_ptr<TRelateTable> OpenedTable(const TRelate& relate, QString& error);
};
