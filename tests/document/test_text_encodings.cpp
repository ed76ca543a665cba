// The text forms of values inside script arguments: exact written forms, reading rules and
// round trips.

#include "document/text_encodings.h"

#include "component/custom_symbol.h"
#include "script/script_interpreter.h"

#include <gtest/gtest.h>

#include <QFont>

using cv::mc::Point;
using cv::mc::Rect;
using cv::mc::Shape;
using cv::mc::Symbol;
using cv::mc::TextSymbol;

namespace {

// This is the character EncodeText writes in place of a comma; the expected texts below are built
// from it.
const QChar kEncodedComma(0x203A);

// ---------------------------------------------------------------- texts

TEST(TextEncodingTest, TextsWithBlanksAndCommasBecomeOneToken) {
  // Each case pairs a plain text with its written form. The loop checks the exact form, that no
  // separators are left and that the text round-trips.
  struct Case {
    QString plain;
    QString encoded;
  };
  // Blanks become $ and commas become kEncodedComma, each in its own place: " a,,b " keeps its
  // leading and trailing blanks as $ and both commas. Other characters such as % and ? pass
  // unchanged, and the empty text stays empty.
  const Case cases[] = {
      {"Main, Roads", QString("Main") + kEncodedComma + "$Roads"},
      {"Rivers", "Rivers"},
      {"", ""},
      {" a,,b ", QString("$a") + kEncodedComma + kEncodedComma + "b$"},
      {"100% sure?", "100%$sure?"},
  };
  for (const Case& c : cases) {
    const QString written = EncodeText(c.plain);
    EXPECT_EQ(written, c.encoded) << c.plain.toStdString();
    // A written text must hold neither comma nor blank, so that it stays one script argument.
    EXPECT_FALSE(written.contains(u',') || written.contains(u' '));
    EXPECT_EQ(DecodeText(written), c.plain) << c.plain.toStdString();
  }
}

TEST(TextEncodingTest, DollarReadsAsBlankAndBothCommaCodesReadAsComma) {
  EXPECT_EQ(DecodeText("US$Dollar"), QString("US Dollar"));
  // DecodeText also reads a second comma code, 0x9B, although EncodeText writes only
  // kEncodedComma.
  EXPECT_EQ(DecodeText(QString("a") + QChar(0x9B) + "b"), QString("a,b"));
  EXPECT_EQ(DecodeText(QString("a") + kEncodedComma + "b"), QString("a,b"));
}

// SQL texts take ~ for a comma instead of kEncodedComma, and blanks are still written as $.
TEST(TextEncodingTest, SqlTextsUseTildeForComma) {
  const QString sql = "SELECT NAME, AREA FROM PARCELS";
  EXPECT_EQ(EncodeSQLText(sql), QString("SELECT$NAME~$AREA$FROM$PARCELS"));
  EXPECT_EQ(DecodeSQLText(EncodeSQLText(sql)), sql);
  // DecodeSQLText reads ~ as a comma and $ as a blank.
  EXPECT_EQ(DecodeSQLText("a$b~c"), QString("a b,c"));
}

TEST(TextEncodingTest, ConnectionKeyKeepsBlanksAndSplitsIntoFiveFields) {
  const QString key = "db server,gis,editor,,sde.DEFAULT";
  // A connection key turns its commas into | and leaves blanks as they are; decoding restores the
  // commas.
  const QString written = EncodeConnectionKey(key);
  EXPECT_EQ(written, QString("db server|gis|editor||sde.DEFAULT"));
  EXPECT_EQ(DecodeConnectionKey(written), key);

  // SplitConnectionKey reads the |-separated fields in the order server, database, user, password,
  // version; the empty field between || gives an empty password.
  const TConnectionKeyFields fields = SplitConnectionKey(written);
  EXPECT_EQ(fields.server, QString("db server"));
  EXPECT_EQ(fields.database, QString("gis"));
  EXPECT_EQ(fields.user, QString("editor"));
  EXPECT_EQ(fields.password, QString(""));
  EXPECT_EQ(fields.version, QString("sde.DEFAULT"));

  // A key with fewer fields leaves the rest empty.
  const TConnectionKeyFields shortKey = SplitConnectionKey("host|db");
  EXPECT_EQ(shortKey.database, QString("db"));
  EXPECT_TRUE(shortKey.user.isEmpty() && shortKey.password.isEmpty() && shortKey.version.isEmpty());
}

// ---------------------------------------------------------------- primitive values

TEST(TextEncodingTest, BooleansAreExactlyTrueInLowerCase) {
  EXPECT_EQ(EncodeBoolean(true), QString("true"));
  EXPECT_EQ(EncodeBoolean(false), QString("false"));
  // Only the exact text "true" reads as true; other cases, 1, yes, the empty text and a trailing
  // blank all read as false.
  EXPECT_TRUE(DecodeBoolean("true"));
  for (const char* other : {"True", "TRUE", "1", "yes", "", "true "})
    EXPECT_FALSE(DecodeBoolean(other)) << other;
}

TEST(TextEncodingTest, IntegersAndColours) {
  EXPECT_EQ(EncodeInteger(-42), QString("-42"));
  EXPECT_EQ(DecodeInteger("-42"), -42);
  // Trailing letters make the whole text unreadable, giving 0 rather than 12; an empty text gives
  // 0 too.
  EXPECT_EQ(DecodeInteger("12abc"), 0);
  EXPECT_EQ(DecodeInteger(""), 0);

  // Red in the lowest byte, then green, then blue.
  EXPECT_EQ(EncodeColour(QColor(255, 0, 0)), QString("255"));
  // Green 255 sits one byte up, 255 * 256 = 65280; blue sits two bytes up, 255 * 65536 = 16711680.
  EXPECT_EQ(EncodeColour(QColor(0, 255, 0)), QString("65280"));
  EXPECT_EQ(EncodeColour(QColor(0, 0, 255)), QString("16711680"));
  EXPECT_EQ(EncodeColour(QColor(1, 2, 3)), QString::number(1 + 2 * 256 + 3 * 65536));
  // 16744448 = 128 * 256 + 255 * 65536, so red is 0, green 128 and blue 255.
  EXPECT_EQ(DecodeColour("16744448"), QColor(0, 128, 255));
  // Colour names are not read; an unreadable colour gives black.
  EXPECT_EQ(DecodeColour("blue"), QColor(0, 0, 0));
}

// EncodeReal writes at least two and at most seven decimals and drops zeros past the second. So
// 0.125 keeps three, 1000 gets .00, and 1.123456789 is rounded at the seventh to 1.1234568.
TEST(TextEncodingTest, RealsHaveTwoToSevenDecimals) {
  struct Case {
    double value;
    const char* written;
  };
  const Case cases[] = {
      {1000, "1000.00"}, {0.5, "0.50"},    {1, "1.00"},           {0.125, "0.125"},
      {0, "0.00"},       {-2.5, "-2.50"},  {1.123456789, "1.1234568"}, {0.1234567, "0.1234567"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeReal(c.value), QString(c.written)) << c.value;
  // Written reals read back to the same double.
  EXPECT_DOUBLE_EQ(DecodeReal(EncodeReal(1000)), 1000);
  EXPECT_DOUBLE_EQ(DecodeReal(EncodeReal(0.125)), 0.125);
  EXPECT_DOUBLE_EQ(DecodeReal("-2.50"), -2.5);
  EXPECT_EQ(DecodeReal(""), 0);
  // Only a point is read as the decimal separator; "1,5" and letters give 0.
  EXPECT_EQ(DecodeReal("1,5"), 0);
  EXPECT_EQ(DecodeReal("abc"), 0);
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 24999.5 gives 25000, 25000.5 stays
// 25000 and -2.5 gives -2. 1e12 is written in full, without an exponent.
TEST(TextEncodingTest, ScalesRoundToTheNearestIntegerWithTiesToEven) {
  struct Case {
    double scale;
    const char* written;
  };
  const Case cases[] = {
      {2.5, "2"},         {3.5, "4"},   {0.5, "0"},      {1.5, "2"},  {24999.5, "25000"}, {25000.5, "25000"},
      {1234.4, "1234"},   {1234.6, "1235"}, {100000, "100000"}, {-2.5, "-2"}, {1e12, "1000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EncodeScale(c.scale), QString(c.written)) << c.scale;
}

// Each item is written with EncodeText and the items are joined with @, so blanks and commas
// inside items survive.
TEST(TextEncodingTest, ListsJoinEncodedItemsWithAt) {
  const QStringList items{"Main Roads", "Rivers, lakes", "Towns"};
  const QString written = EncodeList(items);
  EXPECT_EQ(written, QString("Main$Roads@Rivers") + kEncodedComma + "$lakes@Towns");
  EXPECT_EQ(DecodeList(written), items);

  // An empty list is an empty text, and an empty text reads as no items rather than as one empty
  // item.
  EXPECT_EQ(EncodeList({}), QString(""));
  EXPECT_TRUE(DecodeList("").isEmpty());
  // Empty items between two @ are kept.
  EXPECT_EQ(DecodeList("a@@b"), (QStringList{"a", "", "b"}));
}

TEST(TextEncodingTest, ListItemHoldingAtSplitsIntoTwoItems) {
  // EncodeText leaves @ alone, so an item holding @ reads back as two items; the list form cannot
  // carry an @ inside an item.
  const QString written = EncodeList({"user@example", "x"});
  EXPECT_EQ(DecodeList(written), (QStringList{"user", "example", "x"}));
}

// ---------------------------------------------------------------- shapes

Shape twoPartLine() {
  // Two parts, of two and three points; 6.26 shows rounding when the line is written with one
  // decimal, giving 6.3.
  return Shape::line({{{1, 2}, {3, 4}}, {{-5.5, 6.26}, {7, 8}, {9, 10}}});
}

// The text starts with the kind code (21 point, 22 line, 23 polygon, 24 multipoint, 25 rectangle,
// 26 ellipse), followed by @-separated fields. Lines and polygons give a part count and then, for
// each part, a point count and its coordinates. Multipoints give a point count and the
// coordinates, and rectangles and ellipses their four Rect values in the order constructed.
// Decimals -1 writes fifteen decimals.
TEST(ShapeTextTest, WrittenFormOfEachShapeKind) {
  struct Case {
    Shape shape;
    int decimals;
    const char* written;
  };
  const Case cases[] = {
      {Shape::point(1.5, -2), -1, "21@1.500000000000000@-2.000000000000000"},
      {Shape::point(1.5, -2), 2, "21@1.50@-2.00"},
      {Shape::point(1234.56789, 0.25), 3, "21@1234.568@0.250"},
      {twoPartLine(), 1, "22@2@2@1.0@2.0@3.0@4.0@3@-5.5@6.3@7.0@8.0@9.0@10.0"},
      {Shape::polygon({{{0, 0}, {0, 1}, {1, 1}, {0, 0}}}), 0, "23@1@4@0@0@0@1@1@1@0@0"},
      {Shape::multiPoint({{1, 2}, {3, 4}}), 1, "24@2@1.0@2.0@3.0@4.0"},
      {Shape::rectangle(Rect{10, 40, 30, 20}), 0, "25@10@40@30@20"},
      {Shape::ellipse(Rect{-1, 2, 3, -4}), 2, "26@-1.00@2.00@3.00@-4.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShapeToText(c.shape, c.decimals), QString(c.written)) << c.written;
}

// A null pointer, a default shape and a line with no parts all write nothing.
TEST(ShapeTextTest, NoShapeIsAnEmptyText) {
  EXPECT_EQ(ShapeToText(nullptr), QString(""));
  EXPECT_EQ(ShapeToText(Shape()), QString(""));
  EXPECT_EQ(ShapeToText(Shape::line({})), QString(""));
  EXPECT_EQ(ShapeToCoordinateList(Shape(), u','), QString(""));
}

// The default decimals keep enough digits for a coordinate such as 631234.123456789 to read back
// equal.
TEST(ShapeTextTest, EveryShapeKindRoundTrips) {
  const Shape shapes[] = {
      Shape::point(631234.123456789, 4812345.987654321),
      twoPartLine(),
      Shape::polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 2}}}),
      Shape::multiPoint({{1, 1}, {-2, 3.5}, {1e6, -1e6}}),
      Shape::rectangle(Rect{100, 200, 300, 50}),
      Shape::ellipse(Rect{-10, 10, 10, -10}),
  };
  for (const Shape& shape : shapes) {
    const QString written = ShapeToText(shape);
    // The written text must stay one argument, so it holds no comma.
    EXPECT_FALSE(written.contains(u','));
    const std::optional<Shape> read = TextToShape(written);
    ASSERT_TRUE(read.has_value()) << written.toStdString();
    EXPECT_EQ(*read, shape) << written.toStdString();
  }
}

// These fail: an empty or non-numeric kind field, a kind code outside 21 to 26, a kind code with a
// decimal point, a line without a part count, a leading part count of zero or less, and a
// multipoint count of zero or less.
TEST(ShapeTextTest, TextsThatGiveNoShape) {
  for (const char* text : {"", "%shape%", "%", "0@1@2", "20@1@2", "27@1@2@3@4", "abc", "@1@2", "22@0",
                           "22@-1@2@0@0@1@1", "23@0@4@0@0@0@1@1@1@0@0", "22", "24@0@1@2", "24@-3", "22.0@1@2@0@0@1@1"}) {
    EXPECT_FALSE(TextToShape(text).has_value()) << text;
  }
}

TEST(ShapeTextTest, ReadingRules) {
  struct Case {
    const char* text;
    Shape expected;
  };
  // Fields fill the shape only as far as the text goes. In "22@3@2@0@0@1@1@-2@2@5@5@6@6" the three
  // declared parts have the counts 2, -2 and 2. The first holds (0,0) and (1,1), the -2 part is
  // skipped like a zero one, and the last holds (5,5) and (6,6), which leaves two parts.
  const Case cases[] = {
      // Missing and unreadable numbers read as 0.
      {"21", Shape::point(0, 0)},
      {"21@abc@2", Shape::point(0, 2)},
      {"21@3", Shape::point(3, 0)},
      {"25@1@4", Shape::rectangle(Rect{1, 4, 0, 0})},
      {"26@1@4@3@2", Shape::ellipse(Rect{1, 4, 3, 2})},
      {"24@2@1@2@3@4", Shape::multiPoint({{1, 2}, {3, 4}})},
      {"24@2@1@2", Shape::multiPoint({{1, 2}, {0, 0}})},
      // A line whose points run past the end of the text.
      {"22@1@3@1@2", Shape::line({{{1, 2}, {0, 0}, {0, 0}}})},
      // A part with the count 0 is skipped and the next part is read from the following field.
      {"23@2@0@4@0@0@0@1@1@1@0@0", Shape::polygon({{{0, 0}, {0, 1}, {1, 1}, {0, 0}}})},
      {"22@3@2@0@0@1@1@-2@2@5@5@6@6", Shape::line({{{0, 0}, {1, 1}}, {{5, 5}, {6, 6}}})},
  };
  for (const Case& c : cases) {
    const std::optional<Shape> read = TextToShape(c.text);
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_EQ(*read, c.expected) << c.text;
  }
}

// Reading does not close a ring: three points stay three, without a repeated first point.
TEST(ShapeTextTest, PolygonRingsAreReadAsWritten) {
  const std::optional<Shape> read = TextToShape("23@1@3@0@0@0@1@1@1");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->type(), cv::mc::shapePolygon);
  ASSERT_EQ(read->parts().size(), 1u);
  EXPECT_EQ(read->parts()[0], (std::vector<Point>{{0, 0}, {0, 1}, {1, 1}}));
}

// Counts far larger than the text are not followed: only the coordinates present are read, so the
// line has one part starting at (1, 2) and fewer than 100 vertices.
TEST(ShapeTextTest, DamagedCountsDoNotExhaustMemory) {
  const std::optional<Shape> line = TextToShape("22@2000000000@2000000000@1@2");
  ASSERT_TRUE(line.has_value());
  ASSERT_EQ(line->parts().size(), 1u);
  EXPECT_EQ(line->parts()[0].front(), (Point{1, 2}));
  EXPECT_LT(line->vertexCount(), 100);

  // The same holds for a multipoint count at the 32-bit signed maximum.
  const std::optional<Shape> points = TextToShape("24@2147483647@5@6");
  ASSERT_TRUE(points.has_value());
  EXPECT_EQ(points->parts()[0].front(), (Point{5, 6}));
  EXPECT_LT(points->vertexCount(), 100);
}

// Only coordinates are written, always with fifteen decimals and joined by the given separator.
// Parts are flattened, and a point, line, polygon, rectangle or ellipse carries no kind code or
// counts, but a multipoint keeps its 24@2 prefix before the first separator.
TEST(ShapeTextTest, CoordinateListsHoldBareCoordinates) {
  EXPECT_EQ(ShapeToCoordinateList(Shape::point(1.5, -2), u';'), QString("1.500000000000000;-2.000000000000000"));
  EXPECT_EQ(ShapeToCoordinateList(Shape::line({{{1, 2}}, {{3, 4}}}), u','),
            QString("1.000000000000000,2.000000000000000,3.000000000000000,4.000000000000000"));
  EXPECT_EQ(ShapeToCoordinateList(Shape::polygon({{{0, 0}, {0, 1}, {1, 0}, {0, 0}}}), u' '),
            QString("0.000000000000000 0.000000000000000 0.000000000000000 1.000000000000000 "
                    "1.000000000000000 0.000000000000000 0.000000000000000 0.000000000000000"));
  EXPECT_EQ(ShapeToCoordinateList(Shape::rectangle(Rect{1, 4, 3, 2}), u'|'),
            QString("1.000000000000000|4.000000000000000|3.000000000000000|2.000000000000000"));
  EXPECT_EQ(ShapeToCoordinateList(Shape::ellipse(Rect{1, 4, 3, 2}), u'|'),
            QString("1.000000000000000|4.000000000000000|3.000000000000000|2.000000000000000"));
  EXPECT_EQ(ShapeToCoordinateList(Shape::multiPoint({{1, 2}, {3, 4}}), u','),
            QString("24@2,1.000000000000000,2.000000000000000,3.000000000000000,4.000000000000000"));
}

// ---------------------------------------------------------------- symbols

class ArrowSymbol : public cv::mc::CustomSymbol {
public:
  QString name() const override { return "Test arrow"; }
  QString systemName() const override { return "TestArrow"; }
  // Matches the line type the arrow is registered under in SetUp.
  int symbolType() const override { return cv::mc::symbolLine; }
};

// The registry is one shared instance, so each test adds the arrow in SetUp and removes it in
// TearDown, leaving no entry behind for other tests.
class SymbolTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Registered with its type, display name, system name and a factory that makes a fresh
    // ArrowSymbol each time one is read.
    cv::mc::CustomSymbolRegistry::instance().add(cv::mc::symbolLine, "Test arrow", "TestArrow",
                                                 [] { return std::make_shared<ArrowSymbol>(); });
  }
  void TearDown() override { cv::mc::CustomSymbolRegistry::instance().remove("TestArrow"); }

  // A font marker of size 12, red, with a blue outline switched off, a bold font and character 65;
  // its full written form is checked below.
  static Symbol fontMarker() {
    Symbol symbol(cv::mc::symbolMarker);
    symbol.setStyle(cv::mc::markerFont);
    symbol.setSize(12);
    symbol.setColour(QColor(255, 0, 0));
    symbol.setOutlineColour(QColor(0, 0, 255));
    symbol.setOutline(false);
    QFont font("Times New Roman", 12);
    font.setBold(true);
    font.setItalic(false);
    symbol.setFont(font);
    symbol.setCharacterIndex(65);
    return symbol;
  }
};

// The thirteen fields are: 1 type, 2 size, 3 style, 4 colour, 5 outline colour, 6 outline, 7
// custom symbol present, 8 custom system name, 9 font name, 10 character, 11 bold, 12 italic and
// 13 custom index.
TEST_F(SymbolTextTest, FillSymbolHasThirteenFieldsWithoutFontOrCustomSymbol) {
  Symbol fill(cv::mc::symbolFill);
  fill.setSize(1);
  fill.setStyle(cv::mc::fillCross);
  fill.setColour(QColor(0, 255, 0));
  fill.setOutlineColour(QColor(1, 2, 3));
  fill.setOutline(true);
  // The outline colour (1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121; a fill writes an empty font
  // name, character -1, and false for bold and italic.
  EXPECT_EQ(SymbolToText(fill), QString("2@1@6@65280@197121@true@false@@@-1@false@false@0"));
  // No symbol writes nothing.
  EXPECT_EQ(SymbolToText(nullptr), QString(""));
}

TEST_F(SymbolTextTest, FontMarkerInBoldNotItalicWritesAndReadsItsFont) {
  const QString written = SymbolToText(fontMarker());
  // Style 4 is the font style. The font family is written with EncodeText, so its blanks become $.
  EXPECT_EQ(written, QString("0@12@4@255@16711680@false@false@@Times$New$Roman@65@true@false@0"));

  const std::optional<Symbol> read = TextToSymbol(written);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->symbolType(), cv::mc::symbolMarker);
  EXPECT_EQ(read->style(), cv::mc::markerFont);
  EXPECT_EQ(read->size(), 12);
  EXPECT_EQ(read->font().family(), QString("Times New Roman"));
  EXPECT_EQ(read->font().pointSize(), 12);
  EXPECT_TRUE(read->font().bold());
  EXPECT_FALSE(read->font().italic());
  EXPECT_EQ(read->characterIndex(), 65);
  EXPECT_EQ(read->outlineColour(), QColor(0, 0, 255));
  EXPECT_FALSE(read->outline());
  // Writing the read symbol gives the same text again.
  EXPECT_EQ(SymbolToText(*read), written);
}

TEST_F(SymbolTextTest, FontFieldsStayEmptyForOtherMarkers) {
  Symbol circle = fontMarker();
  circle.setStyle(cv::mc::markerCircle);
  // Once the style is not the font style, fields 9 to 12 are written empty, -1, false and false,
  // even though the symbol still holds a font.
  EXPECT_EQ(SymbolToText(circle), QString("0@12@0@255@16711680@false@false@@@-1@false@false@0"));
}

// A text may end after field 8. The font then defaults to Arial with no character, colour 255
// reads as red, and field 7 false leaves no custom symbol.
TEST_F(SymbolTextTest, EightFieldSymbolTextGivesArialWithoutCharacter) {
  const std::optional<Symbol> read = TextToSymbol("0@10@4@255@0@true@false@");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->font().family(), QString("Arial"));
  EXPECT_EQ(read->characterIndex(), -1);
  EXPECT_FALSE(read->font().bold());
  EXPECT_FALSE(read->font().italic());
  EXPECT_EQ(read->style(), cv::mc::markerFont);
  EXPECT_EQ(read->size(), 10);
  EXPECT_EQ(read->colour(), QColor(255, 0, 0));
  EXPECT_TRUE(read->outline());
  EXPECT_EQ(read->customSymbol(), nullptr);
}

TEST_F(SymbolTextTest, FontIsSetOnlyWithANameAndACharacter) {
  const Symbol defaults;
  // A name without a character and a character without a name both leave the default font and
  // character -1, and their bold and italic true are dropped with them.
  for (const char* text : {"0@14@4@0@0@true@false@@Wingdings@-1@true@true",
                           "0@14@4@0@0@true@false@@@65@true@true"}) {
    const std::optional<Symbol> read = TextToSymbol(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(read->font(), defaults.font()) << text;
    EXPECT_EQ(read->characterIndex(), -1) << text;
  }
}

TEST_F(SymbolTextTest, OutlineIsReadForMarkersAndFillsOnly) {
  const Symbol defaults;
  // For a line symbol fields 5 and 6 are ignored and the defaults stay; style 2 reads as the dot
  // style.
  const std::optional<Symbol> line = TextToSymbol("1@3@2@255@65280@false@false@@@-1@false@false@0");
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->symbolType(), cv::mc::symbolLine);
  EXPECT_EQ(line->style(), cv::mc::lineDot);
  EXPECT_EQ(line->size(), 3);
  EXPECT_EQ(line->outlineColour(), defaults.outlineColour());
  EXPECT_EQ(line->outline(), defaults.outline());

  // For a fill both fields are read, and FALSE reads as false here, unlike with DecodeBoolean.
  const std::optional<Symbol> fill = TextToSymbol("2@1@0@255@65280@FALSE@false@@@-1@false@false@0");
  ASSERT_TRUE(fill.has_value());
  EXPECT_EQ(fill->outlineColour(), QColor(0, 255, 0));
  EXPECT_FALSE(fill->outline());

  // Booleans inside a symbol text are read without regard to case.
  const std::optional<Symbol> marker = TextToSymbol("0@5@1@0@65280@True@false@");
  ASSERT_TRUE(marker.has_value());
  EXPECT_EQ(marker->outlineColour(), QColor(0, 255, 0));
  EXPECT_TRUE(marker->outline());
}

TEST_F(SymbolTextTest, SymbolsOfEveryTypeRoundTrip) {
  Symbol marker(cv::mc::symbolMarker);
  marker.setStyle(cv::mc::markerTriangle);
  marker.setSize(8);
  marker.setColour(QColor(10, 20, 30));
  marker.setOutlineColour(QColor(40, 50, 60));
  marker.setOutline(false);
  Symbol line(cv::mc::symbolLine);
  line.setStyle(cv::mc::lineDashDot);
  line.setSize(2);
  line.setColour(QColor(200, 100, 0));
  Symbol fill(cv::mc::symbolFill);
  fill.setStyle(cv::mc::fillDiagonalCross);
  fill.setColour(QColor(0, 0, 128));
  fill.setOutlineColour(QColor(255, 255, 255));
  for (const Symbol& symbol : {marker, line, fill, fontMarker()}) {
    const QString written = SymbolToText(symbol);
    // Twelve @ means all thirteen fields are written whatever the type.
    EXPECT_EQ(written.count(u'@'), 12);
    const std::optional<Symbol> read = TextToSymbol(written);
    ASSERT_TRUE(read.has_value()) << written.toStdString();
    EXPECT_EQ(*read, symbol) << written.toStdString();
  }
}

TEST_F(SymbolTextTest, EmptyTextGivesNoSymbol) {
  EXPECT_FALSE(TextToSymbol("").has_value());
}

TEST_F(SymbolTextTest, UnreadableOutlineColourFailsTheConversion) {
  // Field 5 must be a whole number. A word, an empty field, a decimal, the value 99999999999 and a
  // text that ends before field 5 all throw TTextEncodingError.
  for (const char* text : {"0@10@0@255@red@true@false@", "0@10@0@255@@true@false@", "0@10@0@255@1.5@true@false@",
                           "0@10@0@255@99999999999@true@false@", "0@10@0@255"}) {
    EXPECT_THROW(TextToSymbol(text), TTextEncodingError) << text;
  }
  // Catching it as std::runtime_error works only because TTextEncodingError derives from it; the
  // message names the unreadable text "red".
  try {
    TextToSymbol("0@10@0@255@red@true@false@");
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(QString(error.what()).contains("red"));
  }
}

TEST_F(SymbolTextTest, OtherUnreadableFieldsReadAsZero) {
  // Unlike field 5, every other unreadable field reads as 0 or false. x, y, z and w give type,
  // size, style and colour 0, "maybe" gives no outline, and "no" gives no custom symbol.
  const std::optional<Symbol> read = TextToSymbol("x@y@z@w@0@maybe@no@");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->symbolType(), 0);
  EXPECT_EQ(read->size(), 0);
  EXPECT_EQ(read->style(), 0);
  EXPECT_EQ(read->colour(), QColor(0, 0, 0));
  EXPECT_FALSE(read->outline());
  EXPECT_EQ(read->customSymbol(), nullptr);
}

TEST_F(SymbolTextTest, CustomSymbolIsCreatedByNameWithItsIndex) {
  // Field 7 true with the name TestArrow creates the registered arrow, and field 13 gives its
  // index 7.
  const QString text = "1@3@0@255@0@true@true@TestArrow@@-1@false@false@7";
  const std::optional<Symbol> read = TextToSymbol(text);
  ASSERT_TRUE(read.has_value());
  ASSERT_NE(read->customSymbol(), nullptr);
  EXPECT_EQ(read->customSymbol()->systemName(), QString("TestArrow"));
  EXPECT_EQ(read->customSymbol()->index(), 7);
  EXPECT_EQ(SymbolToText(*read), text);

  // Without field 13 the index is 0.
  const std::optional<Symbol> twelve = TextToSymbol("1@3@0@255@0@false@true@TestArrow@@-1@false@false");
  ASSERT_TRUE(twelve.has_value());
  ASSERT_NE(twelve->customSymbol(), nullptr);
  EXPECT_EQ(twelve->customSymbol()->index(), 0);

  // A custom symbol name is only used when field 7 says one is present.
  const std::optional<Symbol> absent = TextToSymbol("1@3@0@255@0@false@false@TestArrow@@-1@false@false@7");
  ASSERT_TRUE(absent.has_value());
  EXPECT_EQ(absent->customSymbol(), nullptr);
}

// The library's symbols need no registration by the reader: the editing settings' construction
// polygon and a marker of the drawing objects read and write back as they are.
TEST_F(SymbolTextTest, LibrarySymbolsAreCreatedByTheirSystemNames) {
  // Neither name is registered in this test. Each custom symbol's type matches field 1 of its
  // text, fill for the first and marker for the second.
  for (const QString text : {"2@0@0@16777215@0@true@true@FS_Rectangles@@-1@false@false@0",
                             "0@8@0@65535@0@true@true@MS_Creche@@-1@false@false@2"}) {
    const std::optional<Symbol> read = TextToSymbol(text);
    ASSERT_TRUE(read.has_value());
    ASSERT_NE(read->customSymbol(), nullptr);
    EXPECT_EQ(read->customSymbol()->symbolType(), read->symbolType());
    EXPECT_EQ(SymbolToText(*read), text);
  }
}

TEST_F(SymbolTextTest, CustomSymbolThatCannotBeCreatedFailsTheConversion) {
  // Field 7 true with an unknown or an empty system name throws, rather than giving a symbol
  // without its custom part.
  EXPECT_THROW(TextToSymbol("1@3@0@255@0@false@true@NoSuchSymbol@@-1@false@false@0"), TTextEncodingError);
  EXPECT_THROW(TextToSymbol("1@3@0@255@0@false@true@@@-1@false@false@0"), TTextEncodingError);
}

// ---------------------------------------------------------------- text symbols

TextSymbol labelSymbol() {
  TextSymbol symbol;
  QFont font("Times New Roman", 14);
  font.setBold(true);
  font.setItalic(false);
  symbol.setFont(font);
  symbol.setColour(QColor(0, 128, 255));
  symbol.setFitted(true);
  symbol.setHeight(1000);
  symbol.setHorizontalAlignment(cv::mc::alignLeft);
  symbol.setVerticalAlignment(cv::mc::alignBaseline);
  symbol.setRotation(0.5);
  return symbol;
}

TEST(TextSymbolTextTest, TenFieldsInOrder) {
  // The ten fields are the family (with $ for blanks), point size, bold, italic, colour as an
  // integer (16744448 is (0, 128, 255)), fitted, height as a real, horizontal alignment (alignLeft
  // writes 3), vertical alignment (alignBaseline writes 6) and rotation as a real.
  EXPECT_EQ(TextSymbolToText(labelSymbol()), QString("Times$New$Roman@14@true@false@16744448@true@1000.00@3@6@0.50"));
}

TEST(TextSymbolTextTest, RoundTrips) {
  // A second symbol with other values in its fields: a height of 0.125 that needs three decimals
  // and a negative rotation.
  TextSymbol italic = labelSymbol();
  QFont font("Courier New", 8);
  font.setItalic(true);
  italic.setFont(font);
  italic.setHeight(0.125);
  italic.setRotation(-45);
  italic.setFitted(false);
  italic.setHorizontalAlignment(cv::mc::alignCenter);
  italic.setVerticalAlignment(cv::mc::alignTop);
  // The default TextSymbol round-trips as well.
  for (const TextSymbol& symbol : {labelSymbol(), italic, TextSymbol()}) {
    const QString written = TextSymbolToText(symbol);
    // Nine @ means all ten fields are written.
    EXPECT_EQ(written.count(u'@'), 9);
    EXPECT_EQ(TextToTextSymbol(written), symbol) << written.toStdString();
  }
}

TEST(TextSymbolTextTest, ReadingRules) {
  // Booleans here are read regardless of case. An unreadable or empty height or alignment reads as
  // 0, and the rotation 1.5 is read as written.
  const TextSymbol read = TextToTextSymbol("Arial@10@TRUE@True@255@TRUE@abc@x@@1.5");
  EXPECT_EQ(read.font().family(), QString("Arial"));
  EXPECT_EQ(read.font().pointSize(), 10);
  EXPECT_TRUE(read.font().bold());
  EXPECT_TRUE(read.font().italic());
  EXPECT_EQ(read.colour(), QColor(255, 0, 0));
  EXPECT_TRUE(read.fitted());
  EXPECT_EQ(read.height(), 0);
  EXPECT_EQ(read.horizontalAlignment(), 0);
  EXPECT_EQ(read.verticalAlignment(), 0);
  EXPECT_EQ(read.rotation(), 1.5);

  // Missing fields read as empty, 0 or false.
  const TextSymbol shortText = TextToTextSymbol("Times$New$Roman@12");
  EXPECT_EQ(shortText.font().family(), QString("Times New Roman"));
  EXPECT_EQ(shortText.font().pointSize(), 12);
  EXPECT_FALSE(shortText.font().bold());
  EXPECT_EQ(shortText.colour(), QColor(0, 0, 0));
  EXPECT_FALSE(shortText.fitted());
  EXPECT_EQ(shortText.horizontalAlignment(), 0);
  EXPECT_EQ(shortText.verticalAlignment(), 0);
}

TEST(TextSymbolTextTest, InterpreterFieldsGiveTheSameTextSymbolAsItsText) {
  // The fields hold the values already split apart, as the interpreter has them: the colour in its
  // integer form and the alignments as the numbers 3 and 6 from labelSymbol's text.
  TTextSymbolFields fields;
  fields.fontName = "Times New Roman";
  fields.fontSize = 14;
  fields.bold = true;
  fields.italic = false;
  fields.colour = 16744448;
  fields.fitted = true;
  fields.height = 1000;
  fields.horizontalAlignment = 3;
  fields.verticalAlignment = 6;
  fields.rotation = 0.5;
  // Building from the fields must give labelSymbol itself.
  EXPECT_EQ(TextSymbolFromFields(fields), labelSymbol());
}

}  // namespace
