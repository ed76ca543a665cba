#include "document/query_expression.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "document/relate_table.h"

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
      // A dotted name ("table.field") names a field of a related table.
      const int start = i;
      auto nameChar = [&q](int at) { return at < q.size() && (q[at].isLetterOrNumber() || q[at] == u'_'); };
      auto dotBeforeName = [&q](int at) {
        return at + 1 < q.size() && q[at] == u'.' && (q[at + 1].isLetter() || q[at + 1] == u'_');
      };
      while (nameChar(i) || dotBeforeName(i)) ++i;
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

// A field a query names: one of the theme's, or one of a related table's.
struct FieldRef {
  cv::mc::FieldInfo info;             // for a related field: its type, named "table.field"
  const TRelateTable* table = nullptr;  // the related table, or none for the theme's own
  int index = -1;                     // the field in the table's Fields()
};

// A value of a comparison: as the data source reads it, and as a bound value.
struct Value {
  QString sql;
  QVariant raw;
};

// What follows a field name: an operator with a value or a field, or one of the word tests.
struct Comparison {
  QString op;  // "=", "<>", "<", ">", "<=", ">=", "LIKE", "BETWEEN", "IN" or "IS NULL"
  bool negated = false;
  QList<Value> values;
  std::optional<FieldRef> other;
};

// A translated part of the query: a where-clause, or, where a part holds a key test too long for
// a clause, a plan.
struct Node {
  QString sql;
  std::optional<TQueryPlan> plan;

  TQueryPlan asPlan() const {
    if (plan) return *plan;
    TQueryPlan where;
    where.where = sql;
    return where;
  }
};

// Terms joined by AND or OR: one where-clause while every term is one, else a plan.
Node joined(const std::vector<Node>& terms, TQueryPlan::Kind kind) {
  if (terms.size() == 1) return terms.front();
  const bool planned = std::any_of(terms.begin(), terms.end(), [](const Node& n) { return n.plan.has_value(); });
  if (!planned) {
    QStringList parts;
    for (const Node& n : terms) parts << n.sql;
    return {parts.join(kind == TQueryPlan::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")), std::nullopt};
  }
  TQueryPlan plan;
  plan.kind = kind;
  for (const Node& n : terms) plan.parts.push_back(n.asPlan());
  return {QString(), plan};
}

// How deep NOT and parentheses may nest: far more than anyone writes, and few enough that neither
// this translator, which descends one level of the language per call, nor the data source's parser
// runs out of stack on a query made to be deep.
constexpr int kDeepestNesting = 64;

// The most keys a related test lists in a where-clause: the source's parser gives up on lists of
// a few thousand values, and a long list is read again for every feature.
constexpr qsizetype kListedKeys = 1000;

class Translator {
public:
  Translator(const QList<Token>& tokens, const QList<cv::mc::FieldInfo>& fields,
             const std::vector<std::shared_ptr<TRelateTable>>& related)
      : t_(tokens), fields_(fields), related_(related) {}

  Node translate() {
    const Node sql = orExpression();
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

  Node orExpression() {
    std::vector<Node> terms{andExpression()};
    while (take("OR")) terms.push_back(andExpression());
    return joined(terms, TQueryPlan::Or);
  }
  Node andExpression() {
    std::vector<Node> terms{notExpression()};
    while (take("AND")) terms.push_back(notExpression());
    return joined(terms, TQueryPlan::And);
  }
  // One level deeper for a NOT or a "(" at character at; a query nested deeper is refused.
  class Nesting {
  public:
    Nesting(int& depth, int at) : depth_(depth) {
      if (++depth_ > kDeepestNesting)
        fail(QStringLiteral("The query nests NOT and parentheses more than %1 deep at character %2.")
                 .arg(kDeepestNesting)
                 .arg(at));
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

  private:
    int& depth_;
  };

  Node notExpression() {
    if (isKeyword("NOT")) {
      const Nesting deeper(depth_, peek().at);
      ++pos_;
      const Node negated = notExpression();
      if (!negated.plan) return {QStringLiteral("NOT ") + negated.sql, std::nullopt};
      TQueryPlan plan;
      plan.kind = TQueryPlan::Not;
      plan.parts.push_back(*negated.plan);
      return {QString(), plan};
    }
    if (peek().kind == TokenKind::Open) {
      const Nesting deeper(depth_, peek().at);
      const int open = next().at;
      const Node inner = orExpression();
      if (peek().kind != TokenKind::Close) {
        if (peek().kind == TokenKind::End) fail(QStringLiteral("The \"(\" at character %1 is not closed.").arg(open));
        unexpected();
      }
      next();
      return inner.plan ? inner : Node{u'(' + inner.sql + u')', std::nullopt};
    }
    return predicate();
  }

  // The field a name stands for: the theme's own first, then a related table's "table.field".
  std::optional<FieldRef> fieldNamed(const QString& name) const {
    for (const cv::mc::FieldInfo& f : fields_)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return FieldRef{f, nullptr, -1};
    for (const auto& table : related_) {
      const QStringList names = table->QualifiedFields();
      for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) {
          cv::mc::FieldInfo info = table->fields().value(i);
          info.name = names[i];
          return FieldRef{info, table.get(), i};
        }
    }
    return std::nullopt;
  }

  // A field name here; its field, or an error naming it.
  FieldRef field() {
    const Token& t = peek();
    static const QStringList reserved{"AND", "OR", "NOT", "LIKE", "IN", "IS", "NULL", "BETWEEN"};
    if (t.kind != TokenKind::QuotedName && (t.kind != TokenKind::Word || reserved.contains(t.text.toUpper()))) {
      if (t.kind == TokenKind::End) fail(QStringLiteral("A field name is expected at the end of the query."));
      fail(QStringLiteral("A field name is expected at character %1, not \"%2\".").arg(t.at).arg(t.text));
    }
    if (const auto found = fieldNamed(t.text)) {
      next();
      return *found;
    }
    fail(QStringLiteral("The theme has no field \"%1\".").arg(t.text));
  }

  bool isFieldHere() const {
    if (peek().kind == TokenKind::QuotedName) return true;
    return peek().kind == TokenKind::Word && fieldNamed(peek().text).has_value();
  }

  // A value compared with the field: quoted; a number field takes numbers only.
  Value value(const cv::mc::FieldInfo& of) {
    const Token& t = peek();
    if (t.kind != TokenKind::Text && t.kind != TokenKind::Number) {
      if (t.kind == TokenKind::Word && !isKeyword("AND") && !isKeyword("OR"))
        fail(QStringLiteral("The theme has no field \"%1\" (a text value needs single quotes).").arg(t.text));
      if (t.kind == TokenKind::End) fail(QStringLiteral("A value for %1 is expected at the end of the query.").arg(of.name));
      fail(QStringLiteral("A value for %1 is expected at character %2.").arg(of.name).arg(t.at));
    }
    if (isNumeric(of.type)) {
      bool number = false;
      const double d = t.text.trimmed().toDouble(&number);
      if (!number) fail(QStringLiteral("'%1' is not a number, as the field %2 holds.").arg(t.text, of.name));
      next();
      return {quotedText(t.text.trimmed()), d};
    }
    next();
    return {quotedText(t.text), t.text};
  }

  Comparison comparison(const FieldRef& f) {
    Comparison c;
    if (peek().kind == TokenKind::Operator) {
      c.op = next().text == QLatin1String("!=") ? QStringLiteral("<>") : t_[pos_ - 1].text;
      if (isFieldHere()) c.other = field();
      else c.values << value(f.info);
      return c;
    }
    if (take("IS")) {
      c.negated = take("NOT");
      if (!take("NULL")) fail(QStringLiteral("NULL is expected after IS at character %1.").arg(peek().at));
      c.op = QStringLiteral("IS NULL");
      return c;
    }
    c.negated = take("NOT");
    if (take("LIKE")) {
      c.op = QStringLiteral("LIKE");
      c.values << value(f.info);
      return c;
    }
    if (take("BETWEEN")) {
      c.op = QStringLiteral("BETWEEN");
      c.values << value(f.info);
      if (!take("AND")) fail(QStringLiteral("AND is expected after the first value of BETWEEN at character %1.").arg(peek().at));
      c.values << value(f.info);
      return c;
    }
    if (take("IN")) {
      c.op = QStringLiteral("IN");
      if (peek().kind != TokenKind::Open) fail(QStringLiteral("\"(\" is expected after IN at character %1.").arg(peek().at));
      next();
      c.values << value(f.info);
      while (peek().kind == TokenKind::Comma) {
        next();
        c.values << value(f.info);
      }
      if (peek().kind != TokenKind::Close) fail(QStringLiteral("\")\" is expected after the values of IN at character %1.").arg(peek().at));
      next();
      return c;
    }
    if (peek().kind == TokenKind::End) fail(QStringLiteral("A comparison for %1 is expected at the end of the query.").arg(f.info.name));
    fail(QStringLiteral("A comparison for %1 is expected at character %2, not \"%3\".").arg(f.info.name).arg(peek().at).arg(peek().text));
  }

  Node predicate() {
    const FieldRef f = field();
    const Comparison c = comparison(f);
    if (f.table || (c.other && c.other->table)) return relatedTest(f, c);
    return {ownTest(f, c), std::nullopt};
  }

  static QString ownTest(const FieldRef& f, const Comparison& c) {
    const QString name = quotedName(f.info.name);
    if (c.other) return name + u' ' + c.op + u' ' + quotedName(c.other->info.name);
    const QString negation = c.negated ? QStringLiteral(" NOT") : QString();
    QStringList values;
    for (const Value& v : c.values) values << v.sql;
    if (c.op == QLatin1String("IS NULL")) return name + (c.negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    if (c.op == QLatin1String("LIKE")) return name + negation + QStringLiteral(" LIKE ") + values[0];
    if (c.op == QLatin1String("BETWEEN"))
      return name + negation + QStringLiteral(" BETWEEN ") + values[0] + QStringLiteral(" AND ") + values[1];
    if (c.op == QLatin1String("IN")) return name + negation + QStringLiteral(" IN (") + values.join(QStringLiteral(", ")) + u')';
    return name + u' ' + c.op + u' ' + values[0];
  }

  // A test of a related field: the theme's key field against the keys of the table's rows that
  // pass it. Features whose key has no row pass only "IS NULL".
  Node relatedTest(const FieldRef& f, const Comparison& c) {
    if (c.other)
      fail(QStringLiteral("A field of a related table is compared with values only, not with the field %1.")
               .arg(f.table ? c.other->info.name : f.info.name));
    static const QHash<QString, TRelatedCondition::Test> tests{
        {"=", TRelatedCondition::Equal},        {"<>", TRelatedCondition::NotEqual},
        {"<", TRelatedCondition::Less},         {">", TRelatedCondition::Greater},
        {"<=", TRelatedCondition::LessOrEqual}, {">=", TRelatedCondition::GreaterOrEqual},
        {"LIKE", TRelatedCondition::Like},      {"BETWEEN", TRelatedCondition::Between},
        {"IN", TRelatedCondition::In},          {"IS NULL", TRelatedCondition::IsNull}};
    TRelatedCondition condition;
    condition.field = f.table->Fields().value(f.index);
    condition.test = tests.value(c.op);
    condition.negated = c.negated;
    for (const Value& v : c.values) condition.values << v.raw;
    // "IS NULL" holds where no row has a value: the keys of rows that have one are left out.
    const bool withoutValue = condition.test == TRelatedCondition::IsNull && !condition.negated;
    if (withoutValue) condition.negated = true;

    const cv::mc::FieldInfo key = themeKey(*f.table);
    QVariantList keys;
    QString error;
    if (!f.table->MatchingKeys(condition, keys, error)) fail(error);
    const bool numeric = isNumeric(key.type);
    QStringList listed;
    for (const QVariant& k : keys) {
      const QString text = k.toString().trimmed();
      bool number = true;
      if (numeric) text.toDouble(&number);
      if (number) listed << text;
    }
    const QString name = quotedName(key.name);
    if (listed.isEmpty())
      return {withoutValue ? u'(' + name + QStringLiteral(" IS NULL OR ") + name + QStringLiteral(" IS NOT NULL)")
                           : u'(' + name + QStringLiteral(" IS NULL AND ") + name + QStringLiteral(" IS NOT NULL)"),
              std::nullopt};
    if (listed.size() > kListedKeys) {
      // More than the source's parser takes in a list: the keys are tested as a set.
      TQueryPlan plan;
      plan.kind = TQueryPlan::Keys;
      plan.keyField = key.name;
      plan.numericKey = numeric;
      plan.withoutRow = withoutValue;
      for (const QString& text : listed) {
        if (numeric) plan.numberKeys.insert(text.toDouble());
        else plan.textKeys.insert(text);
      }
      return {QString(), plan};
    }
    for (QString& text : listed) text = quotedText(text);
    const QString list = QStringLiteral(" IN (") + listed.join(QStringLiteral(", ")) + u')';
    if (withoutValue) return {u'(' + name + QStringLiteral(" IS NULL OR ") + name + QStringLiteral(" NOT") + list + u')', std::nullopt};
    return {name + list, std::nullopt};
  }

  // The theme's field a related table is keyed by: as the relate names it, or by its last part.
  cv::mc::FieldInfo themeKey(const TRelateTable& table) const {
    QStringList names;
    for (const cv::mc::FieldInfo& f : fields_) names << f.name;
    const int at = cv::mc::keyFieldIndex(names, table.ThemeField());
    if (at < 0) fail(QStringLiteral("The theme has no field %1 to relate %2 by.").arg(table.ThemeField(), table.tableName()));
    return fields_[at];
  }

  const QList<Token>& t_;
  const QList<cv::mc::FieldInfo>& fields_;
  const std::vector<std::shared_ptr<TRelateTable>>& related_;
  qsizetype pos_ = 0;
  int depth_ = 0;
};

}  // namespace

TQueryTranslation TranslateQuery(const QString& query, const QList<cv::mc::FieldInfo>& fields,
                                 const std::vector<std::shared_ptr<TRelateTable>>& related) {
  TQueryTranslation result;
  if (query.trimmed().isEmpty()) {
    result.error = QStringLiteral("The query is empty.");
    return result;
  }
  try {
    const QList<Token> tokens = tokenize(query);
    const Node translated = Translator(tokens, fields, related).translate();
    if (translated.plan) result.plan = std::make_shared<const TQueryPlan>(*translated.plan);
    else result.sql = translated.sql;
  } catch (const QueryError& e) {
    result.sql.clear();
    result.error = e.message;
  }
  return result;
}
