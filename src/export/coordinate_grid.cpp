/*
 * Draws a map coordinate grid over a picture of width by height pixels showing the map rectangle.
 * Grid values are the multiples of the interval inside the rectangle, turned into pixel columns
 * and rows. They are drawn as lines, border ticks or crosses depending on the style, then labelled
 * along the borders in map units or degrees. The layer manager gives the coordinate systems for
 * degree labels and the sign flips for map-unit labels.
 */
#include "export/coordinate_grid.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>
#include <vector>

#include "component/colour.h"
#include "component/coordinate_system.h"
#include "document/layer_manager.h"
#include "export/coordinate_text.h"

namespace {

// More grid lines than any picture can show means an interval far too small for the map.
constexpr int kMaxGridValues = 100000;

// The multiples of interval from the first at or above low while below high.
std::vector<double> gridValues(double low, double high, int interval) {
  std::vector<double> values;
  if (!(high > low) || (high - low) / interval > kMaxGridValues) return values;
  // With low 1234, high 5000 and interval 1000, the values are 2000, 3000 and 4000; high itself is
  // left out.
  for (double v = std::ceil(low / interval) * interval; v < high; v += interval) values.push_back(v);
  return values;
}

QString mapUnitLabel(double value) {
  // The value is rounded to a whole number and formatted in the current locale, with a space on
  // each side.
  return u' ' + QLocale().toString(qlonglong(std::llround(value))) + u' ';
}

// Draws text turned by degrees (counter-clockwise) with the bottom of its cell at anchor.
void drawAnchoredText(QPainter& painter, QPointF anchor, double degrees, const QString& text) {
  const double descent = QFontMetricsF(painter.font(), painter.device()).descent();
  painter.save();
  painter.translate(anchor);
  // QPainter turns clockwise for positive angles, so the angle is negated to turn
  // counter-clockwise.
  painter.rotate(-degrees);
  // Drawing at minus the descent lifts the baseline, so the bottom of the descenders rests on the
  // anchor.
  painter.drawText(QPointF(0, -descent), text);
  painter.restore();
}

}  // namespace

void DrawCoordinateGrid(QPainter& painter, const cv::mc::Rect& rectangle, const TGridOptions& options,
                        double pixelsPerMillimetre, int labelFontSize, int width, int height,
                        const TLayerManager& manager) {
  const int i = options.interval;
  if (i < 1) return;
  const double xmin = std::min(rectangle.left, rectangle.right), xmax = std::max(rectangle.left, rectangle.right);
  const double ymin = std::min(rectangle.bottom, rectangle.top), ymax = std::max(rectangle.bottom, rectangle.top);
  const double rw = xmax - xmin, rh = ymax - ymin;
  const int W = width, H = height;
  // t is half the tick size in pixels: 4 pixels per millimetre and a 5 mm tick give 10.
  const int t = int(std::lround(pixelsPerMillimetre * options.tickSize * 0.5));

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(cv::mc::colourFromValue(options.colour), 0, Qt::SolidLine));
  QFont font(options.font);
  // Points become pixels at 96 per inch, so 12 points give 16 pixels, with at least 1.
  font.setPixelSize(std::max(1, int(std::lround(labelFontSize * 96.0 / 72.0))));
  font.setBold(options.bold);
  painter.setFont(font);

  std::vector<int> columns, rows;
  const std::vector<double> xs = rw > 0 ? gridValues(xmin, xmax, i) : std::vector<double>();
  const std::vector<double> ys = rh > 0 ? gridValues(ymin, ymax, i) : std::vector<double>();
  for (double x : xs) columns.push_back(int(std::lround((x - xmin) / rw * W)));
  // Rows are measured from the bottom because map y grows upward: a y at ymin falls on row H.
  for (double y : ys) rows.push_back(H - int(std::lround((y - ymin) / rh * H)));

  auto line = [&](int x1, int y1, int x2, int y2) { painter.drawLine(x1, y1, x2, y2); };
  // Style 0 draws full lines. Style 1 draws ticks of length t in from each border. Styles 2 and 3
  // draw border ticks of half that plus a cross at each inner intersection, and style 3 adds a
  // circle of radius u. Any other style draws no lines.
  if (options.style == 0) {
    for (int px : columns) line(px, H, px, 0);
    for (int py : rows) line(0, py, W, py);
  } else if (options.style == 1) {
    for (int px : columns) {
      line(px, H, px, H - t);
      line(px, 0, px, t);
    }
    for (int py : rows) {
      line(W, py, W - t, py);
      line(0, py, t, py);
    }
  } else if (options.style == 2 || options.style == 3) {
    const int u = t / 2;
    for (int px : columns) {
      line(px, 0, px, u);
      line(px, H, px, H - u);
    }
    for (int py : rows) {
      line(0, py, u, py);
      line(W, py, W - u, py);
    }
    for (int px : columns)
      for (int py : rows) {
        if (px < 2 * t || px > W - 2 * t || py < 2 * t || py > H - 2 * t) continue;
        line(px - t, py, px + t, py);
        line(px, py - t, px, py + t);
        if (options.style == 3) painter.drawEllipse(QRect(QPoint(px - u, py - u), QPoint(px + u, py + u)));
      }
  }

  // Placement 0 labels the bottom and left borders, and 1 also the top and right; any other
  // placement draws no labels.
  if (options.placement != 0 && options.placement != 1) return;
  painter.setPen(cv::mc::colourFromValue(options.labelColour));
  // Degree labels come from the point converted into the display coordinate system.
  std::unique_ptr<cv::mc::CoordinateTransform> toDisplay;
  // Without both coordinate systems, the degree labels are made from the untransformed map
  // coordinates.
  if (options.labelKind == 1 && manager.MapCoordinateSystem && manager.DisplayCoordinateSystem)
    toDisplay = manager.MapCoordinateSystem->transformTo(*manager.DisplayCoordinateSystem);
  auto displayed = [&](double x, double y) {
    double xy[2] = {x, y};
    if (toDisplay) toDisplay->transform(xy, 1);
    return std::pair(xy[0], xy[1]);
  };
  auto xLabel = [&](double x, double y) {
    if (options.labelKind == 1) return u' ' + LongitudeText(displayed(x, y).first) + u' ';
    return mapUnitLabel(manager.NegateX ? -x : x);
  };
  auto yLabel = [&](double y) {
    if (options.labelKind == 1) return u' ' + LatitudeText(displayed(xmin, y).second) + u' ';
    return mapUnitLabel(manager.NegateY ? -y : y);
  };
  const QFontMetricsF metrics(painter.font(), painter.device());
  for (size_t k = 0; k < xs.size(); ++k) {
    drawAnchoredText(painter, QPointF(columns[k], H), 90, xLabel(xs[k], ymin));
    if (options.placement == 1) drawAnchoredText(painter, QPointF(columns[k], 0), 270, xLabel(xs[k], ymax));
  }
  for (size_t k = 0; k < ys.size(); ++k) {
    const QString text = yLabel(ys[k]);
    drawAnchoredText(painter, QPointF(0, rows[k]), 0, text);
    // The right-border label is shifted left by its own width, so it ends at the right edge.
    if (options.placement == 1) drawAnchoredText(painter, QPointF(W - metrics.horizontalAdvance(text), rows[k]), 0, text);
  }
}
