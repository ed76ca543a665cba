/*
 * Formats numbers and times from picture patterns. formatFloat splits a pattern at unquoted ";"
 * into positive, negative and zero sections; parsePicture turns one section into a prefix, a
 * suffix and digit counts, and applyPicture fills them. The digits come from decimalDigits, which
 * rounds the 17-significant-digit decimal text of the value, not its binary form. formatPrintf
 * reuses applyPicture for %f and asprintf for the other conversions. formatDateTime walks runs of
 * pattern letters, expanding some into nested patterns, and the rounding and elapsed-time helpers
 * stand on their own.
 */
#include "common/numberformat.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace cv {
namespace {

// One section of a picture pattern.
struct NumberPicture {
  QString prefix;
  QString suffix;
  int minInteger = 0;    // integer digits always written
  int minFraction = 0;   // decimals always written
  int maxFraction = 0;   // decimals written at most
  bool thousands = false;
};

// Only these characters can form the number part; every other character of a section is literal
// text.
bool isNumberChar(QChar c) {
  return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

bool isQuote(QChar c) {
  return c == u'\'' || c == u'"';
}

// Splits at ";" outside quotes.
QStringList splitSections(const QString& pattern) {
  QStringList sections;
  QString current;
  // A null QChar means "outside quotes". The quotes are kept in the sections so that parsePicture
  // still sees them as literals.
  QChar quote;
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
    } else if (isQuote(c)) {
      quote = c;
    } else if (c == u';') {
      sections.append(current);
      current.clear();
      continue;
    }
    current += c;
  }
  sections.append(current);
  return sections;
}

// "#,##0.00#' kg'" gives integer places 4 with the first "0" at place 3, so minInteger is 1. It
// also gives fraction places 3 with the last "0" at place 2, so minFraction is 2 and maxFraction
// is 3, plus thousands separators and the suffix " kg".
NumberPicture parsePicture(const QString& section) {
  NumberPicture picture;
  bool inNumber = false;
  bool afterNumber = false;
  bool afterPoint = false;
  int integerPlaces = 0;
  int firstZero = -1;   // index among the integer places of the first "0"
  int fractionPlaces = 0;
  int lastFractionZero = 0;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section.at(i);
    if (isQuote(c)) {
      // An unclosed quote runs to the end of the section.
      qsizetype close = section.indexOf(c, i + 1);
      if (close < 0)
        close = section.size();
      const QString literal = section.mid(i + 1, close - i - 1);
      (inNumber || afterNumber ? picture.suffix : picture.prefix) += literal;
      if (inNumber) {
        inNumber = false;
        afterNumber = true;
      }
      i = close;
      continue;
    }
    // Number characters after the number part has ended are literal, so "0 x 0" gives the suffix "
    // x 0".
    if (isNumberChar(c) && !afterNumber) {
      inNumber = true;
      if (c == u',') {
        picture.thousands = true;
      } else if (c == u'.') {
        afterPoint = true;
      } else if (afterPoint) {
        ++fractionPlaces;
        if (c == u'0')
          lastFractionZero = fractionPlaces;
      } else {
        if (c == u'0' && firstZero < 0)
          firstZero = integerPlaces;
        ++integerPlaces;
      }
      continue;
    }
    if (inNumber) {
      inNumber = false;
      afterNumber = true;
    }
    (afterNumber ? picture.suffix : picture.prefix) += c;
  }
  // minInteger counts the places from the first "0" rightwards, so "#0#" gives 2 and "##" gives 0.
  picture.minInteger = firstZero < 0 ? 0 : integerPlaces - firstZero;
  picture.minFraction = lastFractionZero;
  picture.maxFraction = fractionPlaces;
  return picture;
}

// |value| as integer and fraction digits, rounded half away from zero to maxFraction decimals
// of its 17-significant-digit decimal form.
void decimalDigits(double value, int maxFraction, QString& integer, QString& fraction) {
  char buffer[64];
  // "%.16e" writes 17 significant digits. 0.125 gives the digits "12500000000000000" with exponent
  // -1, which become integer "0" and a fraction starting "125".
  std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
  QString digits;
  int exponent = 0;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9')
      digits += QLatin1Char(*p);
  if (*p == 'e')
    exponent = std::atoi(p + 1);

  if (exponent >= 0) {
    // Exponents of 17 or more are padded with zeros: 1e20 gets four zeros added to its 17 digits.
    while (digits.size() < exponent + 1)
      digits += u'0';
    integer = digits.left(exponent + 1);
    fraction = digits.mid(exponent + 1);
  } else {
    integer = QStringLiteral("0");
    fraction = QString(-exponent - 1, u'0') + digits;
  }

  if (fraction.size() > maxFraction) {
    // The rounding works on |value|, so it is half away from zero. With integer "9", a fraction
    // starting "996" and maxFraction 2, the carry turns "999" into "1000", giving integer "10" and
    // fraction "00".
    const bool roundUp = fraction.at(maxFraction) >= u'5';
    fraction.truncate(maxFraction);
    if (roundUp) {
      QString all = integer + fraction;
      qsizetype i = all.size() - 1;
      for (; i >= 0; --i) {
        if (all[i] == u'9') {
          all[i] = u'0';
        } else {
          all[i] = QChar(all[i].unicode() + 1);
          break;
        }
      }
      if (i < 0)
        all.prepend(u'1');
      integer = all.left(all.size() - fraction.size());
      fraction = all.right(fraction.size());
    }
  }
}

QString applyPicture(const NumberPicture& picture, double value, bool writeSign, bool& isZero) {
  QString integer;
  QString fraction;
  decimalDigits(value, picture.maxFraction, integer, fraction);

  // Optional trailing zeros are dropped down to minFraction, then the fraction is padded back up
  // to it.
  while (fraction.size() > picture.minFraction && fraction.endsWith(u'0'))
    fraction.chop(1);
  while (fraction.size() < picture.minFraction)
    fraction += u'0';
  qsizetype leading = 0;
  // Leading zeros are removed so that minInteger alone decides them: 0.5 with "#.0" gives ".5".
  while (leading < integer.size() && integer.at(leading) == u'0')
    ++leading;
  integer = integer.mid(leading);
  // Zero is judged after rounding, so -0.001 with "0.00" gives "0.00" with no sign, and a zero
  // section can still replace it.
  isZero = integer.isEmpty() && fraction.count(u'0') == fraction.size();
  while (integer.size() < picture.minInteger)
    integer.prepend(u'0');

  if (picture.thousands) {
    // Separators are inserted from the right so the earlier positions stay valid: "1234567"
    // becomes "1234,567" and then "1,234,567".
    for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
      integer.insert(i, u',');
  }

  QString text;
  if (writeSign && value < 0 && !isZero)
    text += u'-';
  text += picture.prefix;
  text += integer;
  if (!fraction.isEmpty())
    text += u'.' + fraction;
  text += picture.suffix;
  return text;
}

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
// The list starts on Sunday, so dayOfWeek % 7 maps 7 (Sunday) to 0 and 1 (Monday) to 1.
constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

// These are the nested patterns behind "ddddd", "dddddd", "t", "tt" and "c".
const char kShortDate[] = "dd/mm/yyyy";
const char kLongDate[] = "dddd, d mmmm yyyy";
const char kShortTime[] = "hh:nn";
const char kLongTime[] = "hh:nn:ss";

QString monthName(int month, bool shortName) {
  if (month < 1 || month > 12)
    return {};
  const QString name = QLatin1String(kMonthNames[month - 1]);
  return shortName ? name.left(3) : name;
}

// dayOfWeek: 1 Monday .. 7 Sunday.
QString dayName(int dayOfWeek, bool shortName) {
  if (dayOfWeek < 1 || dayOfWeek > 7)
    return {};
  const QString name = QLatin1String(kDayNames[dayOfWeek % 7]);
  return shortName ? name.left(3) : name;
}

QString number(int value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

bool startsWithIgnoringCase(const QString& text, qsizetype at, QLatin1String word) {
  // mid stops at the end of the text, so a word that would run past the end never matches.
  return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// True when the pattern has an am/pm, a/p or ampm part outside quotes.
bool usesTwelveHours(const QString& pattern) {
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (isQuote(c)) {
      const qsizetype close = pattern.indexOf(c, i + 1);
      if (close < 0)
        return false;
      i = close;
    } else if (c.toUpper() == u'A' && (startsWithIgnoringCase(pattern, i, QLatin1String("am/pm")) ||
                                        startsWithIgnoringCase(pattern, i, QLatin1String("a/p")) ||
                                        startsWithIgnoringCase(pattern, i, QLatin1String("ampm")))) {
      return true;
    }
  }
  return false;
}

}  // namespace

QString formatFloat(const QString& pattern, double value) {
  if (std::isnan(value))
    return QStringLiteral("NAN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (pattern.isEmpty())
    return QString::number(value, 'g', 15);

  const QStringList sections = splitSections(pattern);
  // A negative section is used only when it is present and not empty, and it then writes no "-" of
  // its own: "0;(0)" with -5 gives "(5)".
  const bool negativeSection = value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty();
  const NumberPicture picture = parsePicture(sections.at(negativeSection ? 1 : 0));
  bool isZero = false;
  QString text = applyPicture(picture, value, !negativeSection, isZero);
  // "0.0;-0.0;'nil'" with 0.04 first gives "0.0", which counts as zero, so the third section is
  // used and the result is "nil".
  if (isZero && sections.size() >= 3 && !sections.at(2).isEmpty())
    text = applyPicture(parsePicture(sections.at(2)), 0.0, false, isZero);
  return text;
}

QString formatExact(double value) {
  // The result has the shortest digits that read back as the same double, always in fixed notation
  // without an exponent.
  return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString formatPrintf(const char* pattern, double value) {
  if (!pattern)
    return {};
  // One conversion: %[flags][width][.precision]conversion, anything else copied ("%%" is "%").
  QString before;
  QString after;
  QString flags;
  int width = 0;
  int precision = 6;
  char conversion = 0;
  // Text before and after the single conversion is copied. A second conversion, a lone "%" at the
  // end or an unknown conversion letter makes the result empty.
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%' || p[1] == '%') {
      (conversion ? after : before) += QLatin1Char(*p);
      if (*p == '%')
        ++p;
      continue;
    }
    if (conversion)
      return {};
    ++p;
    while (*p && std::strchr("-+ #0", *p))
      flags += QLatin1Char(*p++);
    while (*p >= '0' && *p <= '9')
      width = qMin(width * 10 + (*p++ - '0'), 1000);
    if (*p == '.') {
      ++p;
      precision = 0;
      while (*p >= '0' && *p <= '9')
        precision = qMin(precision * 10 + (*p++ - '0'), 340);
    }
    // An "l" as in "%lf" is accepted and ignored.
    if (*p == 'l')
      ++p;
    if (!*p || !std::strchr("fFeEgG", *p))
      return {};
    conversion = *p;
  }
  if (!conversion)
    return {};

  QString number;
  // A finite %f goes through applyPicture, so "%.2f" of 0.125 rounds its decimal digits "125" up
  // to "0.13". The width is left out of the asprintf text and "-" is removed, because padding is
  // applied further down.
  if (!std::isfinite(value) || (conversion != 'f' && conversion != 'F')) {
    const QString conversionOnly = u'%' + QString(flags).remove(u'-') + u'.' +
                                   QString::number(precision) + QLatin1Char(conversion);
    const QByteArray single = conversionOnly.toLatin1();
    number = QString::asprintf(single.constData(), value);
  } else {
    NumberPicture picture;
    picture.minInteger = 1;
    picture.minFraction = precision;
    picture.maxFraction = precision;
    bool isZero = false;
    number = applyPicture(picture, value, true, isZero);
    // "%#.0f" of 3 keeps the point and gives "3.".
    if (precision == 0 && flags.contains(u'#'))
      number += u'.';
    // When both "+" and " " are given, "+" wins.
    if (!number.startsWith(u'-')) {
      if (flags.contains(u'+'))
        number.prepend(u'+');
      else if (flags.contains(u' '))
        number.prepend(u' ');
    }
  }
  if (number.size() < width) {
    const qsizetype pad = width - number.size();
    if (flags.contains(u'-')) {
      number += QString(pad, u' ');
    } else if (flags.contains(u'0') && std::isfinite(value)) {
      const qsizetype signs = (number.startsWith(u'-') || number.startsWith(u'+') ||
                               number.startsWith(u' ')) ? 1 : 0;
      number.insert(signs, QString(pad, u'0'));
    } else {
      number.prepend(QString(pad, u' '));
    }
  }
  return before + number + after;
}

double roundHalfEven(double value) {
  if (!std::isfinite(value))
    return value;
  const double lower = std::floor(value);
  const double difference = value - lower;
  if (difference < 0.5)
    return lower;
  if (difference > 0.5)
    return lower + 1;
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5, lower is -3 and fmod
  // gives -1, so the result is -2.
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

qint64 roundHalfEvenToInteger(double value) {
  // NaN gives 0, and infinities reach the saturating limits below.
  if (std::isnan(value))
    return 0;
  const double rounded = roundHalfEven(value);
  // 2^63 is the first double past the largest qint64; -2^63 itself fits.
  constexpr double kLimit = 9223372036854775808.0;
  if (rounded >= kLimit)
    return std::numeric_limits<qint64>::max();
  if (rounded < -kLimit)
    return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(rounded);
}

QString formatDateTime(const QString& pattern, const QDateTime& when) {
  const QDate date = when.date();
  const QTime time = when.time();
  // Twelve-hour mode is decided once for the whole pattern, so any am/pm part anywhere makes every
  // "h" show 1 to 12.
  const bool twelveHours = usesTwelveHours(pattern);
  QString text;
  QChar lastToken;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern.at(i);
    if (isQuote(c)) {
      qsizetype close = pattern.indexOf(c, i + 1);
      if (close < 0)
        close = pattern.size();
      text += pattern.mid(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    const QChar token = c.toUpper();
    if (token == u'A') {
      const bool pm = time.hour() >= 12;
      const bool upper = c.isUpper();
      if (startsWithIgnoringCase(pattern, i, QLatin1String("am/pm"))) {
        // "am/pm" and "a/p" follow the case of their first letter, while "ampm" is always written
        // in capitals.
        text += pm ? (upper ? "PM" : "pm") : (upper ? "AM" : "am");
        i += 5;
      } else if (startsWithIgnoringCase(pattern, i, QLatin1String("a/p"))) {
        text += pm ? (upper ? "P" : "p") : (upper ? "A" : "a");
        i += 3;
      } else if (startsWithIgnoringCase(pattern, i, QLatin1String("ampm"))) {
        text += pm ? "PM" : "AM";
        i += 4;
      } else {
        text += c;
        ++i;
      }
      lastToken = token;
      continue;
    }
    // Letters outside the set are copied and still become lastToken, but separators do not, so in
    // "h:m" the "m" means minutes, while in "h x m" it means the month.
    if (!c.isLetter() || !QStringLiteral("YMDHNSZTC").contains(token)) {
      text += c;  // "/" and ":" are the date and time separators themselves
      if (c.isLetter())
        lastToken = token;
      ++i;
      continue;
    }
    int count = 1;
    // A run counts the same letter in either case, so "Mm" is a run of 2.
    while (i + count < pattern.size() && pattern.at(i + count).toUpper() == token)
      ++count;
    i += count;
    QChar used = token;
    switch (token.unicode()) {
      case u'Y':
        // One or two "y" give the year modulo 100 in two digits; three or more give four digits.
        text += count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
        break;
      case u'M':
        // An "m" run of one or two right after an hour token means minutes. used is set to N so
        // that the run is recorded as minutes.
        if (lastToken == u'H' && count <= 2) {
          text += number(time.minute(), count);
          used = u'N';
        } else if (count <= 2) {
          text += number(date.month(), count);
        } else {
          text += monthName(date.month(), count == 3);
        }
        break;
      case u'D':
        // "d" and "dd" give the day number, "ddd" and "dddd" the weekday name, "ddddd" the short
        // date and six or more the long date. These nested patterns contain no run longer than
        // four "d", so the nesting stops.
        if (count <= 2)
          text += number(date.day(), count);
        else if (count <= 4)
          text += dayName(date.dayOfWeek(), count == 3);
        else
          text += formatDateTime(QLatin1String(count == 5 ? kShortDate : kLongDate), when);
        break;
      case u'H': {
        int hour = time.hour();
        if (twelveHours) {
          hour %= 12;
          // Hours 0 and 12 both show as 12.
          if (hour == 0)
            hour = 12;
        }
        text += number(hour, qMin(count, 2));
        break;
      }
      case u'N':
        text += number(time.minute(), qMin(count, 2));
        break;
      case u'S':
        text += number(time.second(), qMin(count, 2));
        break;
      case u'Z':
        // A single "z" gives the milliseconds unpadded, so 45 ms shows as "45"; two or more give
        // three digits.
        text += number(time.msec(), count == 1 ? 1 : 3);
        break;
      case u'T':
        text += formatDateTime(QLatin1String(count == 1 ? kShortTime : kLongTime), when);
        break;
      case u'C':
        text += formatDateTime(QLatin1String(kShortDate), when);
        // The time is added only when it is valid and not exactly midnight.
        if (time.isValid() && time.msecsSinceStartOfDay() != 0)
          text += u' ' + formatDateTime(QLatin1String(kLongTime), when);
        break;
    }
    lastToken = used;
  }
  return text;
}

QString formatElapsed(qint64 milliseconds) {
  // Negative input counts as 0, and hours do not wrap at 24: 90061000 ms gives "25:01:01".
  const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace cv
