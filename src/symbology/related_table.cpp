/*
 * Fetches rows of a related table, or of a statement from an SQL file, for the features a theme
 * draws. RelatedLookup::records collects the key and filter texts of the features in the layer's
 * box, then readRelated builds chunked SELECT statements, runs them and keeps the first row per
 * key as a list of the requested columns. Feature values and database values both pass through
 * keyText, so they compare as equal texts. The last result and the signature that produced it are
 * kept in a shared State, so an unchanged request needs no query.
 */
#include "symbology/related_table.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "common/textcodec.h"
#include "component/draw_context.h"
#include "component/map_layer.h"
#include "component/value_map_renderer.h"

namespace cv::sym {
namespace {

// Most values bound in one IN list: longer key lists are split into several statements, and longer
// filter lists are matched in the read loop instead of in SQL.
constexpr int kChunk = 500;
// Joins the parts of cache signatures, and filter and key in paired keys.
const QChar kPairSeparator(0x1F);

// The value bound for a key text, or an invalid value when the text cannot be of that type.
QVariant boundValue(const QString& text, int type) {
  // A text that cannot be of the type gives an invalid value, which boundValues drops, so it never
  // reaches the SQL; other types are bound as the text itself.
  switch (type) {
    case keyInteger: {
      bool ok = false;
      const qlonglong n = text.toLongLong(&ok);
      return ok ? QVariant(n) : QVariant();
    }
    case keyDate: {
      const QDate d = QDate::fromString(text, Qt::ISODate);
      return d.isValid() ? QVariant(d) : QVariant();
    }
    default: return text;
  }
}

QList<QVariant> boundValues(const QSet<QString>& texts, int type) {
  QList<QVariant> values;
  for (const QString& t : texts)
    if (const QVariant v = boundValue(t, type); v.isValid()) values << v;
  return values;
}

// The statement of the SQL file, without a closing semicolon.
bool readStatement(const QString& path, QString& sql, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("The SQL file %1 cannot be read.").arg(path);
    return false;
  }
  // Trailing semicolons are cut because the statement is wrapped in parentheses as a subquery; a
  // file of only semicolons and space is refused.
  sql = cv::decodeText(file.readAll()).trimmed();
  while (sql.endsWith(u';')) sql = sql.chopped(1).trimmed();
  if (sql.isEmpty()) {
    *error = QStringLiteral("The SQL file %1 holds no statement.").arg(path);
    return false;
  }
  return true;
}

// MDBTools reads plain names, or names in brackets.
QString accessIdentifier(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // Example: Land_Use stays as it is, Land Use becomes [Land Use]; closing brackets are removed
  // because they would end the bracketed name.
  return plain.match(name).hasMatch() ? name : u'[' + QString(name).remove(u']') + u']';
}

// Example: n = 3 gives ?,?,? and n = 0 an empty text.
QString placeholders(qsizetype n) {
  QStringList marks;
  for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(u',');
}

// A SELECT text with the values for its placeholders, keys first and filter values after, in the
// order its conditions are joined.
struct Statement {
  QString text;
  QList<QVariant> values;
};

}  // namespace

// Empty for an invalid or null value. Dates: a date or date-time gives its ISO date, and a text
// whose first ten characters parse as one is cut to that date; other texts are kept trimmed.
// Integers: 7.0, " 42 " or 1e3 give 7, 42 and 1000; a fraction, a non-number or a magnitude of
// 1e15 or more falls through to valueText.
QString keyText(const QVariant& value, int type) {
  if (!value.isValid() || value.isNull()) return {};
  if (type == keyDate) {
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date().toString(Qt::ISODate);
    const QString text = value.toString().trimmed();
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(Qt::ISODate) : text;
  }
  if (type == keyInteger) {
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
  }
  return cv::mc::valueText(value).trimmed();
}

QString relatedKey(const QString& key, const QString& filter, bool paired) {
  // With paired keys one key under two filter values makes two entries.
  return paired ? filter + kPairSeparator + key : key;
}

// Example: schema.table with dotted gives "schema"."table"; a quote inside a part is doubled.
QString quotedIdentifier(const QString& name, bool dotted) {
  const QStringList parts = dotted ? name.split(u'.') : QStringList{name};
  QStringList quoted;
  for (QString part : parts) quoted << u'"' + part.replace(u'"', QStringLiteral("\"\"")) + u'"';
  return quoted.join(u'.');
}

bool readRelated(const DatabaseTarget& target, const RelatedQuery& query, const QSet<QString>& keys,
                 const QSet<QString>& filterValues, RelatedRecords& out, QString* error) {
  QString ignored;
  // Lets the rest write messages without checking for null.
  if (!error) error = &ignored;
  // Records are cleared first, so every failure below leaves them empty.
  out.clear();
  if (query.keyField.isEmpty()) {
    *error = QStringLiteral("The renderer names no key field of its table.");
    return false;
  }
  QString source;
  if (!query.sqlFile.isEmpty()) {
    if (!readStatement(query.sqlFile, source, error)) return false;
  } else if (query.table.trimmed().isEmpty()) {
    *error = QStringLiteral("The renderer names neither a table nor an SQL file.");
    return false;
  }
  // An Access file gets no WHERE clause and no bound values: every row is read and keys and
  // filters are matched in the loop below.
  const bool plain = target.accessFile;
  const bool filtered = !query.filterField.isEmpty() && !filterValues.isEmpty();
  const bool restrict = query.restrictToKeys && !plain;

  // The statements: the key list in chunks, the filter values with every chunk.
  QString from;
  // An SQL file becomes a subquery named cv_related, except for Access, where the statement runs
  // as it stands.
  if (!source.isEmpty()) from = plain ? QString() : u'(' + source + QStringLiteral(") cv_related");
  else from = plain ? accessIdentifier(query.table.trimmed()) : quotedIdentifier(query.table.trimmed(), true);
  QString select = QStringLiteral("SELECT * FROM ") + from;
  if (plain && !source.isEmpty()) select = source;
  const QList<QVariant> filterBound = filtered ? boundValues(filterValues, query.filterType) : QList<QVariant>();
  // A filter list longer than one chunk stays out of SQL; rows are then filtered against
  // filterValues while reading.
  const bool filterInSql = !plain && filtered && filterBound.size() <= kChunk;
  std::vector<Statement> statements;
  auto addStatement = [&](const QList<QVariant>& keyValues) {
    Statement s{select, {}};
    QStringList conditions;
    if (!keyValues.isEmpty()) {
      conditions << quotedIdentifier(query.keyField) + QStringLiteral(" IN (") + placeholders(keyValues.size()) + u')';
      s.values << keyValues;
    }
    if (filterInSql) {
      conditions << quotedIdentifier(query.filterField) + QStringLiteral(" IN (") + placeholders(filterBound.size()) + u')';
      s.values << filterBound;
    }
    if (!conditions.isEmpty()) s.text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    statements.push_back(std::move(s));
  };
  if (restrict) {
    const QList<QVariant> keyBound = boundValues(keys, query.keyType);
    // With no key that can be bound, or a filter whose values all fail to bind, no row could
    // match, so the empty result counts as success.
    if (keyBound.isEmpty() || (filtered && filterBound.isEmpty())) return true;  // nothing can match
    // Example: 1200 bound keys make statements of 500, 500 and 200 keys, each repeating the whole
    // filter list.
    for (qsizetype i = 0; i < keyBound.size(); i += kChunk) addStatement(keyBound.mid(i, kChunk));
  } else {
    // Without restriction one statement reads the whole table, limited only by the filter when
    // filterInSql.
    addStatement({});
  }

  QString openError;
  std::optional<QSqlDatabase> db = openDatabase(target, &openError);
  if (!db) {
    *error = openError;
    return false;
  }
  for (const Statement& statement : statements) {
    ReadOnlyQuery read(*db, query.forwardOnly);
    QSqlQuery& q = read.query();
    if (!read.exec(statement.text, statement.values)) {
      *error = QStringLiteral("The query of %1 failed: %2").arg(target.description, read.errorText());
      return false;
    }
    const QSqlRecord record = q.record();
    // Fields are looked up in each result; an empty column name gives -1 without an error and an
    // invalid value in every row.
    const int keyColumn = record.indexOf(query.keyField);
    const int filterColumn = query.filterField.isEmpty() ? -1 : record.indexOf(query.filterField);
    QList<int> columns;
    QStringList missing;
    if (keyColumn < 0) missing << query.keyField;
    if (!query.filterField.isEmpty() && filterColumn < 0) missing << query.filterField;
    for (const QString& c : query.columns) {
      columns << record.indexOf(c);
      if (columns.last() < 0 && !c.isEmpty()) missing << c;
    }
    if (!missing.isEmpty()) {
      *error = QStringLiteral("The records read from %1 have no field %2.")
                   .arg(target.description, missing.join(QStringLiteral(", ")));
      return false;
    }
    while (q.next()) {
      const QString key = keyText(q.value(keyColumn), query.keyType);
      // Keys are matched here only when SQL did not restrict them; an empty key set, or paired
      // keys, let every key through.
      if (!restrict && !keys.isEmpty() && !query.pairKeys && !keys.contains(key)) continue;
      const QString filter = filterColumn >= 0 ? keyText(q.value(filterColumn), query.filterType) : QString();
      // A null filter value becomes empty text, which matches when a feature's filter value was
      // empty too.
      if (filtered && !filterValues.contains(filter)) continue;
      const QString k = relatedKey(key, filter, query.pairKeys);
      // The first row read for a key wins, also across chunks.
      if (out.contains(k)) continue;
      QVariantList values;
      // Values follow the order of query.columns.
      for (int c : columns) values << (c >= 0 ? q.value(c) : QVariant());
      out.insert(k, values);
    }
  }
  return true;
}

}  // namespace cv::sym

namespace cv::sym {

struct RelatedLookup::State {
  QString key;
  RelatedRecords records;
  int queries = 0;
};

RelatedLookup::RelatedLookup() : state_(std::make_shared<State>()) {}

// The first non-empty field the layer lacks, or empty text when all are present.
QString RelatedLookup::missingField(const cv::mc::MapLayer& layer, const QStringList& fields) {
  for (const QString& field : fields)
    if (!field.isEmpty() && layer.fieldIndex(field) < 0) return field;
  return {};
}

QString RelatedLookup::missingFieldNotice(const cv::mc::MapLayer& layer, const QString& field) {
  return QStringLiteral("The theme %1 has no field \"%2\": its features are drawn with the default symbol.")
      .arg(layer.name(), field);
}

// Counts the reads started by records, failed ones included; cache hits do not count.
int RelatedLookup::queries() const { return state_->queries; }

const RelatedRecords* RelatedLookup::records(const cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer,
                                             const Request& request, QString* error) const {
  const RelatedQuery& q = request.query;
  const cv::mc::Rect& box = context.layerBox;
  // The SQL file takes part by its text's age, so that an edited query is read again.
  const QFileInfo sqlFile(q.sqlFile);
  // The signature holds the layer's id and data revision, the box with 17 significant digits so
  // that any change of it shows, the target, the SQL file with its modification time, and every
  // query and theme field setting. Moving the view changes the box and forces a new read.
  const QString key = QStringList{QString::number(layer.id()), QString::number(layer.dataRevision()),
                                  QString::number(box.left, 'g', 17), QString::number(box.top, 'g', 17),
                                  QString::number(box.right, 'g', 17), QString::number(box.bottom, 'g', 17),
                                  request.target.key(), q.sqlFile,
                                  q.sqlFile.isEmpty() ? QString() : sqlFile.lastModified().toString(Qt::ISODateWithMs),
                                  q.table, q.keyField, QString::number(q.keyType), q.filterField,
                                  QString::number(q.filterType), QString::number(q.pairKeys),
                                  QString::number(q.restrictToKeys), q.columns.join(kPairSeparator),
                                  request.themeKeyField, request.themeFilterField}
                          .join(kPairSeparator);
  // A hit returns the same records without touching the layer or the database.
  if (state_->key == key) return &state_->records;

  // The keys (and filter values) of the features in view.
  QSet<QString> keys, filters;
  QStringList fields{request.themeKeyField};
  if (!request.themeFilterField.isEmpty()) fields << request.themeFilterField;
  // values[0] is the theme key field and values[1], when asked for, the filter field; the map's
  // cancel flag is passed along.
  const bool read = layer.visitFeatures(box, fields, [&](const cv::mc::FeatureGeometry&, const QVariantList& values) {
    if (!values.isEmpty()) keys.insert(keyText(values[0], q.keyType));
    if (values.size() > 1) filters.insert(keyText(values[1], q.filterType));
  }, context.map->cancelFlag);
  // A failed visit leaves the cache as it was.
  if (!read) {
    if (error) *error = layer.lastError();
    return nullptr;
  }
  // Features with a null or empty key cannot match a row, so the empty text is not sent as a key.
  keys.remove(QString());
  // readRelated clears the records, so the signature is cleared before it; after a failure the
  // next call reads again instead of returning empty records.
  state_->key.clear();
  ++state_->queries;
  if (!readRelated(request.target, q, keys, filters, state_->records, error)) return nullptr;
  state_->key = key;
  return &state_->records;
}

}  // namespace cv::sym
