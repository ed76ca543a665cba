// The library's custom symbols: their name lists, creation by class name, what each one draws (a
// contact sheet of every symbol at two resolutions) and the fall-back to the plain symbol.
//
// Set CARTOVERIS_CONTACT_SHEET to a PNG path to keep the contact sheet for a look.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <vector>
#include <gtest/gtest.h>

#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "component/symbol_painter.h"
#include "symbology/custom_symbols.h"
#include "symbology/line_walker.h"

using cv::mc::Symbol;

namespace {

QStringList namesOfType(int type, bool system) {
  switch (type) {
    case cv::mc::symbolMarker: return system ? cv::sym::MarkerSystemNames() : cv::sym::MarkerNames();
    case cv::mc::symbolLine: return system ? cv::sym::LineSystemNames() : cv::sym::LineNames();
    default: return system ? cv::sym::FillSystemNames() : cv::sym::FillNames();
  }
}

Symbol librarySymbol(int type, const QString& systemName, int size) {
  Symbol symbol{cv::mc::SymbolType(type)};
  symbol.setSize(size);
  symbol.setColour(QColor(0, 0, 200));
  symbol.setOutlineColour(QColor(200, 0, 0));
  symbol.setOutline(true);
  symbol.setCustomSymbol(cv::sym::CreateLibrarySymbol("MSSymbol." + systemName));
  return symbol;
}

QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

// Draws symbol into cell (a square of side `side` device pixels) at scale: a marker in the
// middle, a bent line across, a fill over a polygon inset from the cell's edges.
void drawSample(QPainter& painter, const QRectF& cell, const Symbol& symbol, double scale) {
  const cv::mc::SymbolPainter symbolPainter(symbol, scale);
  const QRectF inner = cell.adjusted(cell.width() / 4, cell.height() / 4, -cell.width() / 4, -cell.height() / 4);
  switch (symbol.symbolType()) {
    case cv::mc::symbolMarker: symbolPainter.drawMarker(painter, inner.center()); break;
    case cv::mc::symbolLine: {
      const QPointF line[] = {inner.bottomLeft(), QPointF(inner.center().x(), inner.top()), inner.bottomRight()};
      symbolPainter.drawPolyline(painter, line, 3);
      break;
    }
    default: {
      QPainterPath area;
      area.addPolygon(QPolygonF{inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft(), inner.topLeft()});
      symbolPainter.drawArea(painter, area);
      break;
    }
  }
}

QImage sample(const Symbol& symbol, double scale, int side = 60) {
  QImage image = blank(int(side * scale), int(side * scale));
  QPainter painter(&image);
  drawSample(painter, QRectF(image.rect()), symbol, scale);
  return image;
}

QRect inkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

// Pixels where two images differ.
int difference(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++count;
  return count;
}

// Pixels mostly of the colour's hue: blue ink (the symbols' colour).
int bluePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > 120 && c.red() < 100 && c.green() < 100) ++count;
    }
  return count;
}

// The size each type is drawn at on the sheet: markers 20 pixels, lines 3, fills with an outline
// of 1 (the pattern fill: pattern 4, a cross hatch).
int sheetSize(int type, const QString& systemName) {
  if (type == cv::mc::symbolMarker) return 20;
  if (type == cv::mc::symbolLine) return 3;
  return systemName == "FS_WindowsFill" ? 4 : 1;
}

}  // namespace

TEST(CustomSymbolLibrary, NameListsMatchInLengthAndHoldTheNamesMapsUse) {
  for (int type : {cv::mc::symbolMarker, cv::mc::symbolLine, cv::mc::symbolFill}) {
    SCOPED_TRACE(type);
    const QStringList names = namesOfType(type, false), systemNames = namesOfType(type, true);
    EXPECT_EQ(names.size(), systemNames.size());
    EXPECT_FALSE(names.isEmpty());
    // Every index a map can store (0 to 30) is a position in the list or beyond it, never short.
    EXPECT_LE(names.size(), cv::sym::kMaxSymbolIndex + 1);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    const QString prefix = type == cv::mc::symbolMarker ? "MS_" : type == cv::mc::symbolLine ? "LS_" : "FS_";
    for (const QString& s : systemNames) EXPECT_TRUE(s.startsWith(prefix)) << s.toStdString();
  }
  const QStringList markers = cv::sym::MarkerSystemNames();
  EXPECT_TRUE(markers.contains("MS_Cross"));
  EXPECT_TRUE(markers.contains("MS_Tick"));
  EXPECT_TRUE(markers.contains("MS_Creche"));
  EXPECT_TRUE(cv::sym::LineSystemNames().contains("LS_Arrows"));
  EXPECT_TRUE(cv::sym::FillSystemNames().contains("FS_Rectangles"));
  // The symbol editor's rules: the first fill is the pattern fill, the eighth the hatch.
  EXPECT_EQ(cv::sym::FillNames().value(0), cv::sym::kWindowsFillName);
  EXPECT_EQ(cv::sym::FillNames().value(7), "Hatch");
}

TEST(CustomSymbolLibrary, SymbolsAreCreatedByClassNameAndAnswerTheirNamesAndIndex) {
  for (int type : {cv::mc::symbolMarker, cv::mc::symbolLine, cv::mc::symbolFill}) {
    const QStringList names = namesOfType(type, false), systemNames = namesOfType(type, true);
    for (int i = 0; i < systemNames.size(); ++i) {
      SCOPED_TRACE(systemNames[i].toStdString());
      const auto symbol = cv::sym::CreateLibrarySymbol("MSSymbol." + systemNames[i]);
      ASSERT_TRUE(symbol);
      EXPECT_EQ(symbol->systemName(), systemNames[i]);
      EXPECT_EQ(symbol->name(), names[i]);
      EXPECT_EQ(symbol->index(), i);
      EXPECT_EQ(symbol->symbolType(), type);
    }
  }
  // System names alone and any case work; other names create nothing.
  ASSERT_TRUE(cv::sym::CreateLibrarySymbol("ms_tick"));
  EXPECT_EQ(cv::sym::CreateLibrarySymbol("ms_tick")->systemName(), "MS_Tick");
  EXPECT_EQ(cv::sym::CreateLibrarySymbol("MSSymbol.MS_NoSuchSymbol"), nullptr);
  EXPECT_EQ(cv::sym::CreateLibrarySymbol("MSSymbol.R_Buffer"), nullptr);
  // Each creation is a new object: setting one index leaves others alone.
  auto a = cv::sym::CreateLibrarySymbol("FS_Hatch"), b = cv::sym::CreateLibrarySymbol("FS_Hatch");
  a->setIndex(12);
  EXPECT_EQ(b->index(), 7);
}

// Every symbol draws in its colour inside its cell, differs from every other symbol, and keeps its
// look at three times the resolution (the same drawing, three times as large).
TEST(CustomSymbolLibrary, ContactSheetOfEverySymbolAtTwoResolutions) {
  struct Drawn {
    QString name;
    QImage screen, fine;
  };
  std::vector<Drawn> drawn;
  for (int type : {cv::mc::symbolMarker, cv::mc::symbolLine, cv::mc::symbolFill})
    for (const QString& systemName : namesOfType(type, true)) {
      const Symbol symbol = librarySymbol(type, systemName, sheetSize(type, systemName));
      drawn.push_back({systemName, sample(symbol, 1.0), sample(symbol, 3.0)});
    }

  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    SCOPED_TRACE(d.name.toStdString());
    const QRect screenInk = inkBox(d.screen), fineInk = inkBox(d.fine);
    ASSERT_FALSE(screenInk.isEmpty());
    EXPECT_GT(bluePixels(d.screen), 8);
    // Nothing touches the cell's edge: the drawing stays around its feature.
    EXPECT_TRUE(QRect(1, 1, 58, 58).contains(screenInk)) << screenInk.x() << "," << screenInk.y() << " "
                                                         << screenInk.width() << "x" << screenInk.height();
    // Three times the resolution: the ink spans about three times as far.
    EXPECT_NEAR(fineInk.width(), 3.0 * screenInk.width(), 0.12 * 3 * screenInk.width() + 4);
    EXPECT_NEAR(fineInk.height(), 3.0 * screenInk.height(), 0.12 * 3 * screenInk.height() + 4);
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(difference(d.screen, drawn[j].screen), 20) << "looks like " << drawn[j].name.toStdString();
  }

  // The sheet: four symbols a row, each at screen resolution beside three times finer, named.
  const int columns = 4, cellWidth = 250, cellHeight = 200;
  const int rows = (int(drawn.size()) + columns - 1) / columns;
  QImage sheet = blank(columns * cellWidth, rows * cellHeight);
  QPainter painter(&sheet);
  for (size_t i = 0; i < drawn.size(); ++i) {
    const int left = int(i) % columns * cellWidth, top = int(i) / columns * cellHeight;
    painter.drawImage(left, top, drawn[i].screen);
    painter.drawImage(left + 62, top, drawn[i].fine);
    painter.drawText(QRect(left, top + 180, cellWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, drawn[i].name);
  }
  painter.end();
  if (const QByteArray path = qgetenv("CARTOVERIS_CONTACT_SHEET"); !path.isEmpty()) {
    EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(path)));
  }
}

TEST(CustomSymbolLibrary, AnUnknownIndexDrawsThePlainSymbol) {
  struct Case {
    int type;
    const char* systemName;
    int size;
    int index;
  };
  const Case cases[] = {
      {cv::mc::symbolMarker, "MS_Star", 20, -1},   {cv::mc::symbolMarker, "MS_Tick", 20, 31},
      {cv::mc::symbolLine, "LS_Arrows", 3, 99},    {cv::mc::symbolFill, "FS_Hatch", 1, 31},
      {cv::mc::symbolFill, "FS_WindowsFill", 13, 0},  // no pattern 13
      {cv::mc::symbolFill, "FS_WindowsFill", 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemName);
    Symbol custom = librarySymbol(c.type, c.systemName, c.size);
    custom.customSymbol()->setIndex(c.index);
    Symbol plain = custom;
    plain.setCustomSymbol(nullptr);
    EXPECT_EQ(difference(sample(custom, 1.0), sample(plain, 1.0)), 0);
    // The same symbol with a known index draws itself.
    custom.customSymbol()->setIndex(0);
    if (c.size < 13) {
      EXPECT_GT(difference(sample(custom, 1.0), sample(plain, 1.0)), 20);
    }
  }
  // A custom symbol of another type than its symbol draws the plain symbol too.
  Symbol marker = librarySymbol(cv::mc::symbolMarker, "MS_Star", 20);
  marker.setCustomSymbol(cv::sym::CreateLibrarySymbol("LS_Arrows"));
  Symbol plain = marker;
  plain.setCustomSymbol(nullptr);
  EXPECT_EQ(difference(sample(marker, 1.0), sample(plain, 1.0)), 0);
}

TEST(CustomSymbolLibrary, TheHatchTurnsWithItsIndexAndThePatternFillFollowsItsSize) {
  Symbol hatch = librarySymbol(cv::mc::symbolFill, "FS_Hatch", 1);
  hatch.setOutline(false);
  std::vector<QImage> looks;
  for (int index : {0, 15, 30}) {  // horizontal, vertical, horizontal again
    hatch.customSymbol()->setIndex(index);
    const QImage image = sample(hatch, 1.0);
    looks.push_back(image);
    // Horizontal lines leave whole rows white inside the area; vertical ones whole columns.
    int whiteRows = 0, whiteColumns = 0;
    for (int y = 16; y < 44; ++y) {
      bool white = true;
      for (int x = 16; x < 44; ++x) white = white && image.pixel(x, y) == qRgb(255, 255, 255);
      whiteRows += white;
    }
    for (int x = 16; x < 44; ++x) {
      bool white = true;
      for (int y = 16; y < 44; ++y) white = white && image.pixel(x, y) == qRgb(255, 255, 255);
      whiteColumns += white;
    }
    EXPECT_GT(index == 15 ? whiteColumns : whiteRows, 10) << index;
    EXPECT_EQ(index == 15 ? whiteRows : whiteColumns, 0) << index;
  }
  EXPECT_GT(difference(looks[0], looks[1]), 100);
  EXPECT_LT(difference(looks[0], looks[2]), 10);

  Symbol pattern = librarySymbol(cv::mc::symbolFill, "FS_WindowsFill", 0);
  const QImage horizontal = sample(pattern, 1.0);
  pattern.setSize(1);
  EXPECT_GT(difference(horizontal, sample(pattern, 1.0)), 100);
}

TEST(LineWalker, StationsAreEvenlySpacedAndSkippedOffTheVisibleArea) {
  const QPolygonF line{{0, 0}, {100, 0}, {100, 50}};
  EXPECT_DOUBLE_EQ(cv::sym::lineLength(line), 150);
  std::vector<cv::sym::LineStation> stations;
  cv::sym::forEachStation(line, 5, 20, QRectF(), [&](const cv::sym::LineStation& s) { stations.push_back(s); });
  ASSERT_EQ(stations.size(), 8u);  // 5, 25, ..., 145
  EXPECT_EQ(stations[0].at, QPointF(5, 0));
  EXPECT_EQ(stations[0].direction, QPointF(1, 0));
  EXPECT_EQ(stations[0].left(), QPointF(0, -1));
  EXPECT_EQ(stations[5].at, QPointF(100, 5));  // 105 along, on the second segment
  EXPECT_EQ(stations[5].direction, QPointF(0, 1));
  EXPECT_DOUBLE_EQ(stations[7].distance, 145);

  // Only the stations inside the area, at the same places.
  std::vector<double> visible;
  cv::sym::forEachStation(line, 5, 20, QRectF(90, 10, 20, 50), [&](const cv::sym::LineStation& s) { visible.push_back(s.distance); });
  EXPECT_EQ(visible, (std::vector<double>{125, 145}));

  EXPECT_EQ(cv::sym::trimmedLine(line, 10, 20), (QPolygonF{{10, 0}, {100, 0}, {100, 30}}));
  EXPECT_TRUE(cv::sym::trimmedLine(line, 100, 60).isEmpty());
  cv::sym::LineStation end;
  ASSERT_TRUE(cv::sym::endStation(QPolygonF{{0, 0}, {0, 10}, {0, 10}}, end));
  EXPECT_EQ(end.direction, QPointF(0, 1));
  EXPECT_FALSE(cv::sym::endStation(QPolygonF{{3, 3}, {3, 3}}, end));
}
