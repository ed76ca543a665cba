// Symbol swatches: the small previews of symbols with a caption, with their size caps.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "component/colour.h"
#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "document/layer_types.h"
#include "styling/symbol_swatch.h"
#include "styling_test_support.h"
#include "symbology/custom_symbols.h"

using cv::mc::Symbol;

namespace {

const QColor kInk(0, 0, 255);

// The swatch of symbol in a 100 by 24 rectangle at (2, 2) of a white image.
QImage swatch(int kind, const Symbol& symbol, const QString& caption = QString(), const QColor& background = Qt::white) {
  QImage image(120, 28, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintSymbolSwatch(painter, QRect(2, 2, 100, 24), kind, symbol, caption, background);
  return image;
}

bool near(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 && std::abs(a.blue() - b.blue()) < 60;
}

int count(const QImage& image, const QColor& colour, const QRect& within = QRect(0, 0, 120, 28)) {
  int n = 0;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (near(image.pixelColor(x, y), colour)) ++n;
  return n;
}

QRect inkBox(const QImage& image, const QRect& within) {
  QRect box;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

const QRect kSquare(2, 2, 24, 24);

Symbol line(int size, int style) {
  Symbol s(cv::mc::symbolLine);
  s.setSize(size);
  s.setStyle(style);
  s.setColour(kInk);
  return s;
}

Symbol marker(int size, int style) {
  Symbol s(cv::mc::symbolMarker);
  s.setSize(size);
  s.setStyle(style);
  s.setColour(kInk);
  return s;
}

}  // namespace

TEST(SymbolSwatchTest, LinesAreCappedAtFiveAndDashedLinesDrawOnePixelWide) {
  const int wide = count(swatch(shapeArc, line(12, cv::mc::lineSolid)), kInk);
  EXPECT_EQ(wide, count(swatch(shapeArc, line(5, cv::mc::lineSolid)), kInk));
  EXPECT_GT(wide, 3 * count(swatch(shapeArc, line(1, cv::mc::lineSolid)), kInk));
  const int dashed = count(swatch(shapeArc, line(12, cv::mc::lineDash)), kInk);
  EXPECT_EQ(dashed, count(swatch(shapeArc, line(1, cv::mc::lineDash)), kInk));
  EXPECT_LT(dashed, wide / 3);
  // The zigzag crosses the whole square and stays in it.
  const QRect box = inkBox(swatch(shapeArc, line(1, cv::mc::lineSolid)), QRect(0, 0, 120, 28));
  EXPECT_LE(std::abs(box.left() - kSquare.left()), 1);
  EXPECT_LE(std::abs(box.right() - kSquare.right()), 2);
  EXPECT_TRUE(kSquare.adjusted(-1, -1, 1, 1).contains(box));
}

TEST(SymbolSwatchTest, MarkersAreASquareOfOneAndAHalfTimesTheirCappedSize) {
  struct Case {
    int size, style, side;
  };
  // Side round(size × 1.5), size capped at 10 (12 for font characters), at most the square.
  for (const Case c : {Case{4, cv::mc::markerSquare, 6}, Case{10, cv::mc::markerSquare, 15}, Case{30, cv::mc::markerSquare, 15},
                       Case{8, cv::mc::markerCircle, 12}, Case{6, cv::mc::markerTriangle, 9}}) {
    SCOPED_TRACE(c.size);
    const QRect box = inkBox(swatch(shapePoint, marker(c.size, c.style)), kSquare);
    EXPECT_NEAR(box.width(), c.side, 1.5);
    EXPECT_NEAR(box.height(), c.side, 1.5);
    EXPECT_NEAR(box.center().x(), kSquare.center().x(), 1);
  }
  // Filled in the colour, outlined in black; the cross is drawn in the colour alone.
  const QImage square = swatch(shapeMultiPoint, marker(10, cv::mc::markerSquare));
  EXPECT_GT(count(square, kInk), 100);
  EXPECT_GT(count(square, Qt::black), 30);
  EXPECT_EQ(count(swatch(shapePoint, marker(10, cv::mc::markerCross)), Qt::black), 0);
}

TEST(SymbolSwatchTest, FillsShowBackgroundStyleAndAnOutlineOfTheirSize) {
  Symbol fill = fillSymbol(cv::mc::colours::blue, cv::mc::colours::red, cv::mc::fillTransparent);
  fill.setSize(3);
  const QImage outlined = swatch(shapePolygon, fill, QString(), Qt::yellow);
  EXPECT_GT(count(outlined, Qt::yellow, kSquare), 150);  // transparent style: the background shows
  EXPECT_EQ(count(outlined, kInk, kSquare), 0);
  const int outline = count(outlined, Qt::red, kSquare);
  EXPECT_NEAR(outline, 4 * 3 * 21, 40);  // a 3 pixel frame around the square
  // Without the outline the frame is drawn in the fill's colour.
  fill.setOutline(false);
  EXPECT_EQ(count(swatch(shapePolygon, fill, QString(), Qt::yellow), kInk, kSquare), outline);
  fill.setStyle(cv::mc::fillSolid);
  fill.setSize(12);  // capped at 5
  const QImage solid = swatch(shapePolygon, fill, QString(), Qt::yellow);
  EXPECT_EQ(count(solid, Qt::yellow, kSquare), 0);
  EXPECT_EQ(count(solid, kInk, kSquare), 24 * 24);
}

TEST(SymbolSwatchTest, CaptionsFollowTheSquareOrStartAtTheLeftEdge) {
  const QRect captionArea(2 + 24 + 3, 2, 100 - 24 - 3, 24);
  const QImage marked = swatch(shapePoint, marker(5, cv::mc::markerCircle), "Roads");
  const QRect text = inkBox(marked, captionArea);
  EXPECT_FALSE(text.isEmpty());
  EXPECT_LE(text.left(), captionArea.left() + 2);
  EXPECT_TRUE(inkBox(marked, QRect(27, 0, 2, 28)).isEmpty());  // nothing between square and caption
  // Kind 0: no swatch, the caption from the left edge.
  const QImage plain = swatch(shapeUnknown, marker(5, cv::mc::markerCircle), "Roads");
  EXPECT_LE(inkBox(plain, QRect(0, 0, 120, 28)).left(), 4);
  EXPECT_EQ(count(plain, kInk), 0);
  // Text themes show their picture, image themes the picture their size names, or none.
  EXPECT_FALSE(inkBox(swatch(shapeText, Symbol()), kSquare).isEmpty());
  for (int size : {0, 1, 2}) {
    Symbol s;
    s.setSize(size);
    EXPECT_FALSE(inkBox(swatch(shapeImage, s), kSquare).isEmpty()) << size;
  }
  Symbol none;
  none.setSize(3);
  EXPECT_TRUE(inkBox(swatch(shapeImage, none), kSquare).isEmpty());
}

TEST(SymbolSwatchTest, CustomSymbolsDrawThemselvesWithTheirCaps) {
  // A custom marker is capped at 10 whatever its size.
  Symbol cross = marker(30, cv::mc::markerCircle);
  cross.setCustomSymbol(cv::sym::CreateLibrarySymbol("MS_Cross"));
  const QRect box = inkBox(swatch(shapePoint, cross), kSquare);
  EXPECT_NEAR(box.width(), 10, 2);
  EXPECT_NE(swatch(shapePoint, cross), swatch(shapePoint, marker(10, cv::mc::markerCircle)));

  // A custom line runs from corner to corner, 2 pixels inside.
  Symbol road = line(2, cv::mc::lineSolid);
  road.setCustomSymbol(cv::sym::CreateLibrarySymbol("LS_Road"));
  const QRect roadBox = inkBox(swatch(shapeArc, road), QRect(0, 0, 120, 28));
  EXPECT_TRUE(kSquare.contains(roadBox));
  EXPECT_GT(roadBox.width(), 16);

  // The pattern fill keeps its size as the pattern; other custom fills stay in the square.
  Symbol pattern = fillSymbol(cv::mc::colours::blue);
  pattern.setCustomSymbol(cv::sym::CreateLibrarySymbol("FS_WindowsFill"));
  pattern.setSize(5);
  const QImage fifth = swatch(shapePolygon, pattern);
  pattern.setSize(8);
  EXPECT_NE(swatch(shapePolygon, pattern), fifth);
  Symbol bricks = fillSymbol(cv::mc::colours::blue);
  bricks.setCustomSymbol(cv::sym::CreateLibrarySymbol("FS_Bricks"));
  EXPECT_TRUE(kSquare.contains(inkBox(swatch(shapePolygon, bricks), QRect(0, 0, 120, 28))));

  // An index the symbol does not know gives the plain swatch.
  Symbol unknown = fillSymbol(cv::mc::colours::blue);
  unknown.setCustomSymbol(cv::sym::CreateLibrarySymbol("FS_Hatch"));
  unknown.customSymbol()->setIndex(40);
  Symbol plain = unknown;
  plain.setCustomSymbol(nullptr);
  EXPECT_EQ(swatch(shapePolygon, unknown), swatch(shapePolygon, plain));
}
