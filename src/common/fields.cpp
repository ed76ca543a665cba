/*
 * Splits separator-delimited text into fields counted from 1 and converts field text to numbers
 * without regard to locale. It also maps spaces and commas to and from the characters used inside
 * fields. field, restFrom and fieldCount each rescan from the start of the text. LazyFields
 * records each field's start index when it is first needed, so walking the fields in order scans
 * the text once. Number parsing first filters the text to plain ASCII number characters, then lets
 * std::from_chars read it and rejects any leftover.
 */
#include "common/fields.h"

#include "common/textcodec.h"

#include <charconv>
#include <limits>

namespace cv {
namespace {

// Start index of field n (from 1), or -1 when the text has no such field.
qsizetype fieldStart(const QString& text, int n, QChar sep) {
  if (n < 1 || text.isEmpty())
    return -1;
  qsizetype start = 0;
  // Skips n-1 separators: for "a,b,c" and n = 3, start goes 0, 2, 4.
  for (int i = 1; i < n; ++i) {
    const qsizetype next = text.indexOf(sep, start);
    if (next < 0)
      return -1;
    start = next + 1;
  }
  return start;
}

bool isBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

// The text without surrounding blanks as Latin-1, or empty when it holds anything that cannot
// be part of a plain decimal number.
QByteArray numberBytes(const QString& text, bool allowFraction) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  // Only spaces and tabs are trimmed; a newline or other whitespace makes the text not a number.
  while (begin < end && isBlank(text.at(begin)))
    ++begin;
  while (end > begin && isBlank(text.at(end - 1)))
    --end;
  QByteArray bytes;
  bytes.reserve(end - begin);
  for (qsizetype i = begin; i < end; ++i) {
    const char16_t c = text.at(i).unicode();
    const bool digit = c >= u'0' && c <= u'9';
    // Signs are accepted anywhere here. from_chars then stops at a misplaced one, and the caller's
    // end check rejects text such as "1-2".
    const bool sign = c == u'+' || c == u'-';
    const bool fraction = c == u'.' || c == u'e' || c == u'E';
    if (!digit && !sign && !(allowFraction && fraction))
      return {};
    // Only ASCII characters reach this cast, so narrowing to char loses nothing.
    bytes.append(static_cast<char>(c));
  }
  // from_chars takes no leading "+".
  if (bytes.startsWith('+')) {
    bytes.remove(0, 1);
    // from_chars would read "-5" once one "+" is dropped, so "+-5" is rejected here.
    if (bytes.startsWith('+') || bytes.startsWith('-'))
      return {};
  }
  return bytes;
}

// A decimal integer with optional blanks and sign: no error, out of range (the digits are all
// there but too many), or not a number.
template <typename Integer>
std::errc parseInteger(const QString& text, Integer& value) {
  const QByteArray bytes = numberBytes(text, false);
  if (bytes.isEmpty())
    return std::errc::invalid_argument;
  const char* end = bytes.constData() + bytes.size();
  const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value, 10);
  // Text that from_chars only partly reads, such as "12-", is invalid_argument even though 12 was
  // read. On a range error from_chars leaves value unchanged.
  return ptr != end ? std::errc::invalid_argument : ec;
}

}  // namespace

QString field(const QString& text, int n, QChar sep) {
  const qsizetype start = fieldStart(text, n, sep);
  if (start < 0)
    return {};
  const qsizetype end = text.indexOf(sep, start);
  // An empty field and a missing field both give an empty string: for "a,,c", field 2 and field 4
  // are both empty.
  return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

QString restFrom(const QString& text, int n, QChar sep) {
  const qsizetype start = fieldStart(text, n, sep);
  // Returns everything from field n on, separators included: restFrom("a,b,c", 2) is "b,c".
  return start < 0 ? QString() : text.mid(start);
}

int fieldCount(const QString& text, QChar sep) {
  if (text.isEmpty())
    return 0;
  // Counts separators plus one, so a trailing separator adds an empty field: "a,b," has 3, while
  // empty text has 0.
  return static_cast<int>(text.count(sep)) + 1;
}

QString replaceChar(const QString& text, QChar from, QChar to) {
  QString result = text;
  result.replace(from, to);
  return result;
}

QString replaceChars(const QString& text, QChar from1, QChar to1, QChar from2, QChar to2) {
  QString result = text;
  for (QChar& c : result) {
    if (c == from1)
      c = to1;
    else if (c == from2)
      c = to2;
  }
  return result;
}

QStringList splitList(const QString& text, QChar sep) {
  if (text.isEmpty())
    return {};
  // Empty text gives no items rather than one empty item, matching fieldCount.
  return text.split(sep, Qt::KeepEmptyParts);
}

QString joinList(const QStringList& items, QChar sep) {
  return items.join(sep);
}

double toNumber(const QString& text, double def) {
  const QByteArray bytes = numberBytes(text, true);
  if (bytes.isEmpty())
    return def;
  double value = 0;
  const char* end = bytes.constData() + bytes.size();
  // Without a format argument, from_chars accepts both fixed and scientific forms such as "1.5e3".
  // An out-of-range or partly read value gives def.
  const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
  if (ec != std::errc() || ptr != end)
    return def;
  return value;
}

int toInteger(const QString& text, int def) {
  int value = 0;
  // Any failure gives def, including a value beyond int such as "2147483648".
  return parseInteger(text, value) == std::errc() ? value : def;
}

qint64 toSaturatedInteger(const QString& text, qint64 def) {
  qint64 value = 0;
  const std::errc error = parseInteger(text, value);
  if (error == std::errc::result_out_of_range)
    return text.trimmed().startsWith(u'-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
  return error == std::errc() ? value : def;
}

bool isEncodedComma(QChar c) {
  // Decoding accepts kEncodedComma and one further code point, while encodeFieldText writes only
  // kEncodedComma.
  return c == kEncodedComma || c == QChar(0x009B);
}

QString decodeFieldText(const QString& field) {
  QString text = field;
  for (QChar& c : text) {
    if (c == u'$')
      c = u' ';
    else if (isEncodedComma(c))
      c = u',';
  }
  return text;
}

QString encodeFieldText(const QString& text) {
  // Spaces become "$" and commas become kEncodedComma, so the encoded text holds no comma and can
  // sit in one comma-separated field.
  return replaceChars(text, u' ', u'$', u',', kEncodedComma);
}

LazyFields::LazyFields(const QString& text, QChar sep) : text_(text), sep_(sep) {
  // Empty text has no fields; any other text has at least field 1, starting at index 0.
  if (text_.isEmpty())
    complete_ = true;
  else
    starts_.push_back(0);
}

bool LazyFields::reach(int n) const {
  // Scans only as far as field n needs and never revisits separators already found; complete_
  // records that the last field is known.
  while (qsizetype(starts_.size()) < n && !complete_) {
    const qsizetype next = text_.indexOf(sep_, starts_.back());
    if (next < 0)
      complete_ = true;
    else
      starts_.push_back(next + 1);
  }
  // An n below 1 is never reached.
  return n >= 1 && qsizetype(starts_.size()) >= n;
}

bool LazyFields::has(int n) const {
  // Unlike at, has treats an n below 1 as present.
  return n < 1 || reach(n);
}

QString LazyFields::at(int n) const {
  if (!reach(n))
    return {};
  const qsizetype start = starts_[n - 1];
  // A field ends one before the next field's start, at its separator, or at the text end. For
  // "a,b" the starts are 0 and 2, so at(1) is "a" and at(2) runs to the end and gives "b".
  const qsizetype end = reach(n + 1) ? starts_[n] - 1 : text_.size();
  return text_.mid(start, end - start);
}

}  // namespace cv
