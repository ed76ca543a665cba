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

#include "component/field_types.h"

struct TQueryTranslation {
  QString sql;    // the statement for the data source; empty on error
  QString error;  // what is wrong with the query; empty when it could be translated
  bool ok() const { return error.isEmpty(); }
};

TQueryTranslation TranslateQuery(const QString& query, const QList<cv::mc::FieldInfo>& fields);
