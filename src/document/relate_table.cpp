/*
 * Opens the table a relate names and answers key look-ups and condition searches against it.
 * OpenTable checks the relate and finds where its table lives through RelateSourceOf. A dBASE,
 * Paradox or Access table is read whole through takeContents. For any other SQL source, openSql
 * reads only the column list and keeps the target and FROM text for later queries. Look-ups go
 * through rows, which serves kept rows from rows_ under mutex_ and sends the rest to readRows in
 * batches, while MatchingKeys filters rows in memory with passes or builds a WHERE clause in
 * matchingKeysSql. The helpers boundKey and keyText give the value bound for a key and the text
 * rows_ is keyed by, so both paths agree on which keys are equal.
 */
#include "document/relate_table.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <optional>

#include "component/record_set.h"
#include "component/value_map_renderer.h"
#include "document/relate_database.h"
#include "document/relate_file_table.h"
#include "document/theme_parts.h"
#include "symbology/related_table.h"

namespace {

// Command types of a data source relate.
constexpr int kCommandUnknown = 0;
// OpenTable compares relate.CommandType with these; any other type leaves the source taken as a
// table name, unless it is kCommandUnknown and reads as a statement.
constexpr int kCommandText = 1;
constexpr int kStoredProcedure = 4;
constexpr int kCommandFile = 5;

// readRows splits the missing keys into IN lists of this many: 450 keys make queries of 200, 200
// and 50.
constexpr int kKeysPerQuery = 200;  // bound values in one IN list

// The value bound for a feature's key: integral numbers as integers, so that a key read as a real
// number ("12.0" from a numeric column) finds the integer 12 of the table.
QVariant boundKey(const QVariant& key) {
  // Only a double is converted: 12.0 becomes the integer 12, while 12.5, infinities, NaN and
  // magnitudes of 1e15 or more stay doubles, well inside the range of qint64.
  if (key.typeId() == QMetaType::Double) {
    const double d = key.toDouble();
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) return qint64(d);
  }
  return key;
}

// The text a key is matched by: integral numbers without decimals, texts without surrounding
// blanks; empty for a null key, which matches nothing.
QString keyText(const QVariant& key) {
  // The empty text marks a missing key: rows, takeContents, MatchingKeys and matchingKeysSql all
  // skip it, so a null key never enters rows_ or a query.
  if (!key.isValid() || key.isNull()) return {};
  const QVariant bound = boundKey(key);
  // Numbers go through boundKey first, so 12.0 from one column and 12 from another both give "12";
  // only strings are trimmed, so "A " and "A" are one key.
  return bound.typeId() == QMetaType::QString ? bound.toString().trimmed() : bound.toString();
}

// Maps the Qt metatype id of a column to the field type the table offers; every type not listed,
// unknown ones included, counts as text.
cv::mc::FieldType fieldTypeOf(int metaType) {
  switch (metaType) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return cv::mc::fieldInteger;
    case QMetaType::Double:
    case QMetaType::Float: return cv::mc::fieldDouble;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return cv::mc::fieldDate;
    case QMetaType::Bool: return cv::mc::fieldBoolean;
    default: return cv::mc::fieldString;
  }
}

// True when the command starts, after blanks, with SELECT or WITH in any case; the word boundary
// keeps a table named SELECTED_ROWS from counting as a statement.
bool isStatement(const QString& command) {
  static const QRegularExpression statement(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  return statement.match(command).hasMatch();
}

// Turns a LIKE pattern into an anchored, case-insensitive expression: % becomes any run and _ any
// one character, and everything else is escaped, so "AB%" matches "abc" and "a.b" matches only
// itself; % also spans line breaks.
QRegularExpression likePattern(const QString& pattern) {
  QString expression = QStringLiteral("^");
  for (const QChar c : pattern)
    expression += c == u'%' ? QStringLiteral(".*") : c == u'_' ? QStringLiteral(".") : QRegularExpression::escape(c);
  return QRegularExpression(expression + u'$', QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
}

// How a value compares with a value of a condition: as numbers when the condition's is one,
// otherwise as texts. Nothing when a number is wanted and the value is none.
std::optional<int> compared(const QVariant& value, const QVariant& with) {
  // The type of the condition's value chooses the comparison; a table value that does not convert
  // to a number, such as "n/a" against 5.0, gives nothing, which leaves the test false in passes.
  if (with.typeId() == QMetaType::Double) {
    bool ok = false;
    const double a = value.toDouble(&ok), b = with.toDouble();
    if (!ok) return std::nullopt;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  // Texts compare with case, by code units, unlike the LIKE test.
  const int c = QString::compare(value.toString(), with.toString());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Whether a value of the table passes a condition, as the database would decide it; like is the
// condition's LIKE pattern, made once for all the rows.
bool passes(const QVariant& value, const TRelatedCondition& c, const QRegularExpression& like) {
  const bool null = !value.isValid() || value.isNull();
  // IsNull is decided here with its negation; every other test returns false for a null before
  // negation is applied, so NOT LIKE or NOT IN also fail on a null.
  if (c.test == TRelatedCondition::IsNull) return null != c.negated;
  if (null) return false;
  // order(i) compares with the i-th value of the condition; a value the condition lacks is an
  // invalid QVariant and is compared as text.
  auto order = [&](int i) { return compared(value, c.values.value(i)); };
  bool result = false;
  switch (c.test) {
    case TRelatedCondition::Equal: result = order(0) == 0; break;
    // NotEqual, LessOrEqual and GreaterOrEqual check that a comparison was made before reading it;
    // Equal, Less and Greater compare the optional with a number directly, which is false when it
    // is empty.
    case TRelatedCondition::NotEqual: result = order(0).has_value() && *order(0) != 0; break;
    case TRelatedCondition::Less: result = order(0) == -1; break;
    case TRelatedCondition::Greater: result = order(0) == 1; break;
    case TRelatedCondition::LessOrEqual: result = order(0).has_value() && *order(0) <= 0; break;
    case TRelatedCondition::GreaterOrEqual: result = order(0).has_value() && *order(0) >= 0; break;
    case TRelatedCondition::Like: result = like.match(value.toString()).hasMatch(); break;
    case TRelatedCondition::Between: {
      const auto low = order(0), high = order(1);
      // Between returns false outright when either bound cannot be compared, without the negation;
      // with bounds 10 and 20 a value of 15 gives 1 and -1, and so passes.
      if (!low || !high) return false;
      result = *low >= 0 && *high <= 0;
      break;
    }
    case TRelatedCondition::In:
      // Stops at the first value that compares equal.
      for (int i = 0; i < c.values.size() && !result; ++i) result = order(i) == 0;
      break;
    case TRelatedCondition::IsNull: break;
  }
  // Negation flips the outcome of every test that gets this far.
  return result != c.negated;
}

}  // namespace

QString RelateTableNotOpenedMessage() { return QStringLiteral("Unable to connect to the specified\rdatabase table."); }

QString RelateTableEmptyMessage() {
  return QStringLiteral("The recordset returned from the\rdatabase table is not valid.");
}

// Opens with the key field set apart, so a relate lacking its table or theme field is refused.
std::shared_ptr<TRelateTable> TRelateTable::Open(const TRelate& relate, QString& error, bool* empty, bool* refused) {
  return OpenTable(relate, true, error, empty, refused);
}

// Opens without a key, so every column is in fieldInfos_ and the relate need not name its fields
// yet; the table is released when this returns.
bool TRelateTable::ReadFields(const TRelate& relate, QList<cv::mc::FieldInfo>& fields, bool& empty, QString& error) {
  const std::shared_ptr<TRelateTable> table = OpenTable(relate, false, error, &empty);
  fields = table ? table->fieldInfos_ : QList<cv::mc::FieldInfo>();
  return bool(table);
}

std::shared_ptr<TRelateTable> TRelateTable::OpenTable(const TRelate& relate, bool keyed, QString& error, bool* empty,
                                                     bool* refused) {
  // The outputs are reset first, so every early return leaves them false.
  if (empty) *empty = false;
  if (refused) *refused = false;
  // With Kind 1 the command text is the source when there is one, otherwise the table name;
  // surrounding blanks are dropped either way.
  const bool command = relate.Kind == 1;
  const QString source = (command && !relate.CommandText.isEmpty() ? relate.CommandText : relate.Table).trimmed();
  if (source.isEmpty()) {
    error = QStringLiteral("The relate names no table.");
    return nullptr;
  }
  // Only a keyed open needs both fields; ReadFields opens unkeyed for a relate still being set up.
  if (keyed && (relate.TableField.isEmpty() || relate.ThemeField.isEmpty())) {
    error = QStringLiteral("The relate names no table field or theme field.");
    return nullptr;
  }
  // Stored procedures and saved record set files are refused before any database is touched.
  if (command && (relate.CommandType == kStoredProcedure || relate.CommandType == kCommandFile)) {
    error = QStringLiteral("The command %1 is a %2, which cannot be related here: relate a table, a query or a "
                           "statement.")
                .arg(source, relate.CommandType == kStoredProcedure ? QStringLiteral("stored procedure")
                                                                    : QStringLiteral("saved record set file"));
    return nullptr;
  }
  // The constructor is private, hence new rather than make_shared.
  std::shared_ptr<TRelateTable> table(new TRelateTable);
  table->themeField_ = relate.ThemeField;
  const TRelateSource where = RelateSourceOf(relate);
  if (where.kind == TRelateSource::sourceUnsupported) {
    error = where.error;
    return nullptr;
  }
  if (where.kind == TRelateSource::sourceSql) {
    // A command runs as a statement when its type says text, or when no type is known and it reads
    // as SELECT or WITH; any other source is taken as a table or query name.
    const bool statement =
        command && (relate.CommandType == kCommandText || (relate.CommandType == kCommandUnknown && isStatement(source)));
    if (!table->openSql(relate, where.database, source, statement, keyed ? relate.TableField : QString(), error, empty,
                        refused))
      return nullptr;
    return table;
  }
  // dBASE and Paradox folders have no engine, so their table is read whole here.
  TTableContents contents;
  const bool read = where.kind == TRelateSource::sourceDBase ? ReadDBaseTable(where.folder, source, contents, error)
                                                              : ReadParadoxTable(where.folder, source, contents, error);
  if (!read) return nullptr;
  // The label drops the folder and the last extension: "parcels.dbf" gives "parcels".
  table->label_ = QFileInfo(source).completeBaseName();
  if (!table->takeContents(contents, keyed ? relate.TableField : QString(), error)) return nullptr;
  // A whole table is empty when it has no row at all, keyed or not.
  if (empty) *empty = table->wholeRows_.empty();
  return table;
}

bool TRelateTable::openSql(const TRelate& relate, const QString& database, const QString& source, bool statement,
                           const QString& tableField, QString& error, bool* empty, bool* refused) {
  QString databaseError;
  // The target is kept in target_ once it opens, since readRows and matchingKeysSql open the
  // database again from it on each call.
  const auto target = cv::sym::resolveDatabase(database, relate.User, relate.Password, &databaseError, {}, refused);
  if (!target) {
    error = databaseError;
    return false;
  }
  std::optional<QSqlDatabase> db = cv::sym::openDatabase(*target, &databaseError);
  if (!db) {
    error = databaseError;
    return false;
  }
  target_ = *target;
  // A statement is wrapped as a derived table named cv_related so the WHERE and IN clauses below
  // apply to its result; a name goes through quotedIdentifier and is labelled by its last dotted
  // part, "public.parcels" giving "parcels".
  from_ = statement ? u'(' + source + QStringLiteral(") cv_related") : cv::sym::quotedIdentifier(source, true);
  label_ = statement ? QStringLiteral("related") : source.split(u'.').last();

  cv::sym::ReadOnlyQuery read(*db);
  QSqlQuery& q = read.query();
  // Each failure reports whether the query was refused, as well as its error text.
  const auto failed = [&] {
    if (refused) *refused = read.refused();
    error = QStringLiteral("The table %1 cannot be read from %2: %3").arg(source, target_.description, read.errorText());
    return false;
  };
  // An Access file binds nothing: its table is read whole, once.
  if (target_.accessFile) {
    if (!read.exec(QStringLiteral("SELECT * FROM ") + from_)) return failed();
    TTableContents contents;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
      contents.fields << cv::mc::FieldInfo{record.fieldName(i), fieldTypeOf(record.field(i).metaType().id()), 0, 0};
    while (q.next()) {
      QVariantList row;
      for (int i = 0; i < record.count(); ++i) row << q.value(i);
      contents.rows.push_back(std::move(row));
    }
    // The Access rows then go the way of dBASE ones, so an Access table is whole_ too and is not
    // queried again.
    if (!takeContents(contents, tableField, error)) return false;
    if (empty) *empty = wholeRows_.empty();
    return true;
  }

  // The table's columns, read from a statement that returns no row.
  if (!read.exec(QStringLiteral("SELECT * FROM ") + from_ + QStringLiteral(" WHERE 1=0"))) return failed();
  const QSqlRecord record = q.record();
  QStringList names;
  QList<cv::mc::FieldInfo> fields;
  for (int i = 0; i < record.count(); ++i) {
    names << record.fieldName(i);
    fields << cv::mc::FieldInfo{record.fieldName(i), fieldTypeOf(record.field(i).metaType().id()), 0, 0};
  }
  // A keyed open fails here when the key is not among the columns, before any row is read.
  const int key = tableField.isEmpty() ? -1 : cv::mc::keyFieldIndex(names, tableField);
  if (!tableField.isEmpty() && key < 0) {
    error = QStringLiteral("The table %1 of %2 has no field %3.").arg(source, target_.description, tableField);
    return false;
  }
  // Only the field list is kept; rows are read on demand by readRows.
  takeFields(fields, key);
  if (empty) {
    // Whether one row is there; drivers that fetch a whole result at once are told to stop at one.
    const bool limits = target_.driver == QLatin1String("QPSQL") || target_.driver == QLatin1String("QSQLITE");
    if (!read.exec(QStringLiteral("SELECT 1 FROM ") + from_ + (limits ? QStringLiteral(" LIMIT 1") : QString())))
      return failed();
    *empty = !q.next();
  }
  return true;
}

// The key field is kept apart and left out of fields_ and fieldInfos_, so every field index of
// this class skips it: columns A, KEY, B with key 1 give fields A and B.
void TRelateTable::takeFields(const QList<cv::mc::FieldInfo>& fields, int key) {
  if (key >= 0) {
    keyField_ = fields[key].name;
    keyType_ = fields[key].type;
  }
  for (int i = 0; i < fields.size(); ++i) {
    if (i == key) continue;
    fields_ << fields[i].name;
    fieldInfos_ << fields[i];
  }
}

// Each row's key value is cut out of the row and kept beside it in wholeKeys_, so the values of
// wholeRows_ line up with fields_ as takeFields leaves them.
bool TRelateTable::takeContents(TTableContents& contents, const QString& tableField, QString& error) {
  QStringList names;
  for (const cv::mc::FieldInfo& field : contents.fields) names << field.name;
  const int key = tableField.isEmpty() ? -1 : cv::mc::keyFieldIndex(names, tableField);
  if (!tableField.isEmpty() && key < 0) {
    error = QStringLiteral("The table %1 has no field %2.").arg(label_, tableField);
    return false;
  }
  // With whole_ set, rows never queries this table and Forget leaves rows_ alone.
  whole_ = true;
  takeFields(contents.fields, key);
  for (QVariantList& row : contents.rows) {
    // With no key, value(-1) is an invalid QVariant, so no row enters rows_ while wholeRows_ still
    // holds them all.
    const QVariant keyValue = row.value(key);
    if (key >= 0) row.removeAt(key);
    const QString text = keyText(keyValue);
    // Of rows sharing a key text the first is kept, as readRows does for a database; a row with a
    // null key is kept only in wholeRows_.
    if (!text.isEmpty() && !rows_.contains(text)) rows_.insert(text, row);
    wholeKeys_.push_back(keyValue);
    wholeRows_.push_back(std::move(row));
  }
  return true;
}

bool TRelateTable::IsInteger(int field) const { return fieldInfos_.value(field).type == cv::mc::fieldInteger; }

bool TRelateTable::IsNumeric(int field) const {
  return IsInteger(field) || fieldInfos_.value(field).type == cv::mc::fieldDouble;
}

QStringList TRelateTable::QualifiedFields() const {
  QStringList names;
  for (const QString& field : fields_) names << label_ + u'.' + field;
  return names;
}

bool TRelateTable::Lookup(const QVariant& key, QVariantList& values, QString& error) const {
  std::vector<QVariantList> found;
  // One key goes through rows, so a single look-up shares the cache and locking of batched ones; a
  // failed read still leaves values empty.
  const bool ok = rows({key}, found, &error);
  values = found.empty() ? QVariantList() : found.front();
  return ok;
}

bool TRelateTable::rows(const QVariantList& keys, std::vector<QVariantList>& out, QString* error) const {
  // out has one entry per key, in key order, each empty until filled from rows_ below.
  out.assign(size_t(keys.size()), {});
  QStringList texts, missing;
  QVariantList bound;
  {
    // The lock covers only the check of rows_; the database is read without it, so other threads'
    // look-ups of kept rows are not held up by a slow query.
    std::lock_guard lock(mutex_);
    QSet<QString> asked;
    for (const QVariant& key : keys) {
      texts << keyText(key);
      const QString& text = texts.last();
      // A key is sent to the database only when it is not null, not kept yet and not already asked
      // in this call, and never for a whole table, whose misses stay misses.
      if (whole_ || text.isEmpty() || rows_.contains(text) || asked.contains(text)) continue;
      asked.insert(text);
      missing << text;
      bound << boundKey(key);
    }
  }
  QString readError;
  const bool read = missing.isEmpty() || readRows(missing, bound, readError);
  // On a failed read the keys that were missing stay absent from rows_ and come out empty, while
  // kept keys still get their rows.
  if (!read && error) *error = readError;
  std::lock_guard lock(mutex_);
  for (int i = 0; i < texts.size(); ++i)
    if (!texts[i].isEmpty()) out[size_t(i)] = rows_.value(texts[i]);
  return read;
}

bool TRelateTable::readRows(const QStringList& texts, const QVariantList& bound, QString& error) const {
  // The database is opened from the kept target for this call, and every batch runs on it.
  std::optional<QSqlDatabase> db = cv::sym::openDatabase(target_, &error);
  if (!db) return false;
  // The key comes first in the select list, so column i + 1 holds field i of fields_.
  QString columns = cv::sym::quotedIdentifier(keyField_);
  for (const QString& field : fields_) columns += u',' + cv::sym::quotedIdentifier(field);
  QHash<QString, QVariantList> found;
  for (qsizetype start = 0; start < bound.size(); start += kKeysPerQuery) {
    const qsizetype count = std::min<qsizetype>(kKeysPerQuery, bound.size() - start);
    QStringList marks(count, QStringLiteral("?"));
    cv::sym::ReadOnlyQuery read(*db);
    QSqlQuery& q = read.query();
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                       .arg(columns, from_, cv::sym::quotedIdentifier(keyField_), marks.join(u',')),
                   bound.mid(start, count))) {
      error = QStringLiteral("The look-up in %1 failed: %2").arg(target_.description, read.errorText());
      return false;
    }
    while (q.next()) {
      // The returned key becomes text the same way as the asked keys, so 12 returned for an asked
      // 12.0 is found under "12".
      const QString text = keyText(q.value(0));
      if (found.contains(text)) continue;  // the first row of a key wins
      QVariantList row;
      for (int i = 0; i < fields_.size(); ++i) row << q.value(i + 1);
      found.insert(text, row);
    }
  }
  // Keys without a row are kept too, so that they are not asked for again.
  std::lock_guard lock(mutex_);
  // Reached only when every batch succeeded; a failing batch returns first and leaves rows_ as it
  // was.
  for (const QString& text : texts) rows_.insert(text, found.value(text));
  return true;
}

void TRelateTable::Forget() {
  // A whole table keeps rows_, since nothing would read its rows again.
  if (whole_) return;
  std::lock_guard lock(mutex_);
  rows_.clear();
}

bool TRelateTable::MatchingKeys(const TRelatedCondition& condition, QVariantList& keys, QString& error) const {
  keys.clear();
  // The field is looked for among fields_, so the key field itself cannot be tested, and the index
  // matches the values of wholeRows_.
  const int field = cv::mc::keyFieldIndex(fields_, condition.field);
  if (field < 0) {
    error = QStringLiteral("The table %1 has no field %2.").arg(label_, condition.field);
    return false;
  }
  if (!whole_) return matchingKeysSql(condition, field, keys, error);
  // The LIKE expression is built once for all rows, and only for a Like test.
  const QRegularExpression like =
      condition.test == TRelatedCondition::Like ? likePattern(condition.values.value(0).toString()) : QRegularExpression();
  QSet<QString> seen;
  for (size_t r = 0; r < wholeRows_.size(); ++r) {
    const QString text = keyText(wholeKeys_[r]);
    // Rows are walked in table order, so keys come out in the order of their first passing row,
    // with null keys and repeats left out.
    if (text.isEmpty() || seen.contains(text) || !passes(wholeRows_[r].value(field), condition, like)) continue;
    seen.insert(text);
    // Keys are returned in the form boundKey gives them, the form rows binds, so 12.0 comes back
    // as 12.
    keys << boundKey(wholeKeys_[r]);
  }
  return true;
}

bool TRelateTable::matchingKeysSql(const TRelatedCondition& c, int field, QVariantList& keys, QString& error) const {
  const QString column = cv::sym::quotedIdentifier(fields_[field]);
  // NOT goes before LIKE, BETWEEN and IN, and inside IS NULL.
  const QString no = c.negated ? QStringLiteral(" NOT") : QString();
  QString test;
  // marks counts the values the test binds: one for most tests, two for Between, one per value for
  // In, none for IsNull.
  int marks = 1;
  switch (c.test) {
    case TRelatedCondition::Equal: test = QStringLiteral(" = ?"); break;
    case TRelatedCondition::NotEqual: test = QStringLiteral(" <> ?"); break;
    case TRelatedCondition::Less: test = QStringLiteral(" < ?"); break;
    case TRelatedCondition::Greater: test = QStringLiteral(" > ?"); break;
    case TRelatedCondition::LessOrEqual: test = QStringLiteral(" <= ?"); break;
    case TRelatedCondition::GreaterOrEqual: test = QStringLiteral(" >= ?"); break;
    case TRelatedCondition::Like: test = no + QStringLiteral(" LIKE ?"); break;
    case TRelatedCondition::Between:
      test = no + QStringLiteral(" BETWEEN ? AND ?");
      marks = 2;
      break;
    case TRelatedCondition::In:
      marks = int(c.values.size());
      test = no + QStringLiteral(" IN (") + QStringList(marks, QStringLiteral("?")).join(u',') + u')';
      break;
    case TRelatedCondition::IsNull:
      test = QStringLiteral(" IS") + no + QStringLiteral(" NULL");
      marks = 0;
      break;
  }
  // Checked before the database is opened: Between with one value, or Equal with none, fails here.
  if (c.values.size() < marks) {
    error = QStringLiteral("The test of %1 lacks a value.").arg(c.field);
    return false;
  }
  std::optional<QSqlDatabase> db = cv::sym::openDatabase(target_, &error);
  if (!db) return false;
  cv::sym::ReadOnlyQuery read(*db);
  QSqlQuery& q = read.query();
  // Only the first marks values are bound, so extra values of the condition are ignored.
  if (!read.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3")
                     .arg(cv::sym::quotedIdentifier(keyField_), from_, column + test),
                 c.values.mid(0, marks))) {
    error = QStringLiteral("The table %1 cannot be searched: %2").arg(label_, read.errorText());
    return false;
  }
  // DISTINCT alone is not enough, since values the database keeps apart, such as "A" and "A ", can
  // share one key text.
  QSet<QString> seen;
  while (q.next()) {
    const QString text = keyText(q.value(0));
    if (text.isEmpty() || seen.contains(text)) continue;
    seen.insert(text);
    keys << boundKey(q.value(0));
  }
  return true;
}

std::shared_ptr<TRelateTable> TRelatedColumns::OpenedTable(const TRelate& relate, QString& error) {
  // A relate that already holds its table shares it instead of opening it again.
  if (relate.Opened) return relate.Opened;
  return TRelateTable::Open(relate, error);
}

QVariantList TRelatedColumns::ValuesOfRecord(const cv::mc::RecordSet& records) {
  return Values([&records](const QString& field) {
    // A feature with neither field gives a null key, which Lookup answers with no row, so the
    // table's values come out null.
    for (const QString& name : {field, field.section(u'.', -1)})
      if (records.hasField(name)) return records.value(name);
    return QVariant();
  });
}

QStringList TRelatedColumns::QualifiedFields() const {
  QStringList names;
  // Table after table, in the order Values appends their values.
  for (const auto& table : Tables) names << table->QualifiedFields();
  return names;
}

std::optional<QString> FeatureFieldText(const cv::mc::RecordSet& records,
                                        const std::vector<std::unique_ptr<TRelate>>& relates, const QString& field) {
  // The feature's own field wins over a related field of the same name; an invalid value there
  // gives none without looking at the relates.
  if (records.hasField(field)) {
    if (!records.value(field).isValid()) return std::nullopt;
    return records.text(field);
  }
  if (relates.empty()) return std::nullopt;
  // Every relate is opened for this one field; those that fail are left out, so a field of their
  // tables is not found and gives none.
  TRelatedColumns related;
  related.Open(relates);
  const QStringList names = related.QualifiedFields();
  const auto at = std::find_if(names.begin(), names.end(),
                               [&field](const QString& name) { return name.compare(field, Qt::CaseInsensitive) == 0; });
  if (at == names.end()) return std::nullopt;
  const QVariant value = related.ValuesOfRecord(records).value(int(at - names.begin()));
  // A null value, including one for a key with no row, gives none.
  if (value.isNull()) return std::nullopt;
  return cv::mc::valueText(value);
}
