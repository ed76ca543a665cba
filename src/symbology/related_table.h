#pragma once
// Reading the records of a related database table for the features in view: one query for the keys
// the view holds (an IN list of bound values, in chunks of a few hundred), never one per feature.
// Identifiers are quoted, values bound; an Access file through MDBTools, which binds nothing, is
// read whole and matched in memory.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

#include "symbology/database_link.h"

namespace cv::sym {

// The kinds a key column is compared as (the renderers' field type item index).
enum KeyType { keyString = 0, keyInteger = 1, keyDate = 2 };

struct RelatedQuery {
  QString sqlFile;  // a file holding one SELECT statement; empty: read Table
  QString table;    // "name" or "schema.name"
  QString keyField;
  int keyType = keyString;
  QString filterField;  // optional column whose values restrict the records read
  int filterType = keyString;
  bool pairKeys = false;   // records are matched by filter value and key together
  bool restrictToKeys = true;  // false: every record of the table or query is read
  QStringList columns;     // the values wanted of each record, in this order
  bool forwardOnly = true;
};

// The values of the wanted columns by key (see relatedKey); the first record of a key wins.
using RelatedRecords = QHash<QString, QVariantList>;

// The text a key value is compared as: integral numbers without decimals, dates as yyyy-MM-dd,
// texts without surrounding blanks. Empty for a null value.
QString keyText(const QVariant& value, int type);
// The key of a record or feature: the key text, preceded by the filter text when keys are paired.
QString relatedKey(const QString& key, const QString& filter, bool paired);

// Reads the records of query for keys (key texts) and filterValues (filter texts; empty: no
// restriction). False with *error set when the database refuses the query or lacks a column.
bool readRelated(const DatabaseTarget& target, const RelatedQuery& query, const QSet<QString>& keys,
                 const QSet<QString>& filterValues, RelatedRecords& out, QString* error);

// A double-quoted identifier (inner quotes doubled); "schema.table" names are quoted part by part
// when asked.
QString quotedIdentifier(const QString& name, bool dotted = false);

}  // namespace cv::sym

namespace cv::mc {
struct LayerDrawContext;
class MapLayer;
}  // namespace cv::mc

namespace cv::sym {

// The related records of the features a drawing shows, kept for the next drawing of the same
// layer, data revision, view and query: a redraw or a repaint asks the database nothing.
class RelatedLookup {
public:
  RelatedLookup();
  struct Request {
    DatabaseTarget target;
    RelatedQuery query;
    QString themeKeyField;     // the theme's field holding the keys
    QString themeFilterField;  // the theme's field holding the filter values (optional)
  };
  // Null with *error set when the records cannot be read.
  const RelatedRecords* records(const cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer,
                                const Request& request, QString* error) const;
  // How many times the database was asked (for tests and benchmarks).
  int queries() const;

  // The first of fields (empties skipped) that layer does not have; empty when it has them all.
  static QString missingField(const cv::mc::MapLayer& layer, const QStringList& fields);
  // The notice of a missing theme field.
  static QString missingFieldNotice(const cv::mc::MapLayer& layer, const QString& field);

private:
  struct State;
  std::shared_ptr<State> state_;  // shared by copies of the renderer
};

}  // namespace cv::sym
