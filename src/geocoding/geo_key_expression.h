#pragma once
// The key expression of a geocode level, evaluated against a table record. Alternatives are
// separated by "|" and the first that is not empty (nor "~") gives the key; each alternative joins
// tokens with "+": a token in double quotes is literal text, a token naming a table field (without
// regard to case) is the field's value trimmed, and any other token stands for itself.
//   SUBURB|TOWN        the suburb, else the town
//   STREET+" "+TYPE    the street and its type with a blank between

#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class TGeoKeyExpression {
public:
  // fieldColumn gives the column of a field name among the values a record will carry, or -1
  // when the table has no such field.
  TGeoKeyExpression(const QString& expression, const std::function<int(const QString&)>& fieldColumn);
  // The key for a record whose field values are given by column.
  QString evaluate(const QVariantList& values) const;

private:
  struct Token {
    QString text;     // a literal, used when column is -1
    int column = -1;  // a field's column
  };
  std::vector<std::vector<Token>> alternatives_;
};
