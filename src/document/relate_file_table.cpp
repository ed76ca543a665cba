/*
 * Reads a whole dBASE or Paradox table into a TTableContents: its field list plus one QVariantList
 * per record, with values in field order. dBASE tables go through cv::mc::Table. Paradox tables go
 * through TParadoxTable, whose field kinds are mapped to cv::mc field types, and binary fields are
 * dropped.
 */
#include "document/relate_file_table.h"

#include "common/paths.h"
#include "component/record_set.h"
#include "component/table.h"
#include "document/paradox_table.h"

bool ReadDBaseTable(const QString& folder, const QString& table, TTableContents& out, QString& error) {
  // The output is reset first, so a failed read leaves it empty.
  out = {};
  const std::shared_ptr<cv::mc::Table> source = cv::mc::Table::open(folder, table, &error);
  if (!source) return false;
  const std::unique_ptr<cv::mc::RecordSet> records = source->records();
  if (!records) {
    error = QStringLiteral("The table %1 in %2 cannot be read.").arg(table, folder);
    return false;
  }
  out.fields = source->fields();
  for (records->moveFirst(); !records->isEOF(); records->moveNext()) {
    QVariantList row;
    row.reserve(out.fields.size());
    // Values are fetched by field name in the order of fields, so row[i] belongs to fields[i].
    for (const cv::mc::FieldInfo& field : out.fields) row << records->value(field.name);
    out.rows.push_back(std::move(row));
  }
  return true;
}

namespace {

// Time values are kept as text, and dates and timestamps both become date fields. Binary maps to
// fieldUnknown, which the caller drops.
cv::mc::FieldType typeOf(TParadoxTable::FieldKind kind) {
  switch (kind) {
    case TParadoxTable::fieldInteger: return cv::mc::fieldInteger;
    case TParadoxTable::fieldReal: return cv::mc::fieldDouble;
    case TParadoxTable::fieldLogical: return cv::mc::fieldBoolean;
    case TParadoxTable::fieldDate:
    case TParadoxTable::fieldTimestamp: return cv::mc::fieldDate;
    case TParadoxTable::fieldText:
    case TParadoxTable::fieldTime: return cv::mc::fieldString;
    case TParadoxTable::fieldBinary: break;
  }
  return cv::mc::fieldUnknown;
}

}  // namespace

bool ReadParadoxTable(const QString& folder, const QString& table, TTableContents& out, QString& error) {
  out = {};
  // ".db" is appended unless the name already ends in it, ignoring case.
  const QString name = table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? table : table + QStringLiteral(".db");
  TParadoxTable source(cv::resolvePath(cv::withTrailingSeparator(folder) + name));
  if (!source.IsOpen()) {
    error = source.Error();
    return false;
  }
  // Binary fields hold nothing a relate can show.
  std::vector<int> kept;
  // kept records the source column of each retained field, so rows line up with out.fields after
  // binary columns are skipped.
  for (int i = 0; i < source.Fields().size(); ++i) {
    const TParadoxTable::Field& field = source.Fields()[i];
    const cv::mc::FieldType type = typeOf(field.Kind);
    if (type == cv::mc::fieldUnknown) continue;
    out.fields << cv::mc::FieldInfo{field.Name, type, field.Length, 0};
    kept.push_back(i);
  }
  for (int r = 0; r < source.RecordCount(); ++r) {
    const QVector<QVariant> record = source.Record(r);
    // Empty records are skipped, so rows can number fewer than RecordCount.
    if (record.isEmpty()) continue;
    QVariantList row;
    row.reserve(qsizetype(kept.size()));
    // QVector::value returns a default QVariant for an index past the record's end, so a short
    // record yields invalid trailing values.
    for (int i : kept) row << record.value(i);
    out.rows.push_back(std::move(row));
  }
  return true;
}
