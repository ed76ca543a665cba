#include "text_symbol_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <vector>

namespace cv::mc {

namespace {

struct TextLayout {
  QFont font;
  QStringList lines;
  double width = 0;      // natural width of the widest line
  double lineHeight = 0;
  double ascent = 0;
  double descent = 0;
  QRectF box;            // in text coordinates: origin at the anchor, before rotation
  double stretch = 1;
};

TextLayout layoutText(const QString& text, const TextSymbol& symbol, const TextPlacement& placement) {
  TextLayout l;
  l.font = symbol.font();
  l.font.setPixelSize(std::max(1, int(std::lround(placement.pixelHeight))));
  const QFontMetricsF metrics(l.font);
  l.lines = text.split(QLatin1Char('\n'));
  for (const QString& line : l.lines) l.width = std::max(l.width, metrics.horizontalAdvance(line));
  l.lineHeight = metrics.height();
  l.ascent = metrics.ascent();
  l.descent = metrics.descent();
  if (placement.fittedWidth > 0 && l.width > 0) l.stretch = placement.fittedWidth / l.width;
  const double w = l.width * l.stretch;
  const double h = l.lineHeight * l.lines.size();
  double x = 0;
  switch (symbol.horizontalAlignment()) {
    case alignLeft: x = 0; break;
    case alignRight: x = -w; break;
    default: x = -w / 2; break;
  }
  double top = 0;  // top of the first line relative to the anchor
  switch (symbol.verticalAlignment()) {
    case alignTop: top = 0; break;
    case alignBottom: top = -h; break;
    case alignMiddle: top = -h / 2; break;
    default: top = -l.ascent; break;  // baseline of the first line on the anchor
  }
  l.box = QRectF(x, top, w, h);
  return l;
}

QTransform placementTransform(const TextSymbol& symbol, const TextPlacement& placement) {
  QTransform t;
  t.translate(placement.anchor.x(), placement.anchor.y());
  const double rotation = symbol.rotation() + placement.rotation;
  if (rotation != 0) t.rotate(-rotation);
  return t;
}

// The start of line i on its baseline, for a line lineWidth pixels wide as drawn.
QPointF lineStart(const TextLayout& l, const TextSymbol& symbol, int i, double lineWidth) {
  double x = l.box.left();
  if (symbol.horizontalAlignment() == alignRight) x = l.box.right() - lineWidth;
  else if (symbol.horizontalAlignment() != alignLeft) x = l.box.left() + (l.box.width() - lineWidth) / 2;
  return QPointF(x, l.box.top() + l.ascent + i * l.lineHeight);
}

}  // namespace

QPolygonF textArea(const QString& text, const TextSymbol& symbol, const TextPlacement& placement) {
  const TextLayout l = layoutText(text, symbol, placement);
  return placementTransform(symbol, placement).map(QPolygonF(l.box));
}

QPolygonF drawText(QPainter& painter, const QString& text, const TextSymbol& symbol, const TextPlacement& placement) {
  const TextLayout l = layoutText(text, symbol, placement);
  const QTransform t = placementTransform(symbol, placement);
  painter.save();
  painter.setTransform(t, true);
  const QFontMetricsF metrics(l.font);
  // Text that is not stretched is drawn from the painter's cached glyphs, far faster than from
  // outlines. A mask is then the text drawn in the mask colour a pixel or so around it, which
  // covers every gap only while the mask is that narrow: larger masked text is drawn from outlines.
  const double maskWidth = std::max(1.0, placement.pixelHeight / 12);
  if (l.stretch == 1 && (!placement.halo.isValid() || maskWidth <= 1.5)) {
    painter.setFont(l.font);
    std::vector<QPointF> starts;
    for (int i = 0; i < l.lines.size(); ++i) starts.push_back(lineStart(l, symbol, i, metrics.horizontalAdvance(l.lines[i])));
    if (placement.halo.isValid()) {
      painter.setPen(placement.halo);
      const double r = maskWidth;
      for (const QPointF offset : {QPointF(-r, -r), QPointF(0, -r), QPointF(r, -r), QPointF(-r, 0), QPointF(r, 0),
                                   QPointF(-r, r), QPointF(0, r), QPointF(r, r)})
        for (int i = 0; i < l.lines.size(); ++i) painter.drawText(starts[size_t(i)] + offset, l.lines[i]);
    }
    painter.setPen(symbol.colour());
    for (int i = 0; i < l.lines.size(); ++i) painter.drawText(starts[size_t(i)], l.lines[i]);
    painter.restore();
    return t.map(QPolygonF(l.box));
  }
  QPainterPath path;
  for (int i = 0; i < l.lines.size(); ++i) {
    const QPointF start = lineStart(l, symbol, i, metrics.horizontalAdvance(l.lines[i]) * l.stretch);
    path.addText(QPointF(start.x() / l.stretch, start.y()), l.font, l.lines[i]);
  }
  if (l.stretch != 1) path = QTransform::fromScale(l.stretch, 1).map(path);
  if (placement.halo.isValid()) {
    painter.setPen(QPen(placement.halo, 2 * maskWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(placement.halo);
    painter.drawPath(path);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(symbol.colour());
  painter.drawPath(path);
  painter.restore();
  return t.map(QPolygonF(l.box));
}

}  // namespace cv::mc
