#include "document/query_expression.h"

#include <QStringList>

namespace {

enum class TokenKind { Word, QuotedName, Text, Number, Operator, Open, Close, Comma, End };

struct Token {
  TokenKind kind = TokenKind::End;
  QString text;  // a word or operator as written; a name or text without its quotes
  int at = 0;    // character position, counted from 1
};

struct QueryError {
  QString message;
};

bool isNumberStart(const QString& q, int i) {
  return q[i].isDigit() || (q[i] == u'.' && i + 1 < q.size() && q[i + 1].isDigit());
}

// A quoted run starting at i (the quote), with the quote doubled inside it; i ends after it.
QString quotedRun(const QString& q, int& i, QChar quote, const char* what) {
  const int start = i++;
  QString out;
  for (;;) {
    if (i >= q.size()) throw QueryError{QStringLiteral("%1 starting at character %2 is not closed.").arg(QLatin1String(what)).arg(start + 1)};
    if (q[i] == quote) {
      if (i + 1 < q.size() && q[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      ++i;
      return out;
    }
    out += q[i++];
  }
}

QList<Token> tokenize(const QString& q) {
  QList<Token> tokens;
  int i = 0;
  auto valueMayFollow = [&tokens] {
    if (tokens.isEmpty()) return true;
    const TokenKind k = tokens.last().kind;
    return k == TokenKind::Operator || k == TokenKind::Open || k == TokenKind::Comma ||
           (k == TokenKind::Word && tokens.last().text.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0);
  };
  while (i < q.size()) {
    const QChar c = q[i];
    Token t;
    t.at = i + 1;
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == u'\'') {
      t.kind = TokenKind::Text;
      t.text = quotedRun(q, i, u'\'', "The text");
    } else if (c == u'"') {
      t.kind = TokenKind::QuotedName;
      t.text = quotedRun(q, i, u'"', "The field name");
    } else if (isNumberStart(q, i) || ((c == u'-' || c == u'+') && i + 1 < q.size() && isNumberStart(q, i + 1) && valueMayFollow())) {
      const int start = i++;
      while (i < q.size() && (q[i].isLetterOrNumber() || q[i] == u'.' ||
                              ((q[i] == u'-' || q[i] == u'+') && (q[i - 1] == u'e' || q[i - 1] == u'E'))))
        ++i;
      t.kind = TokenKind::Number;
      t.text = q.mid(start, i - start);
      bool number = false;
      t.text.toDouble(&number);
      if (!number) throw QueryError{QStringLiteral("\"%1\" at character %2 is not a number.").arg(t.text).arg(t.at)};
    } else if (c.isLetter() || c == u'_') {
      const int start = i;
      while (i < q.size() && (q[i].isLetterOrNumber() || q[i] == u'_')) ++i;
      t.kind = TokenKind::Word;
      t.text = q.mid(start, i - start);
    } else if (c == u'(' || c == u')' || c == u',') {
      t.kind = c == u'(' ? TokenKind::Open : (c == u')' ? TokenKind::Close : TokenKind::Comma);
      t.text = c;
      ++i;
    } else {
      static const QStringList operators{"<>", "!=", "<=", ">=", "=", "<", ">"};
      for (const QString& op : operators)
        if (q.mid(i, op.size()) == op) {
          t.kind = TokenKind::Operator;
          t.text = op;
          break;
        }
      if (t.kind != TokenKind::Operator)
        throw QueryError{QStringLiteral("\"%1\" at character %2 is not understood.").arg(c).arg(t.at)};
      i += int(t.text.size());
    }
    tokens << t;
  }
  Token end;
  end.at = int(q.size()) + 1;
  tokens << end;
  return tokens;
}

QString quotedName(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
QString quotedText(const QString& text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

bool isNumeric(cv::mc::FieldType type) { return type == cv::mc::fieldInteger || type == cv::mc::fieldDouble; }

class Translator {
public:
  Translator(const QList<Token>& tokens, const QList<cv::mc::FieldInfo>& fields) : t_(tokens), fields_(fields) {}

  QString translate() {
    const QString sql = orExpression();
    if (peek().kind == TokenKind::Close) fail(QStringLiteral("A \")\" at character %1 has no \"(\".").arg(peek().at));
    if (peek().kind != TokenKind::End) unexpected();
    return sql;
  }

private:
  const Token& peek() const { return t_[pos_]; }
  const Token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
  bool isKeyword(const char* word) const {
    return peek().kind == TokenKind::Word && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool take(const char* word) {
    if (!isKeyword(word)) return false;
    ++pos_;
    return true;
  }
  [[noreturn]] static void fail(const QString& message) { throw QueryError{message}; }
  [[noreturn]] void unexpected() const {
    if (peek().kind == TokenKind::End) fail(QStringLiteral("The query ends too early."));
    fail(QStringLiteral("\"%1\" at character %2 is not expected there.").arg(peek().text).arg(peek().at));
  }

  QString orExpression() {
    QString sql = andExpression();
    while (take("OR")) sql += QStringLiteral(" OR ") + andExpression();
    return sql;
  }
  QString andExpression() {
    QString sql = notExpression();
    while (take("AND")) sql += QStringLiteral(" AND ") + notExpression();
    return sql;
  }
  QString notExpression() {
    if (take("NOT")) return QStringLiteral("NOT ") + notExpression();
    if (peek().kind == TokenKind::Open) {
      const int open = next().at;
      const QString inner = orExpression();
      if (peek().kind != TokenKind::Close) {
        if (peek().kind == TokenKind::End) fail(QStringLiteral("The \"(\" at character %1 is not closed.").arg(open));
        unexpected();
      }
      next();
      return u'(' + inner + u')';
    }
    return predicate();
  }

  // A field name here; its field, or an error naming it.
  const cv::mc::FieldInfo& field() {
    const Token& t = peek();
    static const QStringList reserved{"AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "BETWEEN"};
    if (t.kind != TokenKind::QuotedName && (t.kind != TokenKind::Word || reserved.contains(t.text.toUpper()))) {
      if (t.kind == TokenKind::End) fail(QStringLiteral("A field name is expected at the end of the query."));
      fail(QStringLiteral("A field name is expected at character %1, not \"%2\".").arg(t.at).arg(t.text));
    }
    for (const cv::mc::FieldInfo& f : fields_)
      if (f.name.compare(t.text, Qt::CaseInsensitive) == 0) {
        next();
        return f;
      }
    fail(QStringLiteral("The theme has no field \"%1\".").arg(t.text));
  }

  bool isFieldHere() const {
    if (peek().kind == TokenKind::QuotedName) return true;
    if (peek().kind != TokenKind::Word) return false;
    for (const cv::mc::FieldInfo& f : fields_)
      if (f.name.compare(peek().text, Qt::CaseInsensitive) == 0) return true;
    return false;
  }

  // A value compared with the field: quoted; a number field takes numbers only.
  QString value(const cv::mc::FieldInfo& of) {
    const Token& t = peek();
    if (t.kind != TokenKind::Text && t.kind != TokenKind::Number) {
      if (t.kind == TokenKind::Word && !isKeyword("AND") && !isKeyword("OR"))
        fail(QStringLiteral("The theme has no field \"%1\" (a text value needs single quotes).").arg(t.text));
      if (t.kind == TokenKind::End) fail(QStringLiteral("A value for %1 is expected at the end of the query.").arg(of.name));
      fail(QStringLiteral("A value for %1 is expected at character %2.").arg(of.name).arg(t.at));
    }
    if (isNumeric(of.type)) {
      bool number = false;
      t.text.trimmed().toDouble(&number);
      if (!number) fail(QStringLiteral("'%1' is not a number, as the field %2 holds.").arg(t.text, of.name));
      next();
      return quotedText(t.text.trimmed());
    }
    next();
    return quotedText(t.text);
  }

  QString predicate() {
    const cv::mc::FieldInfo& f = field();
    const QString name = quotedName(f.name);
    if (peek().kind == TokenKind::Operator) {
      const QString op = next().text == QLatin1String("!=") ? QStringLiteral("<>") : t_[pos_ - 1].text;
      if (isFieldHere()) return name + u' ' + op + u' ' + quotedName(field().name);
      return name + u' ' + op + u' ' + value(f);
    }
    if (take("IS")) {
      const bool negated = take("NOT");
      if (!take("NULL")) fail(QStringLiteral("NULL is expected after IS at character %1.").arg(peek().at));
      return name + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    }
    const QString negation = take("NOT") ? QStringLiteral(" NOT") : QString();
    if (take("LIKE")) return name + negation + QStringLiteral(" LIKE ") + value(f);
    if (take("BETWEEN")) {
      const QString low = value(f);
      if (!take("AND")) fail(QStringLiteral("AND is expected after the first value of BETWEEN at character %1.").arg(peek().at));
      return name + negation + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + value(f);
    }
    if (take("IN")) {
      if (peek().kind != TokenKind::Open) fail(QStringLiteral("\"(\" is expected after IN at character %1.").arg(peek().at));
      next();
      QStringList values{value(f)};
      while (peek().kind == TokenKind::Comma) {
        next();
        values << value(f);
      }
      if (peek().kind != TokenKind::Close) fail(QStringLiteral("\")\" is expected after the values of IN at character %1.").arg(peek().at));
      next();
      return name + negation + QStringLiteral(" IN (") + values.join(QStringLiteral(", ")) + u')';
    }
    if (peek().kind == TokenKind::End) fail(QStringLiteral("A comparison for %1 is expected at the end of the query.").arg(f.name));
    fail(QStringLiteral("A comparison for %1 is expected at character %2, not \"%3\".").arg(f.name).arg(peek().at).arg(peek().text));
  }

  const QList<Token>& t_;
  const QList<cv::mc::FieldInfo>& fields_;
  qsizetype pos_ = 0;
};

}  // namespace

TQueryTranslation TranslateQuery(const QString& query, const QList<cv::mc::FieldInfo>& fields) {
  TQueryTranslation result;
  if (query.trimmed().isEmpty()) {
    result.error = QStringLiteral("The query is empty.");
    return result;
  }
  try {
    const QList<Token> tokens = tokenize(query);
    result.sql = Translator(tokens, fields).translate();
  } catch (const QueryError& e) {
    result.sql.clear();
    result.error = e.message;
  }
  return result;
}
