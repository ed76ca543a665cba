#include "document/relate_table.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "document/theme_parts.h"
#include "symbology/related_table.h"

namespace {

constexpr int kCommandText = 1;  // a data source relate whose command is a statement

// The value bound for a feature's key: integral numbers as integers, so that a key read as a real
// number ("12.0" from a numeric column) finds the integer 12 of the table.
QVariant boundKey(const QVariant& key) {
  if (key.typeId() == QMetaType::Double) {
    const double d = key.toDouble();
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) return qint64(d);
  }
  return key;
}

}  // namespace

std::unique_ptr<TRelateTable> TRelateTable::Open(const TRelate& relate, QString& error) {
  const bool command = relate.Kind == 1;
  const QString source = (command && !relate.CommandText.isEmpty() ? relate.CommandText : relate.Table).trimmed();
  if (source.isEmpty() || relate.TableField.isEmpty() || relate.ThemeField.isEmpty()) {
    error = QStringLiteral("The relate names no table, table field or theme field.");
    return nullptr;
  }
  QString databaseError;
  const auto target = cv::sym::resolveDatabase(relate.Database, relate.User, relate.Password, &databaseError);
  if (!target) {
    error = cv::sym::withoutPassword(databaseError, relate.Password);
    return nullptr;
  }
  std::optional<QSqlDatabase> db = cv::sym::openDatabase(*target, &databaseError);
  if (!db) {
    error = databaseError;
    return nullptr;
  }
  std::unique_ptr<TRelateTable> table(new TRelateTable);
  table->target_ = *target;
  table->keyField_ = relate.TableField;
  table->themeField_ = relate.ThemeField;
  const bool statement = command && relate.CommandType == kCommandText;
  table->from_ = statement ? u'(' + source + QStringLiteral(") cv_related") : cv::sym::quotedIdentifier(source, true);
  table->label_ = statement ? QStringLiteral("related") : source.split(u'.').last();

  // The table's columns, read from a statement that returns no row.
  QSqlQuery q(*db);
  if (!q.exec(QStringLiteral("SELECT * FROM ") + table->from_ + QStringLiteral(" WHERE 1=0"))) {
    error = cv::sym::withoutPassword(QStringLiteral("The table %1 cannot be read from %2: %3")
                                         .arg(source, target->description, q.lastError().text().trimmed()),
                                     relate.Password);
    return nullptr;
  }
  const QSqlRecord record = q.record();
  if (record.indexOf(relate.TableField) < 0) {
    error = QStringLiteral("The table %1 of %2 has no field %3.").arg(source, target->description, relate.TableField);
    return nullptr;
  }
  for (int i = 0; i < record.count(); ++i) {
    if (record.fieldName(i).compare(relate.TableField, Qt::CaseInsensitive) == 0) continue;
    table->fields_ << record.fieldName(i);
    table->types_ << record.field(i).metaType().id();
  }
  return table;
}

bool TRelateTable::IsInteger(int field) const {
  const int type = types_.value(field);
  return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
}

bool TRelateTable::IsNumeric(int field) const { return IsInteger(field) || types_.value(field) == QMetaType::Double; }

QStringList TRelateTable::QualifiedFields() const {
  QStringList names;
  for (const QString& field : fields_) names << label_ + u'.' + field;
  return names;
}

bool TRelateTable::Lookup(const QVariant& key, QVariantList& values, QString& error) const {
  values.clear();
  if (!key.isValid() || key.isNull()) return true;
  const QVariant bound = boundKey(key);
  const QString text = bound.toString();
  if (const auto kept = rows_.constFind(text); kept != rows_.constEnd()) {
    values = *kept;
    return true;
  }
  std::optional<QSqlDatabase> db = cv::sym::openDatabase(target_, &error);
  if (!db) return false;
  QSqlQuery q(*db);
  q.setForwardOnly(true);
  QStringList columns;
  for (const QString& field : fields_) columns << cv::sym::quotedIdentifier(field);
  const auto failed = [&] {
    error = cv::sym::withoutPassword(
        QStringLiteral("The look-up in %1 failed: %2").arg(target_.description, q.lastError().text().trimmed()),
        target_.password);
    return false;
  };
  if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                     .arg(columns.isEmpty() ? QStringLiteral("1") : columns.join(u','), from_,
                          cv::sym::quotedIdentifier(keyField_))))
    return failed();
  q.addBindValue(bound);
  if (!q.exec()) return failed();
  if (q.next())
    for (int i = 0; i < fields_.size(); ++i) values << q.value(i);
  rows_.insert(text, values);
  return true;
}
