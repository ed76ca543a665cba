#pragma once
// Attribute queries as users write them ("POP > 1000 and NAME like 'A%'") checked against a
// theme's fields and rewritten for the data source: every field name double-quoted with the
// field's own spelling, every value single-quoted (numbers checked to be numbers first), so that
// nothing typed into a query is ever read as part of the statement around it.
//
// The language: comparisons of a field with a value or another field (=, <>, !=, <, >, <=, >=),
// [NOT] LIKE text, [NOT] IN (values), [NOT] BETWEEN value AND value, IS [NOT] NULL, joined with
// AND, OR, NOT and parentheses. Keywords are case-insensitive; field names are bare words or
// double-quoted; text values are single-quoted with '' standing for a quote.

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "component/field_types.h"
#include "document/query_plan.h"

class TRelateTable;

// One test of a field of a related table, as a query writes it. Values are numbers (double) for
// number fields and texts otherwise.
struct TRelatedCondition {
  enum Test { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Like, Between, In, IsNull };
  QString field;  // the table's own name of the field
  Test test = Equal;
  bool negated = false;  // NOT LIKE, NOT BETWEEN, NOT IN, IS NOT NULL
  QVariantList values;
};

struct TQueryTranslation {
  QString sql;    // the statement for the data source; empty on error and with a plan
  QString error;  // what is wrong with the query; empty when it could be translated
  std::shared_ptr<const TQueryPlan> plan;  // for a query no single statement can hold
  bool ok() const { return error.isEmpty(); }
};

// Fields of related tables ("table.field") may be named too: a test of one becomes a test of the
// theme's key field against the keys of the table's rows that pass it (IN a list of those keys,
// each quoted; with more keys than a list holds, a plan that tests them as a set). A comparison of
// a related field with another field is refused.
TQueryTranslation TranslateQuery(const QString& query, const QList<cv::mc::FieldInfo>& fields,
                                 const std::vector<std::shared_ptr<TRelateTable>>& related = {});
