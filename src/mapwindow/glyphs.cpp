/*
 * Paints the map window's button pictures with QPainter calls instead of image files. A static
 * table maps each glyph name to a drawing function on a 20 by 20 grid. MapGlyph looks the name up
 * and wraps that function in a GlyphEngine, which scales the grid to whatever rectangle or pixmap
 * size Qt asks for and dims disabled icons. Small helpers draw the shared parts: the magnifier,
 * arrowheads, stacked layer sheets, the plus mark and the dashed frame, all with one set of named
 * colours.
 */
#include "mapwindow/glyphs.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace {

const QColor kInk(45, 55, 72);
const QColor kBlue(30, 110, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 45);
const QColor kPaper(250, 250, 245);
const QColor kGold(230, 170, 40);

using Painter = std::function<void(QPainter&)>;

// All drawings are made on a 20 x 20 grid.
void magnifier(QPainter& p, const QString& sign) {
  // The lens is centred at (8, 8) with radius 5.5. The handle starts at (12.2, 12.2), about 5.9
  // from the centre and so just outside the rim, and runs to the lower right corner.
  p.setPen(QPen(kInk, 1.8));
  p.setBrush(QColor(225, 238, 252));
  p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
  p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.2, 12.2), QPointF(17.5, 17.5));
  p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  // The horizontal stroke is always drawn. Only the sign "+" adds the vertical one, so any other
  // sign gives a minus.
  if (sign == u"+") p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
}

void arrowHead(QPainter& p, QPointF tip, double angleDegrees, double size) {
  // Draws a triangle whose point is at tip and which faces along angleDegrees; with Qt's y axis
  // pointing down, 0 faces right, 90 down and -90 up. The base centre lies size units back from
  // the tip and its corners 0.55 × size to either side: angle 0, tip (18.5, 10) and size 4 give
  // corners (14.5, 12.2) and (14.5, 7.8). The caller's current pen and brush are used.
  const double a = angleDegrees * M_PI / 180.0;
  const QPointF back(tip.x() - size * std::cos(a), tip.y() - size * std::sin(a));
  const QPointF side(-std::sin(a) * size * 0.55, std::cos(a) * size * 0.55);
  p.drawPolygon(QPolygonF{tip, back + side, back - side});
}

void layerSheet(QPainter& p, double y, const QColor& fill) {
  // A flat diamond 16 units wide and 8 high, centred on x = 10 at height y, outlined in ink and
  // filled with the given colour.
  QPolygonF sheet{QPointF(2, y), QPointF(10, y - 4), QPointF(18, y), QPointF(10, y + 4)};
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(fill);
  p.drawPolygon(sheet);
}

// Two themes, one above the other.
void themeStack(QPainter& p) {
  // The lower sheet is drawn first so that the upper one overlaps it.
  layerSheet(p, 13, QColor(205, 228, 250));
  layerSheet(p, 9, QColor(180, 220, 170));
}

// A thick stroke in colour, as the adding and removing marks use.
QPen markPen(const QColor& colour) { return QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap); }

// A green plus sign six units across.
void plusMark(QPainter& p, QPointF centre) {
  p.setPen(markPen(kGreen));
  // Each stroke runs 3 units to either side of centre.
  p.drawLine(centre + QPointF(0, -3), centre + QPointF(0, 3));
  p.drawLine(centre + QPointF(-3, 0), centre + QPointF(3, 0));
}

void frameBox(QPainter& p) {
  // A dashed square 15 units across, inset 2.5 from every edge, with no fill, so shapes drawn
  // before or after it stay visible.
  p.setPen(QPen(kInk, 1.2, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2.5, 2.5, 15, 15));
}

const QHash<QString, Painter>& painters() {
  // Built once on first use. Each lambda draws in grid units and relies on GlyphEngine for
  // scaling, antialiasing and restoring the painter afterwards.
  static const QHash<QString, Painter> table = {
      {"zoom_in", [](QPainter& p) { magnifier(p, "+"); }},
      {"zoom_out", [](QPainter& p) { magnifier(p, "-"); }},
      {"pan",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.6));
         p.drawLine(QPointF(10, 3), QPointF(10, 17));
         p.drawLine(QPointF(3, 10), QPointF(17, 10));
         p.setBrush(kInk);
         // Four size 4 arrowheads point up, down, left and right from the ends of the cross.
         arrowHead(p, QPointF(10, 1.5), -90, 4);
         arrowHead(p, QPointF(10, 18.5), 90, 4);
         arrowHead(p, QPointF(1.5, 10), 180, 4);
         arrowHead(p, QPointF(18.5, 10), 0, 4);
       }},
      {"full_extent",
       [](QPainter& p) {
         p.setPen(QPen(kBlue, 1.3));
         p.setBrush(QColor(205, 228, 250));
         p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
         p.setBrush(Qt::NoBrush);
         // A narrower ellipse and a horizontal line are drawn over the disc, then two green
         // patches on top.
         p.drawEllipse(QPointF(10, 10), 3.5, 7.5);
         p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawEllipse(QPointF(7, 7), 2.2, 1.6);
         p.drawEllipse(QPointF(13, 13.5), 2.5, 1.8);
       }},
      {"theme_extent",
       [](QPainter& p) {
         layerSheet(p, 12, QColor(205, 228, 250));
         layerSheet(p, 8, QColor(180, 220, 170));
         frameBox(p);
       }},
      {"selected_extent",
       [](QPainter& p) {
         frameBox(p);
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(255, 230, 0));
         p.drawPolygon(QPolygonF{QPointF(6, 13), QPointF(9, 6), QPointF(14, 8), QPointF(13, 14)});
       }},
      {"previous_extent",
       [](QPainter& p) {
         p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
         QPainterPath curve;
         // The curve rises from the lower right to (6, 7), and the arrowhead, with its tip at
         // (2.5, 7.5), continues it to the left.
         curve.moveTo(16, 15);
         curve.cubicTo(16, 7, 11, 6, 6, 7);
         p.drawPath(curve);
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         arrowHead(p, QPointF(2.5, 7.5), 180, 6);
       }},
      {"zoom_coordinate",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.4));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(10, 10), 5.5, 5.5);
         p.drawLine(QPointF(10, 1.5), QPointF(10, 7));
         p.drawLine(QPointF(10, 13), QPointF(10, 18.5));
         p.drawLine(QPointF(1.5, 10), QPointF(7, 10));
         p.drawLine(QPointF(13, 10), QPointF(18.5, 10));
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawEllipse(QPointF(10, 10), 1.6, 1.6);
       }},
      {"identity",
       [](QPainter& p) {
         p.setPen(QPen(kBlue, 1.4));
         p.setBrush(QColor(225, 238, 252));
         p.drawEllipse(QPointF(10, 10), 8, 8);
         p.setPen(QPen(kBlue, 2.4, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(10, 9), QPointF(10, 14.5));
         p.drawPoint(QPointF(10, 5.5));
       }},
      {"map_tips",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(QColor(255, 250, 205));
         p.drawRoundedRect(QRectF(2, 3, 16, 10), 2, 2);
         p.drawPolygon(QPolygonF{QPointF(6, 13), QPointF(5, 18), QPointF(10, 13)});
         p.drawLine(QPointF(5, 6.5), QPointF(15, 6.5));
         p.drawLine(QPointF(5, 9.5), QPointF(12, 9.5));
       }},
      {"measure",
       [](QPainter& p) {
         // The ruler is rotated 35 degrees about the grid centre (10, 10); restore undoes the
         // translation and rotation before the lambda returns.
         p.save();
         p.translate(10, 10);
         p.rotate(-35);
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kGold);
         p.drawRect(QRectF(-9, -3, 18, 6));
         // Ticks every 2 units from -7 to 7 hang from the top edge of the bar; the condition picks
         // which of them reach y = 0.5 instead of -1.
         for (int i = -7; i <= 7; i += 2) p.drawLine(QPointF(i, -3), QPointF(i, i % 4 == 1 ? 0.5 : -1));
         p.restore();
       }},
      {"select_records",
       [](QPainter& p) {
         frameBox(p);
         p.setPen(QPen(kInk, 1));
         p.setBrush(Qt::white);
         // A pointer polygon drawn over the dashed frame.
         p.drawPolygon(QPolygonF{QPointF(8, 6), QPointF(8, 17), QPointF(10.5, 14.5), QPointF(12.5, 18.5),
                                 QPointF(14, 17.8), QPointF(12, 13.8), QPointF(15.5, 13.5)});
       }},
      {"search_theme",
       [](QPainter& p) {
         layerSheet(p, 13, QColor(205, 228, 250));
         p.setPen(QPen(kInk, 1.6));
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(11, 7), 4, 4);
         p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(14, 10), QPointF(17.5, 13.5));
       }},
      {"hot_link",
       [](QPainter& p) {
         p.setPen(QPen(kBlue, 2));
         p.setBrush(Qt::NoBrush);
         // The two rounded rectangles overlap between x = 9 and x = 11, so they read as linked.
         p.drawRoundedRect(QRectF(2, 7, 9, 6), 3, 3);
         p.drawRoundedRect(QRectF(9, 7, 9, 6), 3, 3);
       }},
      {"add_theme",
       [](QPainter& p) {
         themeStack(p);
         plusMark(p, QPointF(15.5, 4.5));
       }},
      {"add_sde_theme",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(QColor(205, 228, 250));
         p.drawRect(QRectF(4, 5, 10, 11));
         p.drawEllipse(QRectF(4, 2.5, 10, 5));
         p.drawEllipse(QRectF(4, 13.5, 10, 5));
         plusMark(p, QPointF(16, 4.5));
       }},
      {"remove_theme",
       [](QPainter& p) {
         themeStack(p);
         p.setPen(markPen(kRed));
         // A red cross in the upper right corner, where add_theme has its green plus.
         p.drawLine(QPointF(13, 2), QPointF(18, 7));
         p.drawLine(QPointF(18, 2), QPointF(13, 7));
       }},
      {"properties",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(3, 2, 14, 16));
         // Each line gets a small blue square as a bullet; the blue brush is set inside the loop,
         // after the sheet has been filled with paper.
         for (double y : {6.0, 10.0, 14.0}) {
           p.setBrush(kBlue);
           p.drawRect(QRectF(5, y - 1, 2, 2));
           p.drawLine(QPointF(9, y), QPointF(15, y));
         }
       }},
      {"move_top",
       [](QPainter& p) {
         layerSheet(p, 14, QColor(205, 228, 250));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         // A size 7 arrowhead points up and a 3 by 4 stem is filled below it; move_bottom mirrors
         // this downwards.
         arrowHead(p, QPointF(10, 1.5), -90, 7);
         p.fillRect(QRectF(8.5, 7.5, 3, 4), kGreen);
       }},
      {"move_bottom",
       [](QPainter& p) {
         layerSheet(p, 6, QColor(205, 228, 250));
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         arrowHead(p, QPointF(10, 18.5), 90, 7);
         p.fillRect(QRectF(8.5, 8.5, 3, 4), kRed);
       }},
      {"view_features",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(kPaper);
         p.drawRect(QRectF(2.5, 3.5, 15, 13));
         p.fillRect(QRectF(3, 4, 14, 3), QColor(180, 200, 230));
         for (double y : {9.5, 12.5}) p.drawLine(QPointF(2.5, y), QPointF(17.5, y));
         p.drawLine(QPointF(8, 3.5), QPointF(8, 16.5));
       }},
      {"spatial_index",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(2.5, 2.5, 15, 15));
         p.drawLine(QPointF(10, 2.5), QPointF(10, 17.5));
         p.drawLine(QPointF(2.5, 10), QPointF(17.5, 10));
         // The upper-left quarter is split again into four smaller cells.
         p.drawLine(QPointF(6.25, 2.5), QPointF(6.25, 10));
         p.drawLine(QPointF(2.5, 6.25), QPointF(10, 6.25));
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(4.5, 4.5), 1.3, 1.3);
         p.drawEllipse(QPointF(14, 13), 1.3, 1.3);
       }},
      {"refresh",
       [](QPainter& p) {
         p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         // Qt arc angles are in sixteenths of a degree. The arc starts at 60 degrees and spans
         // 280, leaving a gap at the upper right where the arrowhead sits.
         p.drawArc(QRectF(3.5, 3.5, 13, 13), 60 * 16, 280 * 16);
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         arrowHead(p, QPointF(15.5, 2.5), -30, 6);
       }},
      {"run_script",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(2.5, 2.5, 12, 15));
         for (double y : {6.0, 9.0, 12.0}) p.drawLine(QPointF(5, y), QPointF(12, y));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawPolygon(QPolygonF{QPointF(11, 10), QPointF(18.5, 14.5), QPointF(11, 19)});
       }},
      {"lock",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 2));
         p.setBrush(Qt::NoBrush);
         // The shackle is the upper half of an 8 by 10 ellipse plus two short legs that reach down
         // to the body at y = 9.
         p.drawArc(QRectF(6, 2.5, 8, 10), 0, 180 * 16);
         p.drawLine(QPointF(6, 7.5), QPointF(6, 9));
         p.drawLine(QPointF(14, 7.5), QPointF(14, 9));
         p.setPen(QPen(kInk, 1));
         p.setBrush(kGold);
         p.drawRoundedRect(QRectF(4, 9, 12, 9), 1.5, 1.5);
       }},
      {"point_marker",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1));
         p.setBrush(kRed);
         QPainterPath pin;
         pin.addEllipse(QPointF(10, 7), 5, 5);
         p.drawPath(pin);
         p.drawPolygon(QPolygonF{QPointF(6.5, 10.5), QPointF(10, 18.5), QPointF(13.5, 10.5)});
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(10, 7), 1.8, 1.8);
       }},
      {"line_marker",
       [](QPainter& p) {
         p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.drawPolyline(QPolygonF{QPointF(2, 16), QPointF(7, 7), QPointF(12, 13), QPointF(18, 3)});
       }},
      {"text_marker",
       [](QPainter& p) {
         // The font is chosen by family name and Qt substitutes another when it is missing. The 17
         // pixel size is in grid units, so the letter scales with the icon like the strokes.
         QFont font(QStringLiteral("Liberation Serif"));
         font.setPixelSize(17);
         font.setBold(true);
         p.setFont(font);
         p.setPen(kRed);
         p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("A"));
       }},
      {"print",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2));
         p.setBrush(kPaper);
         p.drawRect(QRectF(5, 2.5, 10, 6));
         p.setBrush(QColor(200, 205, 215));
         p.drawRoundedRect(QRectF(2.5, 8, 15, 7), 1.5, 1.5);
         p.setBrush(kPaper);
         p.drawRect(QRectF(5, 13, 10, 5));
       }},
      {"email",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.setBrush(kPaper);
         p.drawRect(QRectF(2.5, 5, 15, 10));
         p.drawPolyline(QPolygonF{QPointF(2.5, 5), QPointF(10, 11), QPointF(17.5, 5)});
       }},
      {"scale",
       [](QPainter& p) {
         p.setPen(QPen(kInk, 1.2));
         p.fillRect(QRectF(2, 9, 4, 3), kInk);
         p.fillRect(QRectF(10, 9, 4, 3), kInk);
         p.drawRect(QRectF(2, 9, 16, 3));
         p.drawLine(QPointF(2, 6), QPointF(2, 9));
         p.drawLine(QPointF(18, 6), QPointF(18, 9));
       }},
  };
  return table;
}

// Draws a glyph at the size asked for, so that it stays sharp on any screen.
class GlyphEngine : public QIconEngine {
public:
  explicit GlyphEngine(Painter painter) : painter_(std::move(painter)) {}
  // Maps the 20 by 20 grid onto rect: in a 40 by 40 rectangle each unit becomes two pixels.
  // Disabled icons are drawn at 35 percent opacity. save and restore return the caller's painter
  // to its earlier state.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / 20.0, rect.height() / 20.0);
    if (mode == QIcon::Disabled) painter->setOpacity(0.35);
    painter_(*painter);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The pixmap starts transparent so that only the drawn shapes show.
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return picture;
  }
  // The copy holds its own copy of the drawing function, as QIcon asks for when it duplicates an
  // engine.
  QIconEngine* clone() const override { return new GlyphEngine(painter_); }

private:
  Painter painter_;
};

}  // namespace

// QIcon takes ownership of the new engine; an unknown name gives a null icon.
QIcon MapGlyph(const QString& name) {
  const auto it = painters().constFind(name);
  if (it == painters().constEnd()) return {};
  return QIcon(new GlyphEngine(*it));
}
