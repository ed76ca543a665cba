/*
 * Checks the helpers that read and build separated fields: a field counted from one, the rest of a
 * line from a field on, field counts, splitting and joining, parsing numbers strictly, a lazy
 * field reader, and an encoding that keeps commas and spaces inside a single field.
 */
#include "common/fields.h"
#include "common/textcodec.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Field numbers start at 1, and 0, negative numbers and numbers past the end give empty text.
// Quotes group nothing: in "\"a,b\",c", field 2 is b followed by a quote.
TEST(Fields, FieldCountedFromOneWithEmptyWhenAbsent) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
  };
  const Case cases[] = {
      {"a,b,c", 1, "a"}, {"a,b,c", 2, "b"}, {"a,b,c", 3, "c"}, {"a,b,c", 4, ""},
      {"a,b,c", 0, ""},  {"a,b,c", -1, ""}, {"", 1, ""},       {",b,", 1, ""},
      {",b,", 2, "b"},   {",b,", 3, ""},    {"a b,c", 1, "a b"}, {"\"a,b\",c", 2, "b\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cv::field(c.text, c.n), QString(c.expected)) << c.text << " #" << c.n;
  EXPECT_EQ(cv::field("x@y@z", 2, u'@'), QString("y"));
}

// Everything from field n on comes back with its separators, and n of 0 or past the last field
// gives empty text.
TEST(Fields, RestFromFieldKeepsTheSeparators) {
  EXPECT_EQ(cv::restFrom("set a,b,c,d", 2), QString("b,c,d"));
  EXPECT_EQ(cv::restFrom("a,b,c", 1), QString("a,b,c"));
  EXPECT_EQ(cv::restFrom("a,b,c", 3), QString("c"));
  EXPECT_EQ(cv::restFrom("a,b,", 3), QString(""));
  EXPECT_EQ(cv::restFrom("a,b,c", 4), QString());
  EXPECT_EQ(cv::restFrom("a,b,c", 0), QString());
}

// Empty text has no fields, while "," has two: otherwise the count is the separators plus one.
TEST(Fields, FieldCountIsSeparatorsPlusOne) {
  EXPECT_EQ(cv::fieldCount(""), 0);
  EXPECT_EQ(cv::fieldCount("a"), 1);
  EXPECT_EQ(cv::fieldCount(","), 2);
  EXPECT_EQ(cv::fieldCount("a,,b,"), 4);
  EXPECT_EQ(cv::fieldCount("a@b", u'@'), 2);
}

// Splitting empty text gives an empty list, not a list holding one empty item.
TEST(Fields, SplitJoinAndReplace) {
  EXPECT_EQ(cv::splitList("", u'@'), QStringList());
  EXPECT_EQ(cv::splitList("a@@b", u'@'), (QStringList{"a", "", "b"}));
  EXPECT_EQ(cv::splitList("@", u'@'), (QStringList{"", ""}));
  EXPECT_EQ(cv::joinList({"a", "", "b"}, u'@'), QString("a@@b"));
  EXPECT_EQ(cv::replaceChar("a b c", u' ', u'$'), QString("a$b$c"));
  // One pass: a character already replaced is not replaced again.
  EXPECT_EQ(cv::replaceChars("a b,c$", u' ', u',', u',', u' '), QString("a,b c$"));
}

// The German default locale uses a comma for decimals, yet only a dot is read, so "1,5" gives the
// fallback -1. Surrounding blanks are allowed, while nan, inf, 1e999 (out of range) and hex are
// rejected. The locale is reset at the end so later tests are not affected.
TEST(Fields, ToNumberUsesADotWhateverTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"1.5", 1.5},   {" -2.25 ", -2.25}, {"+3", 3},      {"1e3", 1000},  {"2.5E-2", 0.025},
      {".5", 0.5},    {"7.", 7},          {"\t42\t", 42}, {"1,5", -1},    {"", -1},
      {"abc", -1},    {"1.5x", -1},       {"1 5", -1},    {"--1", -1},    {"+-1", -1},
      {"nan", -1},    {"inf", -1},        {"1e999", -1},  {"0x10", -1},   {"e5", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cv::toNumber(c.text, -1), c.expected) << c.text;
  QLocale::setDefault(QLocale::c());
}

// Fractions and exponents are rejected, and values outside int fall back: 2147483647 passes but
// 2147483648 gives -1.
TEST(Fields, ToIntegerRejectsJunkAndOverflow) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"12", 12},          {" -7 ", -7},          {"+5", 5},           {"2147483647", 2147483647},
      {"2147483648", -1},  {"-2147483649", -1},   {"1.0", -1},         {"1e3", -1},
      {"", -1},            {"  ", -1},            {"12a", -1},         {"--3", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cv::toInteger(c.text, -1), c.expected) << c.text;
  // A fallback of 0 shows that the lowest int is itself read, rather than coming back as a
  // fallback.
  EXPECT_EQ(cv::toInteger("-2147483648", 0), std::numeric_limits<int>::min());
}

// Lazily found fields answer as field() and fieldCount() do, in any order of asking.
TEST(Fields, LazyFieldsAgreeWithFieldAndFieldCount) {
  // The field numbers are asked out of order, so the lazy reader must answer in the same way
  // whatever it has scanned before. has(n) is true for any n below 1.
  for (const char* text : {"", "a", "a,b", ",", "a,,c,", ",,,", "one,two,three,four"}) {
    const QString line = QString::fromLatin1(text);
    const cv::LazyFields fields(line);
    for (int n : {5, 1, 3, 2, 4, 0, -1}) {
      EXPECT_EQ(fields.at(n), cv::field(line, n)) << text << " field " << n;
      EXPECT_EQ(fields.has(n), n < 1 || cv::fieldCount(line) >= n) << text << " has " << n;
    }
  }
  const cv::LazyFields tabs("x\ty", u'\t');
  EXPECT_EQ(tabs.at(2), "y");
  EXPECT_FALSE(tabs.has(3));
}

// Values beyond 64 bits are clamped to the largest or smallest qint64 instead of failing, while
// junk, a lone sign or a fraction still give the fallback.
TEST(Fields, SaturatedIntegersHoldAtTheEdgesOfSixtyFourBits) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  const struct {
    const char* text;
    qint64 expected;
  } cases[] = {
      {"2147483648", 2147483648LL},   {"-2147483649", -2147483649LL},   {" +12 ", 12},
      {"9223372036854775807", kMax},  {"9223372036854775808", kMax},    {"99999999999999999999999", kMax},
      {"-9223372036854775808", kMin}, {"-99999999999999999999999", kMin}, {"12x", -1},
      {"", -1},                       {"-", -1},                        {"1.5", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(cv::toSaturatedInteger(c.text, -1), c.expected) << c.text;
}

// Encoding turns spaces into $ and commas into kEncodedComma, so the result counts as one field,
// and decoding restores the text. Decoding also accepts either of the two code points tested below
// as a comma.
TEST(Fields, FieldTextEncoding) {
  const QString text = QStringLiteral("Main Road, North");
  const QString encoded = cv::encodeFieldText(text);
  EXPECT_EQ(encoded, QStringLiteral("Main$Road") + cv::kEncodedComma + QStringLiteral("$North"));
  EXPECT_EQ(cv::fieldCount(encoded), 1);
  EXPECT_EQ(cv::decodeFieldText(encoded), text);
  EXPECT_EQ(cv::decodeFieldText(QStringLiteral("a\u009Bb$c")), QString("a,b c"));
  EXPECT_TRUE(cv::isEncodedComma(QChar(0x203A)));
  EXPECT_TRUE(cv::isEncodedComma(QChar(0x009B)));
  EXPECT_FALSE(cv::isEncodedComma(u','));
}

}  // namespace
