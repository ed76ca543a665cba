/*
 * Draws a symbol preview in the square at the left of a rect, with a caption beside it.
 * PaintSymbolSwatch first asks customSwatchSymbol whether the custom symbol can draw a size-capped
 * copy; if it can, paintCustom draws it clipped to the square, and otherwise the kind picks the
 * plain painter for markers, lines, fills or a table-of-contents picture. The whole call sits
 * between save and restore, so the caller gets back its pen, brush, font and clip.
 */
#include "styling/symbol_swatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "component/symbol_painter.h"
#include "document/layer_types.h"
#include "document/legend_painter.h"
#include "symbology/custom_symbols.h"

namespace {

using cv::mc::Symbol;

// The palette is read only when the application object is a QGuiApplication; without one the
// caption is black.
QColor windowTextColour() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::WindowText);
  return QColor(Qt::black);
}

// The symbol a custom symbol draws the swatch with: its own type, the size capped, and the
// caller's outline and colours. False when the custom symbol cannot draw it, so the plain swatch
// is drawn instead.
bool customSwatchSymbol(const Symbol& symbol, Symbol& swatch) {
  const cv::mc::CustomSymbol* custom = symbol.customSymbol().get();
  if (!custom) return false;
  // A line or any other fill is capped at 5, a marker at 10 and a font marker at 15. The named
  // pattern fill uses its own size as the cap, so min leaves it unchanged: size 7 stays 7, while a
  // marker of size 14 draws at 10.
  int cap = 5;
  if (custom->symbolType() == cv::mc::symbolMarker)
    cap = symbol.style() == cv::mc::markerFont ? 15 : 10;
  else if (custom->symbolType() == cv::mc::symbolFill && custom->name() == QLatin1String(cv::sym::kWindowsFillName))
    cap = symbol.size();  // the size is its pattern number
  // A new symbol of the custom symbol's own type rather than the caller's, so only the properties
  // set below come through; style, font and rotation are not copied.
  swatch = Symbol(cv::mc::SymbolType(custom->symbolType()));
  swatch.setSize(std::min(symbol.size(), cap));
  swatch.setOutline(symbol.outline());
  swatch.setOutlineColour(symbol.outlineColour());
  swatch.setColour(symbol.colour());
  swatch.setCustomSymbol(symbol.customSymbol());
  // A null drawing symbol sends the caller to the plain swatch.
  return cv::mc::drawingCustomSymbol(swatch) != nullptr;
}

// Clipped to the square, so that wide custom lines and markers leave the caption alone.
void paintCustom(QPainter& painter, const QRectF& square, const Symbol& swatch) {
  const cv::mc::CustomSymbol& custom = *swatch.customSymbol();
  // IntersectClip keeps any clip the caller has set; the caller's save and restore remove this one
  // afterwards.
  painter.setClipRect(square, Qt::IntersectClip);
  switch (custom.symbolType()) {
    case cv::mc::symbolMarker: custom.drawMarker(painter, square.center(), swatch, 1.0); break;
    case cv::mc::symbolLine:
      // A diagonal inset 2 pixels from opposite corners.
      custom.drawLine(painter, QPolygonF{square.topLeft() + QPointF(2, 2), square.bottomRight() - QPointF(2, 2)}, swatch, 1.0);
      break;
    default: {
      QPainterPath area;
      area.addRect(square);
      custom.drawFill(painter, area, swatch, 1.0);
      break;
    }
  }
}

void paintMarker(QPainter& painter, const QRectF& square, const Symbol& s) {
  const int cap = s.style() == cv::mc::markerFont ? 12 : 10;
  // The side is 1.5 times the capped size, rounded, and no taller than the square. Size 6 gives 9.
  // Size 20 is capped at 10 and gives 15, which a 12-pixel square cuts to 12.
  const double side = std::min(double(std::lround(std::min(s.size(), cap) * 1.5)), square.height());
  // On whole pixels, its one-pixel outline inside them, so that the marker covers side pixels.
  const QRectF box = QRectF(std::floor(square.center().x() - side / 2), std::floor(square.center().y() - side / 2), side, side)
                         .adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(s.colour());
  switch (s.style()) {
    case cv::mc::markerSquare: painter.drawRect(box); break;
    case cv::mc::markerTriangle:
      painter.drawPolygon(QPolygonF{box.bottomLeft(), QPointF(box.center().x(), box.top()), box.bottomRight()});
      break;
    case cv::mc::markerCross:
      // The cross is drawn in the symbol colour, not in the black outline pen that the other
      // shapes use.
      painter.setPen(QPen(s.colour(), 1));
      painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
      painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
      break;
    case cv::mc::markerFont:
      if (s.characterIndex() >= 0) {
        // The symbol's typeface at the painter's own font size.
        QFont font = s.font();
        // A painter font with no point size is sized in pixels, so its pixel size is copied
        // instead.
        if (painter.font().pointSizeF() > 0) font.setPointSizeF(painter.font().pointSizeF());
        else font.setPixelSize(painter.font().pixelSize());
        painter.setFont(font);
        painter.setPen(s.colour());
        // The character index is taken as one UTF-16 code unit in the symbol's font and is centred
        // in the whole square, not in the marker box.
        painter.drawText(square, Qt::AlignCenter, QString(QChar(char16_t(s.characterIndex()))));
        break;
      }
      [[fallthrough]];  // a marker without a character shows a circle
    default: painter.drawEllipse(box); break;
  }
}

void paintLine(QPainter& painter, const QRectF& square, const Symbol& s) {
  const double middle = square.center().y();
  // The zigzag amplitude is half of the square's height less 4, at most 10; a 20-pixel square
  // gives 8.
  const double d = std::min((square.height() - 4) / 2, 10.0);
  const double left = square.left(), width = square.width();
  const QPolygonF zigzag{QPointF(left, middle - d), QPointF(left + width / 3, middle + d),
                         QPointF(left + 2 * width / 3, middle - d), QPointF(left + width, middle + d)};
  // The range test relies on the dash styles being consecutive in the style enumeration. Dash
  // styles keep a 1-pixel pen whatever their size; other styles use the size, capped at 5.
  const bool dashed = s.style() >= cv::mc::lineDash && s.style() <= cv::mc::lineDashDotDot;
  painter.setPen(QPen(s.colour(), dashed ? 1 : std::min(s.size(), 5), cv::mc::lineStylePen(s.style())));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(zigzag);
}

void paintFill(QPainter& painter, const QRectF& square, const Symbol& s, const QColor& background) {
  // The background goes under the pattern, so hatched styles show it through their gaps.
  painter.fillRect(square, background);
  painter.fillRect(square, cv::mc::fillStyleBrush(s.style(), s.colour()));
  const int width = std::min(s.size(), 5);
  if (width > 0) {
    // The border width is the size capped at 5. It uses the outline colour when outline is on and
    // the fill colour otherwise; size 0 draws no border.
    painter.setPen(QPen(s.outline() ? s.outlineColour() : s.colour(), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by half the width so the whole stroke lies inside the square: width 3
    // strokes 1.5 pixels in from each edge.
    painter.drawRect(square.adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
  }
}

void paintPicture(QPainter& painter, const QRectF& square, const QString& name) {
  const QPixmap picture = TocPicture(name);
  // The picture is centred at its natural size, not scaled. When TocPicture gives a null pixmap,
  // including for the empty name of other image sizes, nothing is drawn.
  if (!picture.isNull()) painter.drawPixmap(square.center() - QPointF(picture.width() / 2.0, picture.height() / 2.0), picture);
}

QString imagePictureName(int size) {
  switch (size) {
    case 0: return QStringLiteral("IMAGE");
    case 1: return QStringLiteral("TEXT");
    case 2: return QStringLiteral("DOTDENSITY");
    default: return {};
  }
}

}  // namespace

void PaintSymbolSwatch(QPainter& painter, const QRect& rect, int kind, const Symbol& symbol, const QString& caption,
                       const QColor& background) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The square's side is the rect's height, whatever the rect's width.
  const QRectF square(rect.left(), rect.top(), rect.height(), rect.height());
  // Only geometry kinds try the custom symbol; text and image kinds always use their pictures.
  const bool drawsSymbol = kind == shapePoint || kind == shapeMultiPoint || kind == shapeArc || kind == shapePolygon;
  Symbol customSwatch;
  if (drawsSymbol && customSwatchSymbol(symbol, customSwatch)) {
    // This inner save and restore undoes the clip that paintCustom sets, so the caption is not
    // clipped to the square.
    painter.save();
    paintCustom(painter, square, customSwatch);
    painter.restore();
  } else {
    switch (kind) {
      case shapePoint:
      case shapeMultiPoint: paintMarker(painter, square, symbol); break;
      case shapeArc: paintLine(painter, square, symbol); break;
      case shapePolygon: paintFill(painter, square, symbol, background); break;
      case shapeText: paintPicture(painter, square, QStringLiteral("TEXT")); break;
      case shapeImage: paintPicture(painter, square, imagePictureName(symbol.size())); break;
      default: break;
    }
  }
  if (!caption.isEmpty()) {
    // The caption starts 3 pixels right of the square: a rect at x 0 with height 16 puts it at 19.
    // shapeUnknown gives the caption the whole rect.
    const int captionLeft = kind == shapeUnknown ? rect.left() : rect.left() + rect.height() + 3;
    painter.setPen(windowTextColour());
    // The width is clamped at 0, so a rect narrower than the square plus the gap gives an empty
    // box rather than a negative one.
    painter.drawText(QRect(captionLeft, rect.top(), std::max(0, rect.right() + 1 - captionLeft), rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
  }
  painter.restore();
}
