// Colours, symbols, text symbols and custom symbols: values and what they draw.

#include <QPainter>
#include <gtest/gtest.h>

#include "component/colour.h"
#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "component/symbol_painter.h"
#include "component/text_symbol.h"
#include "component/text_symbol_painter.h"
#include "test_draw_support.h"

using namespace cv::mc;
using namespace cv::mc::testing;

// Colours stored as integers keep red in bits 0 to 7, green in 8 to 15 and blue in 16 to 23. For
// example, 0x123456 gives red 0x56, green 0x34 and blue 0x12, and 65535 gives full red and green
// with no blue.
TEST(SymbolColourTest, IntegerColoursHaveRedInTheLowestByte) {
  struct Case { qint64 value; QColor colour; } cases[] = {
      {0, QColor(0, 0, 0)},         {255, QColor(255, 0, 0)},        {65535, QColor(255, 255, 0)},
      {16711680, QColor(0, 0, 255)}, {8421504, QColor(128, 128, 128)}, {16777215, QColor(255, 255, 255)},
      {0x123456, QColor(0x56, 0x34, 0x12)}};
  for (const Case& c : cases) {
    EXPECT_EQ(colourFromValue(c.value), c.colour) << c.value;
    // The reverse conversion must give back exactly the integer each colour came from, so every
    // case is checked as a round trip.
    EXPECT_EQ(colourValue(c.colour), c.value) << c.value;
  }
  // Only the low 24 bits carry the colour; the alpha of a colour is not part of its value.
  EXPECT_EQ(colourFromValue(0x7F0000FF), QColor(255, 0, 0));
  // An alpha of 10 is dropped, so the value is 255, the same as for opaque red.
  EXPECT_EQ(colourValue(QColor(255, 0, 0, 10)), 255);
  // At 0.5 each channel moves halfway from the first colour to the second: red 0 to 200 gives 100,
  // green 100 gives 50, blue 50 gives 25.
  EXPECT_EQ(interpolateColour(QColor(0, 0, 0), QColor(200, 100, 50), 0.5), QColor(100, 50, 25));
}

// Symbol types are accepted only as valid codes. Copies share the custom symbol object but keep
// their own plain values.
TEST(SymbolValueTest, TypeCodesAreCheckedAndCopiesShareTheCustomSymbol) {
  Symbol s(symbolFill);
  // A fill symbol reports type code 2, and code 1 is accepted as a type.
  EXPECT_EQ(s.symbolType(), 2);
  s.setSymbolType(1);
  EXPECT_EQ(s.symbolType(), 1);
  s.setSymbolType(3);  // not a symbol type
  // An invalid code leaves the type that was set before, here 1, rather than clamping it.
  EXPECT_EQ(s.symbolType(), 1);
  s.setSymbolType(-1);
  EXPECT_EQ(s.symbolType(), 1);
  // A default-constructed symbol has no font character, which is shown as -1.
  EXPECT_EQ(Symbol().characterIndex(), -1);

  // This local custom symbol overrides only its names and type, since this test checks sharing and
  // never draws it.
  struct Cross : CustomSymbol {
    QString name() const override { return "Cross"; }
    QString systemName() const override { return "MS_Cross"; }
    int symbolType() const override { return symbolMarker; }
  };
  s.setCustomSymbol(std::make_shared<Cross>());
  Symbol copy = s;
  // Copying a Symbol keeps the very same custom symbol object, so the copy and the original draw
  // through one instance.
  EXPECT_EQ(copy.customSymbol(), s.customSymbol());
  copy.setSize(9);
  // The size, unlike the custom symbol, belongs to each copy separately.
  EXPECT_NE(copy.size(), s.size());

  TextSymbol t;
  t.setHorizontalAlignment(alignLeft);
  t.setVerticalAlignment(alignBaseline);
  // Horizontal and vertical alignments share one numbering: left 3, right 4, top 1, bottom 2,
  // baseline 6. Centre and middle are both 5, and only the setter used tells them apart.
  EXPECT_EQ(t.horizontalAlignment(), 3);
  EXPECT_EQ(t.verticalAlignment(), 6);
  EXPECT_EQ(int(alignRight), 4);
  EXPECT_EQ(int(alignCenter), 5);
  EXPECT_EQ(int(alignTop), 1);
  EXPECT_EQ(int(alignBottom), 2);
  EXPECT_EQ(int(alignMiddle), 5);
}

namespace {

// Draws one red marker of the given style, without outline, centred at (50, 50) on a blank image.
// The size is in pixels, and a character index of -1 means no font character.
QImage drawMarker(int style, int size = 40, int characterIndex = -1) {
  QImage image = blankImage();
  QPainter painter(&image);
  Symbol s(symbolMarker);
  s.setStyle(style);
  s.setSize(size);
  s.setColour(QColor(255, 0, 0));
  s.setOutline(false);
  s.setCharacterIndex(characterIndex);
  SymbolPainter(s).drawMarker(painter, QPointF(50, 50));
  return image;
}

}  // namespace

// Each style is told apart by sampling points inside and outside a 40 pixel marker, whose box runs
// from 30 to 70 on both axes.
TEST(SymbolDrawingTest, MarkerStylesHaveTheirShapes) {
  const QColor red(255, 0, 0), white(255, 255, 255);
  // A 40 pixel circle covers its centre but not the corners of its box.
  QImage circle = drawMarker(markerCircle);
  EXPECT_TRUE(isColour(circle, 50, 50, red));
  // The point (33, 33) lies about 24 pixels from the centre, outside the 20 pixel radius but still
  // inside the box.
  EXPECT_TRUE(isColour(circle, 33, 33, white));
  // The point (50, 32) is 18 pixels above the centre, so it falls inside the radius.
  EXPECT_TRUE(isColour(circle, 50, 32, red));
  // A square covers the corners of its box.
  QImage square = drawMarker(markerSquare);
  EXPECT_TRUE(isColour(square, 33, 33, red));
  EXPECT_TRUE(isColour(square, 67, 67, red));
  // The point (75, 75) lies beyond the box edge at 70, so even a square leaves it white.
  EXPECT_TRUE(isColour(square, 75, 75, white));
  // A triangle stands on its base: bottom corners covered, top corners not.
  QImage triangle = drawMarker(markerTriangle);
  EXPECT_TRUE(isColour(triangle, 33, 68, red));
  EXPECT_TRUE(isColour(triangle, 67, 68, red));
  EXPECT_TRUE(isColour(triangle, 33, 33, white));
  EXPECT_TRUE(isColour(triangle, 67, 33, white));
  // The point (50, 33) is near the apex, at the top middle of the box.
  EXPECT_TRUE(isColour(triangle, 50, 33, red));
  // A cross: two lines through the centre, nothing on the diagonals.
  QImage cross = drawMarker(markerCross);
  EXPECT_TRUE(isColour(cross, 35, 50, red));
  EXPECT_TRUE(isColour(cross, 50, 65, red));
  // The point (40, 40) is on the diagonal, 10 pixels off each axis and away from both bars.
  EXPECT_TRUE(isColour(cross, 40, 40, white));
  // A font character draws the letter in the colour; without a character it is a circle.
  QImage letter = drawMarker(markerFont, 30, 'W');
  EXPECT_GT(countColour(letter, red), 50);
  EXPECT_TRUE(isColour(letter, 5, 5, white));
  // A font marker with no character draws exactly the same pixels as a circle of the same size.
  EXPECT_EQ(drawMarker(markerFont, 40, -1), circle);
}

TEST(SymbolDrawingTest, MarkerOutlineUsesTheOutlineColour) {
  QImage image = blankImage();
  {
    QPainter painter(&image);
    Symbol s(symbolMarker);
    s.setStyle(markerSquare);
    // A size of 41 centred at 50.5 puts the left edge of the square at exactly x = 30, so that
    // column takes the outline.
    s.setSize(41);
    s.setColour(QColor(255, 0, 0));
    s.setOutlineColour(QColor(0, 0, 255));
    s.setOutline(true);
    SymbolPainter(s).drawMarker(painter, QPointF(50.5, 50.5));
  }
  EXPECT_TRUE(isColour(image, 50, 50, QColor(255, 0, 0)));
  EXPECT_TRUE(isColour(image, 30, 50, QColor(0, 0, 255), 90));
}

TEST(SymbolDrawingTest, LineStylesAreSolidOrBroken) {
  auto drawLine = [](int style, int size) {
    QImage image = blankImage(200, 20);
    QPainter painter(&image);
    Symbol s(symbolLine);
    s.setStyle(style);
    s.setSize(size);
    s.setColour(QColor(0, 0, 0));
    // Placing the line at y = 10.5 centres a 1 pixel line on pixel row 10, which is the row the
    // counts read.
    const QPointF line[2] = {QPointF(0, 10.5), QPointF(200, 10.5)};
    SymbolPainter(s).drawPolyline(painter, line, 2);
    return image;
  };
  const QColor black(0, 0, 0);
  EXPECT_EQ(countColour(drawLine(lineSolid, 1), black, QRect(0, 10, 200, 1)), 200);
  for (int style : {lineDash, lineDot, lineDashDot, lineDashDotDot}) {
    // Broken styles must leave gaps but still draw dashes, so coverage must lie between 20 and 190
    // of the 200 pixels.
    const int covered = countColour(drawLine(style, 1), black, QRect(0, 10, 200, 1));
    EXPECT_GT(covered, 20) << style;
    EXPECT_LT(covered, 190) << style;
  }
  // The size is the width of the line.
  EXPECT_EQ(countColour(drawLine(lineSolid, 5), black, QRect(100, 0, 1, 20)), 5);
}

TEST(SymbolDrawingTest, FillStylesAndOutline) {
  auto drawFill = [](int style, bool outline) {
    QImage image = blankImage();
    QPainter painter(&image);
    Symbol s(symbolFill);
    s.setStyle(style);
    s.setSize(1);
    s.setColour(QColor(0, 128, 0));
    s.setOutline(outline);
    s.setOutlineColour(QColor(0, 0, 255));
    QPainterPath area;
    // The square runs from 10.5 to 90.5. The inner test area from 20 to 80 lies well inside it and
    // holds 60 x 60 = 3600 pixels.
    area.addRect(QRectF(10.5, 10.5, 80, 80));
    SymbolPainter(s).drawArea(painter, area);
    return image;
  };
  const QColor green(0, 128, 0);
  const QRect inside(20, 20, 60, 60);
  EXPECT_EQ(countColour(drawFill(fillSolid, false), green, inside), 3600);
  EXPECT_EQ(countColour(drawFill(fillTransparent, false), green, inside), 0);
  EXPECT_EQ(countInk(drawFill(fillTransparent, false)), 0);
  // Outline in its own colour around a transparent fill.
  QImage outlined = drawFill(fillTransparent, true);
  // The 1 pixel outline on the edge at 10.5 may land on column 10 or column 11, so either one
  // passes.
  EXPECT_TRUE(isColour(outlined, 10, 50, QColor(0, 0, 255), 100) || isColour(outlined, 11, 50, QColor(0, 0, 255), 100));
  EXPECT_EQ(countInk(outlined, inside), 0);

  // Hatches: horizontal lines make full rows and empty rows; vertical lines full columns.
  QImage horizontal = drawFill(fillHorizontal, false);
  int fullRows = 0, emptyRows = 0;
  // Each row of the inner area is counted on its own: a row of 60 is a hatch line, and a row of 0
  // lies between hatch lines.
  for (int y = 20; y < 80; ++y) {
    const int n = countColour(horizontal, green, QRect(20, y, 60, 1));
    fullRows += n == 60;
    emptyRows += n == 0;
  }
  EXPECT_GT(fullRows, 3);
  EXPECT_GT(emptyRows, 30);
  QImage vertical = drawFill(fillVertical, false);
  // Vertical hatch lines run the full height, so every row shows the same count. That count is
  // under 20 of 60 pixels because the lines are spaced apart.
  EXPECT_EQ(countColour(vertical, green, QRect(20, 20, 60, 1)), countColour(vertical, green, QRect(20, 70, 60, 1)));
  EXPECT_LT(countColour(vertical, green, QRect(20, 20, 60, 1)), 20);
  // Every hatch and grey style covers part of the area, never all of it; denser greys cover more.
  int previous = 0;
  for (int style : {fillUpwardDiagonal, fillDownwardDiagonal, fillCross, fillDiagonalCross, fillLightGray, fillGray,
                    fillDarkGray}) {
    const int covered = countColour(drawFill(style, false), green, inside);
    EXPECT_GT(covered, 100) << style;
    EXPECT_LT(covered, 3600) << style;
    // The grey styles are picked by enum order, from fillLightGray upwards. The variable previous
    // is also updated after hatches, so light grey must cover more than the diagonal cross that
    // comes before it.
    if (style >= fillLightGray) {
      EXPECT_GT(covered, previous) << style;
    }
    previous = covered;
  }
}

namespace {

struct RedBox : CustomSymbol {
  QString name() const override { return "Red Box"; }
  QString systemName() const override { return "MS_RedBox"; }
  int symbolType() const override { return symbolMarker; }
  // Fills a red square whose side is size times scale, centred on the point, ignoring the symbol's
  // colour and style.
  void drawMarker(QPainter& painter, const QPointF& at, const Symbol& symbol, double scale) const override {
    const double side = symbol.size() * scale;
    painter.fillRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side), QColor(255, 0, 0));
  }
};

struct Arrows : CustomSymbol {
  QString name() const override { return "Arrows"; }
  QString systemName() const override { return "LS_Arrows"; }
  // A line custom symbol that defines only its names, used here to fill the line list of the
  // registry.
  int symbolType() const override { return symbolLine; }
};

}  // namespace

TEST(CustomSymbolTest, RegistryListsNamesInOrderAndCreatesByName) {
  CustomSymbolRegistry& registry = CustomSymbolRegistry::instance();
  // Entries are listed per symbol type, in the order they were added.
  registry.add(symbolMarker, "Red Box", "MS_RedBox", [] { return std::make_shared<RedBox>(); });
  registry.add(symbolLine, "Arrows", "LS_Arrows", [] { return std::make_shared<Arrows>(); });
  registry.add(symbolMarker, "Second Box", "MS_Box2", [] { return std::make_shared<RedBox>(); });

  EXPECT_EQ(registry.names(symbolMarker), (QStringList{"Red Box", "Second Box"}));
  EXPECT_EQ(registry.systemNames(symbolMarker), (QStringList{"MS_RedBox", "MS_Box2"}));
  EXPECT_EQ(registry.systemNames(symbolLine), QStringList{"LS_Arrows"});
  EXPECT_TRUE(registry.names(symbolFill).isEmpty());

  // The class name with the library prefix creates the symbol; its index is its list position.
  auto arrows = registry.create("MSSymbol.LS_Arrows");
  ASSERT_TRUE(arrows);
  EXPECT_EQ(arrows->systemName(), "LS_Arrows");
  // The index is the position in the list for the symbol's type. Arrows is the only line entry, so
  // 0; MS_Box2 is the second marker, so 1.
  EXPECT_EQ(arrows->index(), 0);
  // Lookup ignores case and also works without the library prefix.
  auto second = registry.create("ms_box2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->index(), 1);
  second->setIndex(7);
  EXPECT_EQ(second->index(), 7);
  EXPECT_EQ(registry.create("MSSymbol.NoSuchSymbol"), nullptr);
  // An empty class name finds no entry.
  EXPECT_EQ(registry.create(""), nullptr);

  registry.remove("MS_Box2");
  registry.remove("LS_Arrows");
  EXPECT_EQ(registry.names(symbolMarker), QStringList{"Red Box"});
  // The registry is one shared instance, so every entry added in this test is removed again.
  registry.remove("MS_RedBox");
}

TEST(CustomSymbolTest, SymbolWithCustomSymbolDrawsThroughIt) {
  Symbol s(symbolMarker);
  s.setStyle(markerCircle);
  s.setColour(QColor(0, 0, 255));
  s.setSize(20);
  // Once a custom symbol is set, the circle style and blue colour are not used for drawing.
  s.setCustomSymbol(std::make_shared<RedBox>());
  QImage image = blankImage();
  {
    QPainter painter(&image);
    SymbolPainter(s).drawMarker(painter, QPointF(50, 50));
  }
  // Exactly 400 red pixels means a 20 x 20 square, so the painter passed a scale of 1 here.
  EXPECT_EQ(countColour(image, QColor(255, 0, 0), {}, 0), 400);
  EXPECT_EQ(countColour(image, QColor(0, 0, 255)), 0);
}

namespace {

// Returns the smallest rectangle covering every non-white pixel, or an empty QRect when nothing is
// drawn.
QRect inkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) box = box.united(QRect(x, y, 1, 1));
  return box;
}

// Draws "Label" 20 pixels high at the anchor (150, 150) on a 300 x 300 blank image, using the
// default font.
QImage drawLabel(int horizontal, int vertical, double rotation = 0) {
  QImage image = blankImage(300, 300);
  QPainter painter(&image);
  TextSymbol t;
  t.setHorizontalAlignment(horizontal);
  t.setVerticalAlignment(vertical);
  t.setRotation(rotation);
  TextPlacement placement;
  placement.anchor = QPointF(150, 150);
  placement.pixelHeight = 20;
  drawText(painter, "Label", t, placement);
  return image;
}

}  // namespace

TEST(TextSymbolDrawingTest, AlignmentPlacesTheTextAroundTheAnchor) {
  const QRect left = inkBox(drawLabel(alignLeft, alignMiddle));
  // Left-aligned text starts at the anchor, allowing 2 pixels for the glyph side bearing, and runs
  // past x = 180.
  EXPECT_GE(left.left(), 148);
  EXPECT_GT(left.right(), 180);
  const QRect right = inkBox(drawLabel(alignRight, alignMiddle));
  EXPECT_LE(right.right(), 152);
  EXPECT_LT(right.left(), 120);
  const QRect centre = inkBox(drawLabel(alignCenter, alignMiddle));
  EXPECT_LT(centre.left(), 150);
  EXPECT_GT(centre.right(), 150);
  EXPECT_LT(centre.top(), 150);
  EXPECT_GT(centre.bottom(), 150);
  const QRect top = inkBox(drawLabel(alignCenter, alignTop));
  // Top-aligned text hangs below the anchor.
  EXPECT_GE(top.top(), 149);
  const QRect bottom = inkBox(drawLabel(alignCenter, alignBottom));
  EXPECT_LE(bottom.bottom(), 151);
  // Baseline: the letters (no descenders in "Label") stand on the anchor.
  const QRect baseline = inkBox(drawLabel(alignCenter, alignBaseline));
  EXPECT_NEAR(baseline.bottom(), 150, 1);
  // Rotated by 90 degrees counter-clockwise, the text runs upwards.
  const QRect rotated = inkBox(drawLabel(alignLeft, alignMiddle, 90));
  EXPECT_GT(rotated.height(), rotated.width());
  // Left-aligned text rotated this way starts at the anchor and rises from it, so its bottom stays
  // at the anchor.
  EXPECT_LE(rotated.bottom(), 152);
}
