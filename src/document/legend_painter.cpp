/*
 * Builds a theme's legend as a list of rows chosen by renderer kind, then paints those rows into a
 * rectangle. LegendRows reads the built-in renderers through their classes and every other kind
 * through named properties, so a renderer of an unexpected class gives no rows. DrawLegendRows
 * lays each row out as a swatch and text below the one before, advancing the caller's offset.
 * DrawSymbolSwatch caps the symbol's size and picks a custom, marker, line or fill drawing.
 * TocPicture paints the small 11-pixel icons used by text and dot-value rows and by the table of
 * contents.
 */
#include "document/legend_painter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>

#include "common/fields.h"
#include "common/numberformat.h"
#include "component/class_breaks_renderer.h"
#include "component/custom_symbol.h"
#include "component/dot_density_renderer.h"
#include "component/external_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/symbol_painter.h"
#include "component/text_symbol.h"
#include "component/value_map_renderer.h"
#include "symbology/custom_symbols.h"

namespace {

using cv::mc::Symbol;

// The application palette exists only under a GUI application, so a core or absent application
// falls back to black.
QColor windowText() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::WindowText);
  return QColor(Qt::black);
}

// The comma-separated items of a renderer's tag, split once; counted from 1, an absent item is empty.
class TagItems {
public:
  // E.g. the tag "Heading,Low,High" gives item(1) "Heading", item(3) "High" and item(4) empty.
  explicit TagItems(const QString& tag) : items_(cv::splitList(tag, u',')) {}
  int count() const { return int(items_.size()); }
  QString item(int n) const { return n >= 1 && n <= count() ? items_[n - 1] : QString(); }

private:
  QStringList items_;
};

TLegendRow symbolRow(const Symbol& symbol, const QString& text) {
  TLegendRow row;
  row.kind = TLegendRowKind::Symbol;
  row.symbol = symbol;
  row.text = text;
  return row;
}

TLegendRow themeRow(const Symbol& themeSymbol) {
  TLegendRow row;
  row.kind = TLegendRowKind::Theme;
  row.symbol = themeSymbol;
  return row;
}

TLegendRow textRow(TLegendRowKind kind, const QString& text, const QColor& colour = {}) {
  TLegendRow row;
  row.kind = kind;
  row.text = text;
  row.colour = colour;
  return row;
}

// Properties of renderers of the outside library, read by name.
struct Properties {
  // Null when the renderer is not an ExternalRenderer; every getter then sees an invalid QVariant
  // and returns false, 0, an empty string, a default Symbol or an invalid colour.
  const cv::mc::ExternalRenderer* renderer;
  QVariant get(const QString& name) const { return renderer ? renderer->property(name) : QVariant(); }
  bool flag(const QString& name) const { return get(name).toBool(); }
  int integer(const QString& name) const { return get(name).toInt(); }
  QString text(const QString& name) const { return get(name).toString(); }
  Symbol symbol(const QString& name) const {
    const QVariant v = get(name);
    return v.canConvert<Symbol>() ? v.value<Symbol>() : Symbol();
  }
  // A text colour stored either as a TextSymbol or as a Symbol; anything else gives an invalid
  // colour, which drawing replaces with the window-text colour.
  QColor textColour(const QString& name) const {
    const QVariant v = get(name);
    if (v.canConvert<cv::mc::TextSymbol>()) return v.value<cv::mc::TextSymbol>().colour();
    if (v.canConvert<Symbol>()) return v.value<Symbol>().colour();
    return {};
  }
  // E.g. ("Symbols", 2) gives "Symbols(2)".
  static QString indexed(const QString& name, int i) { return name + u'(' + QString::number(i) + u')'; }
};

// Tag layout: item 1 is the heading, and items 2 onward label the classes. There are
// breakCount()+1 classes, one symbol each. Without labels in the tag they come from the break
// values: with breaks 10 and 20, class 0 reads "< 10", class 1 "10 - 20" and class 2 "> 20", each
// value formatted with the pattern "0.00".
void classBreakRows(const cv::mc::ClassBreaksRenderer& r, std::vector<TLegendRow>& rows) {
  const TagItems tag(r.tag());
  rows.push_back(textRow(TLegendRowKind::Heading, tag.item(1)));
  const int breaks = r.breakCount();
  const bool labelled = tag.count() >= 2;
  for (int c = 0; c <= breaks; ++c) {
    QString label;
    if (labelled) {
      label = tag.item(c + 2);
    } else if (breaks > 0) {
      if (c == 0)
        label = QStringLiteral("< ") + cv::formatFloat(QStringLiteral("0.00"), r.breakValue(0));
      else if (c == breaks)
        label = QStringLiteral("> ") + cv::formatFloat(QStringLiteral("0.00"), r.breakValue(breaks - 1));
      else
        label = cv::formatFloat(QStringLiteral("0.00"), r.breakValue(c - 1)) + QStringLiteral(" - ") +
                cv::formatFloat(QStringLiteral("0.00"), r.breakValue(c));
    }
    rows.push_back(symbolRow(r.symbol(c), label));
  }
}

// Tag layout: items 1..n label the values and item n+1 is the heading. The default row, when used,
// comes before the values. An empty tag labels each row with its raw value; a tag shorter than n
// leaves the later rows without text.
void valueMapRows(const cv::mc::ValueMapRenderer& r, std::vector<TLegendRow>& rows) {
  const TagItems tag(r.tag());
  const int n = r.valueCount();
  rows.push_back(textRow(TLegendRowKind::Heading, tag.item(n + 1)));
  if (r.useDefault()) rows.push_back(symbolRow(r.defaultSymbol(), QStringLiteral("(default)")));
  for (int i = 0; i < n; ++i) rows.push_back(symbolRow(r.symbol(i), tag.count() == 0 ? r.value(i) : tag.item(i + 1)));
}

// The Background flag puts a row with the theme's default symbol before the renderer's own rows;
// any kind not listed gets no rows.
void externalRows(int kind, const Properties& p, const Symbol& themeSymbol, std::vector<TLegendRow>& rows) {
  const bool background = p.flag(QStringLiteral("Background"));
  switch (kind) {
    // With Background set the match and no-match rows are left out; the Count text rows follow
    // either way, each coloured from Symbols(i).
    case rendererAccess2000: {
      if (background) {
        rows.push_back(themeRow(themeSymbol));
      } else if (p.flag(QStringLiteral("RelateSymbol"))) {
        rows.push_back(symbolRow(p.symbol(QStringLiteral("MatchSymbol")), QStringLiteral("match")));
        rows.push_back(symbolRow(p.symbol(QStringLiteral("NoMatchSymbol")), QStringLiteral("no match")));
      }
      const int count = p.integer(QStringLiteral("Count"));
      for (int i = 0; i < count; ++i)
        rows.push_back(textRow(TLegendRowKind::Text, p.text(Properties::indexed(QStringLiteral("Displays"), i)),
                               p.textColour(Properties::indexed(QStringLiteral("Symbols"), i))));
      return;
    }
    case rendererBuffer:
    case rendererBoundary:
    case rendererDangles:
    case rendererIntersection:
    case rendererFLU:
      if (background) rows.push_back(themeRow(themeSymbol));
      // The display text is prefixed with a space; only FLU adds a further row, for a non-empty
      // TextField.
      rows.push_back(symbolRow(p.symbol(QStringLiteral("Symbol")), u' ' + p.text(QStringLiteral("Display"))));
      if (kind == rendererFLU && !p.text(QStringLiteral("TextField")).isEmpty())
        rows.push_back(textRow(TLegendRowKind::Text, p.text(QStringLiteral("TextField"))));
      return;
    case rendererSQLValueMap:
    case rendererSQLClassBreaks: {
      // The heading and the "(default)" label appear only when Count is positive; with no entries
      // the default symbol row has no text.
      const int count = p.integer(QStringLiteral("Count"));
      if (background) rows.push_back(themeRow(themeSymbol));
      if (count > 0) rows.push_back(textRow(TLegendRowKind::Heading, p.text(QStringLiteral("Display"))));
      if (p.flag(QStringLiteral("UseDefaultSymbol")))
        rows.push_back(symbolRow(p.symbol(QStringLiteral("DefaultSymbol")), count > 0 ? QStringLiteral("(default)") : QString()));
      for (int i = 0; i < count; ++i)
        rows.push_back(symbolRow(p.symbol(Properties::indexed(QStringLiteral("Symbols"), i)),
                                 p.text(Properties::indexed(QStringLiteral("Displays"), i))));
      return;
    }
    case rendererDissolve:
      if (background) rows.push_back(themeRow(themeSymbol));
      // The dissolve symbol row has no text; a label row follows only when LabelField is set,
      // showing Display in the TextSymbol's colour.
      rows.push_back(symbolRow(p.symbol(QStringLiteral("Symbol")), QString()));
      if (!p.text(QStringLiteral("LabelField")).isEmpty())
        rows.push_back(textRow(TLegendRowKind::Text, p.text(QStringLiteral("Display")), p.textColour(QStringLiteral("TextSymbol"))));
      return;
    default:
      return;
  }
}

// Size caps of legend swatches.
Symbol cappedForSwatch(const Symbol& symbol) {
  Symbol s = symbol;
  // Caps: 5 for lines and fills, 10 for markers, 12 for font markers and 15 for font markers with
  // a custom symbol; e.g. a size-20 square marker is drawn at 10.
  int cap = 5;
  if (s.symbolType() == cv::mc::symbolMarker)
    cap = s.style() == cv::mc::markerFont ? (s.customSymbol() ? 15 : 12) : 10;
  // The pattern fill's size is its pattern number, not a width.
  const bool patternFill = s.customSymbol() && s.customSymbol()->name() == QLatin1String(cv::sym::kWindowsFillName);
  if (s.size() > cap && !patternFill) s.setSize(cap);
  return s;
}

// The marker fills a centred square of 1.5 times the capped size, rounded and no wider than the
// swatch: size 10 gives 15 pixels, or 14 in a 14-pixel swatch. Square, triangle (apex at top
// centre) and ellipse get a 1-pixel black edge; the cross is two lines in the symbol colour.
void drawMarkerSwatch(QPainter& painter, const QRect& swatch, const Symbol& s) {
  const int side = std::min(int(std::lround(s.size() * 1.5)), swatch.width());
  QRectF square(0, 0, side, side);
  square.moveCenter(QRectF(swatch).center());
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(s.colour());
  switch (s.style()) {
    case cv::mc::markerSquare: painter.drawRect(square); break;
    case cv::mc::markerTriangle: {
      QPolygonF triangle;
      triangle << square.bottomLeft() << QPointF(square.center().x(), square.top()) << square.bottomRight();
      painter.drawPolygon(triangle);
      break;
    }
    case cv::mc::markerCross:
      painter.setPen(QPen(s.colour(), 1));
      painter.drawLine(QPointF(square.center().x(), square.top()), QPointF(square.center().x(), square.bottom()));
      painter.drawLine(QPointF(square.left(), square.center().y()), QPointF(square.right(), square.center().y()));
      break;
    case cv::mc::markerFont:
      // A font marker draws its character at the size scaled by 96/72, e.g. 12 becomes 16 pixels,
      // never below 1; a negative character index falls through to the ellipse.
      if (s.characterIndex() >= 0) {
        QFont font = s.font();
        font.setPixelSize(std::max(1, int(std::lround(s.size() * 96.0 / 72.0))));
        painter.setFont(font);
        painter.setPen(s.colour());
        painter.drawText(QRectF(swatch), Qt::AlignCenter, QString(QChar(char16_t(s.characterIndex()))));
        break;
      }
      [[fallthrough]];
    // Any style not handled above is drawn as an ellipse in the square.
    default: painter.drawEllipse(square); break;
  }
}

// A three-segment zigzag across the full width, swinging above and below the middle by half the
// height less 2, at most 10, so a 16-pixel swatch swings 6. Only solid lines take the symbol's
// size as pen width (at least 1); other styles are drawn 1 pixel wide.
void drawLineSwatch(QPainter& painter, const QRect& swatch, const Symbol& s) {
  const double middle = swatch.top() + swatch.height() / 2.0;
  const double amplitude = std::min(swatch.height() / 2.0 - 2, 10.0);
  const double left = swatch.left(), width = swatch.width();
  QPolygonF zigzag;
  zigzag << QPointF(left, middle - amplitude) << QPointF(left + width / 3, middle + amplitude)
         << QPointF(left + 2 * width / 3, middle - amplitude) << QPointF(left + width, middle + amplitude);
  const bool solid = s.style() == cv::mc::lineSolid;
  painter.setPen(QPen(s.colour(), solid ? std::max(1, s.size()) : 1, cv::mc::lineStylePen(s.style())));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(zigzag);
}

// The background colour goes down first so that a brush with gaps shows the map colour beneath it.
// On screen a sunken edge is added: grey on the top and left, white on the bottom and right.
void drawFillSwatch(QPainter& painter, const QRect& swatch, const Symbol& s, const QColor& background, bool forPrint) {
  painter.fillRect(swatch, background);
  painter.fillRect(swatch, cv::mc::fillStyleBrush(s.style(), s.colour()));
  if (!forPrint) {
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(swatch.topLeft(), swatch.topRight());
    painter.drawLine(swatch.topLeft(), swatch.bottomLeft());
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.drawLine(swatch.bottomLeft(), swatch.bottomRight());
    painter.drawLine(swatch.topRight(), swatch.bottomRight());
  }
  // An outline of width w is inset by w/2 so the whole stroke stays inside the swatch, e.g. width
  // 4 insets 2 on each side; on screen one more pixel clears the sunken edge.
  if (s.outline() && s.size() > 0) {
    const int w = s.size();
    QRectF outline = QRectF(swatch).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
    if (!forPrint) outline.adjust(1, 1, -1, -1);
    painter.setPen(QPen(s.outlineColour(), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outline);
  }
}

// Dereferences customSymbol(), so it must be set. Markers are drawn at the centre, lines as a
// horizontal through the middle, and every other type as a fill of the swatch clipped to it; the
// clip ends at the painter.restore() in DrawSymbolSwatch.
void drawCustomSwatch(QPainter& painter, const QRect& swatch, const Symbol& s) {
  const cv::mc::CustomSymbol& custom = *s.customSymbol();
  switch (s.symbolType()) {
    case cv::mc::symbolMarker: custom.drawMarker(painter, QRectF(swatch).center(), s, 1.0); break;
    case cv::mc::symbolLine: {
      const double y = swatch.top() + swatch.height() / 2.0;
      custom.drawLine(painter, QPolygonF{QPointF(swatch.left(), y), QPointF(swatch.right(), y)}, s, 1.0);
      break;
    }
    default: {
      QPainterPath area;
      area.addRect(QRectF(swatch));
      painter.setClipRect(swatch, Qt::IntersectClip);
      custom.drawFill(painter, area, s, 1.0);
      break;
    }
  }
}

// An 11 by 11 transparent, antialiased pixmap painted by the given function.
QPixmap paintedPicture(const std::function<void(QPainter&)>& paint) {
  QPixmap picture(11, 11);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  return picture;
}

}  // namespace

// For the built-in kinds a renderer that is not of the expected class, null included, gives no
// rows; chart, group and symbols renderers give none here. Every other kind goes to externalRows.
std::vector<TLegendRow> LegendRows(const cv::mc::Renderer* renderer, int kind, const Symbol& themeSymbol) {
  std::vector<TLegendRow> rows;
  switch (kind) {
    case rendererNone: rows.push_back(themeRow(themeSymbol)); break;
    case rendererClassBreaks:
      if (auto* r = dynamic_cast<const cv::mc::ClassBreaksRenderer*>(renderer)) classBreakRows(*r, rows);
      break;
    case rendererValueMap:
      if (auto* r = dynamic_cast<const cv::mc::ValueMapRenderer*>(renderer)) valueMapRows(*r, rows);
      break;
    case rendererDotDensity:
      if (auto* r = dynamic_cast<const cv::mc::DotDensityRenderer*>(renderer)) {
        // With a background the field name labels a theme-symbol swatch, otherwise it stands alone
        // as a heading; the dot value row follows either way.
        if (r->drawBackground())
          rows.push_back(symbolRow(themeSymbol, r->field()));
        else
          rows.push_back(textRow(TLegendRowKind::Heading, r->field()));
        rows.push_back(textRow(TLegendRowKind::DotValue, cv::formatFloat(QStringLiteral("0.00"), r->dotValue())));
      }
      break;
    case rendererLabel:
      if (auto* r = dynamic_cast<const cv::mc::LabelRenderer*>(renderer)) {
        if (r->drawBackground()) rows.push_back(themeRow(themeSymbol));
        rows.push_back(textRow(TLegendRowKind::Text, r->field(), r->symbol(0).colour()));
      }
      break;
    case rendererLabelPlacer:
      if (auto* r = dynamic_cast<const cv::mc::LabelPlacerRenderer*>(renderer)) {
        if (r->drawBackground()) rows.push_back(themeRow(themeSymbol));
        rows.push_back(textRow(TLegendRowKind::Text, r->valueField(), r->defaultSymbol().colour()));
      }
      break;
    case rendererChart:
    case rendererGroup:
    case rendererSymbols: break;
    default:
      externalRows(kind, Properties{dynamic_cast<const cv::mc::ExternalRenderer*>(renderer)}, themeSymbol, rows);
      break;
  }
  return rows;
}

int MeasureLegend(const cv::mc::Renderer* renderer, int kind, int rowHeight) {
  // Row contents do not change the height, so an empty symbol is passed; e.g. 3 rows of 18 pixels
  // measure 54.
  return int(LegendRows(renderer, kind, Symbol()).size()) * rowHeight;
}

void DrawSymbolSwatch(QPainter& painter, const QRect& swatch, const Symbol& symbol, const QColor& background,
                      bool forPrint) {
  // Draws a size-capped copy inside save/restore, so pen, brush, font and clip changes stay local.
  // A custom symbol takes precedence; otherwise the symbol type picks marker or line, and any
  // other type is drawn as a fill.
  const Symbol s = cappedForSwatch(symbol);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (cv::mc::drawingCustomSymbol(s))
    drawCustomSwatch(painter, swatch, s);
  else if (s.symbolType() == cv::mc::symbolMarker)
    drawMarkerSwatch(painter, swatch, s);
  else if (s.symbolType() == cv::mc::symbolLine)
    drawLineSwatch(painter, swatch, s);
  else
    drawFillSwatch(painter, swatch, s, background, forPrint);
  painter.restore();
}

void DrawLegendRows(QPainter& painter, const QRect& rect, const std::vector<TLegendRow>& rows, const TLegendTheme& theme,
                    int rowHeight, int& offset, bool forPrint) {
  const QColor defaultText = windowText();
  for (const TLegendRow& row : rows) {
    // E.g. with rect at 0,0, offset 0 and rowHeight 16, the first row's top is 16, its swatch
    // spans x 20..35 and its text starts at x 39.
    const int top = rect.top() + offset + rowHeight;
    const QRect swatch(rect.left() + 20, top, rowHeight, rowHeight);
    const QRect textArea(swatch.right() + 1 + 3, top, std::max(0, rect.right() - swatch.right() - 3), rowHeight);
    painter.save();
    const bool hasShape = theme.shape != shapeUnknown;
    switch (row.kind) {
      case TLegendRowKind::Symbol:
      case TLegendRowKind::Theme:
        // Symbol swatches need a theme shape and are shrunk by a pixel on each side.
        if (hasShape) DrawSymbolSwatch(painter, swatch.adjusted(1, 1, -1, -1), row.symbol, theme.background, forPrint);
        break;
      case TLegendRowKind::Text: {
        const QPixmap icon = TocPicture(QStringLiteral("TEXT"));
        painter.drawPixmap(swatch.center() - QPoint(icon.width() / 2, icon.height() / 2), icon);
        break;
      }
      case TLegendRowKind::DotValue: {
        const QPixmap icon = TocPicture(QStringLiteral("DOTDENSITY"));
        painter.drawPixmap(swatch.center() - QPoint(icon.width() / 2, icon.height() / 2), icon);
        break;
      }
      case TLegendRowKind::Heading: break;
    }
    // Headings, and symbol or theme rows of a theme without a shape, start their text at the
    // swatch's left edge, since nothing is drawn there; other rows write beside the swatch.
    const QRect textRect = row.kind == TLegendRowKind::Heading || (!hasShape && row.kind != TLegendRowKind::Text &&
                                                                    row.kind != TLegendRowKind::DotValue)
                               ? QRect(swatch.left(), top, rect.right() - swatch.left(), rowHeight)
                               : textArea;
    // Empty text draws nothing, but offset still advances, so a theme row keeps its space.
    if (!row.text.isEmpty()) {
      painter.setPen(row.colour.isValid() ? row.colour : defaultText);
      painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.text);
    }
    painter.restore();
    offset += rowHeight;
  }
}

void DrawLegend(QPainter& painter, const QRect& rect, const cv::mc::Renderer* renderer, int kind,
                const TLegendTheme& theme, int rowHeight, int& offset, bool forPrint) {
  // Theme rows are drawn with theme.symbol.
  DrawLegendRows(painter, rect, LegendRows(renderer, kind, theme.symbol), theme, rowHeight, offset, forPrint);
}

// Each known name paints a fresh picture on every call; names are matched exactly, case included.
QPixmap TocPicture(const QString& name) {
  if (name == QLatin1String("TOC_EDITABLE") || name == QLatin1String("TOC_EDITABLE_TOPOLOGY")) {
    // The topology variant adds a filled dot at the lower right.
    const bool topology = name.endsWith(QLatin1String("TOPOLOGY"));
    return paintedPicture([topology](QPainter& p) {
      p.setPen(QPen(QColor(120, 60, 0), 1.6));
      p.drawLine(QPointF(2, 9), QPointF(9, 2));  // a pencil
      p.setPen(QPen(QColor(230, 180, 40), 2.4));
      p.drawLine(QPointF(3.5, 7.5), QPointF(8, 3));
      if (topology) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(QRectF(6.5, 6.5, 4, 4));
      }
    });
  }
  if (name == QLatin1String("TOC_SNAPPING")) {
    return paintedPicture([](QPainter& p) {  // a magnet
      p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::FlatCap));
      QPainterPath u;
      u.moveTo(2.5, 1.5);
      u.lineTo(2.5, 6);
      u.arcTo(QRectF(2.5, 3.5, 6, 6), 180, 180);
      u.lineTo(8.5, 1.5);
      p.drawPath(u);
    });
  }
  if (name == QLatin1String("TOC_PROJECTED") || name == QLatin1String("TOC_UNKNOWN")) {
    const bool known = name == QLatin1String("TOC_PROJECTED");
    return paintedPicture([known](QPainter& p) {  // a globe, grey when the system is unknown
      const QColor ink = known ? QColor(0, 90, 170) : QColor(150, 150, 150);
      p.setPen(QPen(ink, 1));
      p.setBrush(known ? QColor(190, 220, 250) : QColor(230, 230, 230));
      p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(3, 0.5, 5, 10));
      p.drawLine(QPointF(0.5, 5.5), QPointF(10.5, 5.5));
    });
  }
  if (name == QLatin1String("TEXT")) {
    return paintedPicture([](QPainter& p) {
      QFont font(QStringLiteral("Liberation Serif"));
      font.setPixelSize(11);
      font.setBold(true);
      p.setFont(font);
      // TEXT and DOTDENSITY use the window-text colour, so they follow the running application's
      // palette.
      p.setPen(windowText());
      p.drawText(QRectF(0, 0, 11, 11), Qt::AlignCenter, QStringLiteral("A"));
    });
  }
  if (name == QLatin1String("IMAGE")) {
    return paintedPicture([](QPainter& p) {
      p.setPen(QPen(QColor(80, 80, 80), 1));
      p.setBrush(QColor(170, 210, 240));
      p.drawRect(QRectF(0.5, 1.5, 10, 8));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 150, 60));
      p.drawPolygon(QPolygonF{QPointF(1, 9.5), QPointF(4.5, 5), QPointF(7, 8), QPointF(8.5, 6.5), QPointF(10.5, 9.5)});
    });
  }
  if (name == QLatin1String("DOTDENSITY")) {
    return paintedPicture([](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(windowText());
      for (const QPointF& c : {QPointF(2.5, 2.5), QPointF(7.5, 3.5), QPointF(4.5, 6), QPointF(8.5, 8.5), QPointF(2, 9)})
        p.drawEllipse(c, 1.2, 1.2);
    });
  }
  return {};
}
