/*
 * Parses the expression once, resolving field names to columns, so each record only needs
 * concatenation.
 */
#include "geocoding/geo_key_expression.h"

#include <QStringList>

TGeoKeyExpression::TGeoKeyExpression(const QString& expression, const std::function<int(const QString&)>& fieldColumn) {
  for (const QString& alternative : expression.split(QLatin1Char('|'))) {
    std::vector<Token> tokens;
    for (const QString& token : alternative.split(QLatin1Char('+'))) {
      if (token.startsWith(QLatin1Char('"'))) {
        // The first and last characters are stripped as the quotes, so "\" \"" gives a single
        // blank.
        tokens.push_back({token.mid(1, token.size() - 2), -1});
        continue;
      }
      const int column = fieldColumn(token);
      // A name the table lacks becomes literal text.
      tokens.push_back({column >= 0 ? QString() : token, column});
    }
    alternatives_.push_back(std::move(tokens));
  }
}

QString TGeoKeyExpression::evaluate(const QVariantList& values) const {
  QStringList joined;
  for (const auto& tokens : alternatives_) {
    QString value;
    for (const Token& token : tokens) {
      if (token.column < 0) value += token.text;
      else if (token.column < values.size()) value += values[token.column].toString().trimmed();
    }
    joined << value;
  }
  // A field value holding "|" offers alternatives of its own.
  for (const QString& piece : joined.join(QLatin1Char('|')).split(QLatin1Char('|'))) {
    const QString key = piece.trimmed();
    if (!key.isEmpty() && key != QLatin1String("~")) return key;
  }
  return {};
}
