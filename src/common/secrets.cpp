/*
 * Replaces each password value in place with one regular expression, keeping the key, the "=" and
 * its spaces.
 */
#include "common/secrets.h"

#include <QRegularExpression>

namespace cv {

QString withoutPasswords(const QString& text) {
  // The value alternatives are tried in order: single-quoted, double-quoted, braced, else bare up
  // to ";" or white space. The leading \b keeps "mypassword=" from matching.
  static const QRegularExpression item(
      QStringLiteral("\\b(password|pwd)(\\s*=\\s*)('([^'\\\\]|\\\\.|'')*'|\"([^\"]|\"\")*\"|\\{[^}]*\\}|[^;\\s]*)"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = text;
  return out.replace(item, QStringLiteral("\\1\\2********"));
}

}  // namespace cv
