/*
 * Holds a map's drawing objects as owned pointers in drawing order and paints them: shapes with
 * their own symbol, and text after it has been measured on its font. Index-based calls ignore
 * indices out of range, and Marker returns null for them. FindNearest compares a point with each
 * object's OutlineShape. For output at another resolution, SaveSizes, ScaleSizes and RestoreSizes
 * must run in that order, because RestoreSizes only puts back what SaveSizes last recorded. The
 * point and line templates are rebuilt from numbered presets that keep their current colour.
 */
#include "editing/marker_list.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "component/custom_symbol.h"
#include "component/draw_transform.h"
#include "component/geometry.h"
#include "component/text_symbol_painter.h"
#include "component/tracking_layer.h"
#include "symbology/custom_symbols.h"

using cv::mc::Point;
using cv::mc::Shape;
using cv::mc::Symbol;

namespace {

// Under the default rounding mode nearbyint sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int roundEven(double value) { return int(std::nearbyint(value)); }

Symbol lineTemplate(int size, const QColor& colour, bool arrows) {
  Symbol symbol(cv::mc::symbolLine);
  symbol.setStyle(cv::mc::lineSolid);
  symbol.setSize(size);
  symbol.setColour(colour);
  // The arrows come from a library custom symbol attached to the plain solid line.
  if (arrows) symbol.setCustomSymbol(cv::sym::CreateLibrarySymbol(QStringLiteral("MSSymbol.LS_Arrows")));
  return symbol;
}

// The text lines of an object measured on the font, in map units at the transform's scale.
void layOut(TMarker& marker, double pixelSize) {
  const QFontMetricsF metrics(marker.TextSymbol.font());
  double widest = 0;
  for (const QString& line : marker.Lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  // A pixel length becomes the map distance of that many whole pixels.
  const double lineHeight = std::round(metrics.boundingRect(QStringLiteral("Zg")).height()) * pixelSize;
  marker.TextWidth = std::round(widest) * pixelSize;
  marker.TextHeight = marker.Lines.size() * lineHeight;
  marker.TextSymbol.setHeight(0.65 * lineHeight);
  // Draw skips measuring while this stays false, so the sizes stay those of this pixel size until
  // something sets the flag again.
  marker.LayoutDirty = false;
}

void drawTextLine(QPainter& painter, const QString& text, const cv::mc::TextSymbol& symbol, const Point& at,
                  double rotation, const cv::mc::ViewTransform& transform) {
  cv::mc::TextPlacement placement;
  placement.anchor = transform.toDevice(at);
  // The map-unit height is turned back into pixels for the painter.
  placement.pixelHeight = symbol.height() / transform.pixelSize();
  placement.rotation = rotation;
  cv::mc::drawText(painter, text, symbol, placement);
}

void drawText(QPainter& painter, const TMarker& marker, const cv::mc::ViewTransform& transform, double symbolScale) {
  if (marker.Lines.isEmpty() || marker.Shape.isNull()) return;
  const double L = marker.TextHeight / marker.Lines.size();
  if (marker.Kind == markerPoint) {
    const Point anchor{marker.Shape.x(), marker.Shape.y()};
    // The block fill is drawn before the lines so that the text lies on top of it.
    if (marker.IsBlock)
      cv::mc::drawShapeWithSymbol(painter, Shape::rectangle(marker.BlockRectangle(anchor.x, anchor.y)), marker.Symbol,
                                  transform, symbolScale);
    // Each further line sits L * BufferFactor lower: with L = 10, line i is drawn at y - 11.5 i.
    for (int i = 0; i < marker.Lines.size(); ++i)
      drawTextLine(painter, marker.Lines[i], marker.TextSymbol, {anchor.x, anchor.y - i * L * marker.BufferFactor}, 0,
                   transform);
  } else if (marker.Kind == markerLine && !marker.Shape.parts().empty() && marker.Shape.parts()[0].size() >= 2) {
    const auto& line = marker.Shape.parts()[0];
    const double dx = line[1].x - line[0].x, dy = line[1].y - line[0].y, length = std::hypot(dx, dy);
    // acos gives an angle from 0 to pi, and a negative dy mirrors it into pi to 2 pi: a segment
    // pointing (0,-1) gives pi/2, then 3 pi/2, which is 270 degrees.
    double a = length > 0 ? std::acos(std::clamp(dx / length, -1.0, 1.0)) : 0;
    if (dy < 0) a = 2 * std::numbers::pi - a;
    // Along the middle of the line, each further line shifted to the right of its direction.
    const cv::mc::Rect box = marker.Shape.extent();
    for (int i = 0; i < marker.Lines.size(); ++i) {
      // The offset (sin a, -cos a) turns the direction a quarter turn clockwise: for an eastward
      // segment (a = 0), line i moves down by i * L.
      const Point at{box.center().x + i * L * std::sin(a), box.center().y - i * L * std::cos(a)};
      drawTextLine(painter, marker.Lines[i], marker.TextSymbol, at, a * 180 / std::numbers::pi, transform);
    }
  }
}

}  // namespace

// The default line template is 4 wide, black and arrowed; the point template is a yellow circle of
// size 6.
TMarkerList::TMarkerList()
    : LineSymbol(lineTemplate(4, QColor(0, 0, 0), true)), PointSymbol(cv::mc::symbolMarker) {
  PointSymbol.setStyle(cv::mc::markerCircle);
  PointSymbol.setSize(6);
  PointSymbol.setColour(QColor(255, 255, 0));  // 65535
}

TMarker* TMarkerList::Marker(int index) const {
  return index >= 0 && index < Count() ? markers_[size_t(index)].get() : nullptr;
}

TMarker* TMarkerList::Add(std::unique_ptr<TMarker> marker) {
  markers_.push_back(std::move(marker));
  return markers_.back().get();
}

void TMarkerList::Delete(int index) {
  if (index >= 0 && index < Count()) markers_.erase(markers_.begin() + index);
}

void TMarkerList::DeleteGroup(const QString& name) {
  std::erase_if(markers_, [&](const auto& marker) { return marker->Group == name; });
}

void TMarkerList::BringToFront(int index) {
  if (index < 0 || index >= Count()) return;
  // Only the owning pointer moves, so the object keeps its address and pointers to it held
  // elsewhere stay valid.
  auto marker = std::move(markers_[size_t(index)]);
  markers_.erase(markers_.begin() + index);
  markers_.push_back(std::move(marker));
}

TMarker* TMarkerList::FindNearest(const Point& point, bool textOnly, int* index) const {
  const Shape at = Shape::point(point.x, point.y);
  double best = std::numeric_limits<double>::infinity();
  int found = -1;
  for (int i = 0; i < Count(); ++i) {
    const TMarker& marker = *markers_[size_t(i)];
    if (textOnly && !marker.IsText) continue;
    const double d = cv::mc::geometry::distance(at, marker.OutlineShape());
    // Negative distances are ignored, and the strict comparison keeps the first of equally near
    // objects.
    if (d >= 0 && d < best) {
      best = d;
      found = i;
    }
  }
  if (index) *index = found;
  return Marker(found);
}

void TMarkerList::SetPointStyle(int preset) {
  // Presets 1 and 2 are plain circles (1 of size 4, the others 8); presets 3 to 5 attach the
  // library symbol named at their index.
  static const char* const custom[] = {nullptr, nullptr, "MSSymbol.MS_Cross", "MSSymbol.MS_Tick", "MSSymbol.MS_Creche"};
  if (preset < 1 || preset > 5) return;
  Symbol symbol(cv::mc::symbolMarker);
  symbol.setColour(PointSymbol.colour());
  symbol.setStyle(cv::mc::markerCircle);
  symbol.setSize(preset == 1 ? 4 : 8);
  if (custom[preset - 1]) symbol.setCustomSymbol(cv::sym::CreateLibrarySymbol(QLatin1String(custom[preset - 1])));
  PointSymbol = symbol;
}

void TMarkerList::SetLineStyle(int preset) {
  // Indexed by preset - 1: preset 3 gives width 2, and presets 3 to 5 carry arrows.
  static const int sizes[] = {1, 4, 2, 6, 12};
  if (preset < 1 || preset > 5) return;
  LineSymbol = lineTemplate(sizes[preset - 1], LineSymbol.colour(), preset >= 3);
}

void TMarkerList::SaveSizes() {
  for (const auto& marker : markers_) {
    marker->SavedSymbolSize = marker->Symbol.size();
    marker->SavedTextHeight = marker->TextSymbol.height();
    marker->SavedFontSize = marker->TextSymbol.font().pointSizeF();
  }
}

void TMarkerList::ScaleSizes(double symbolFactor, double lineFactor, double markerFactor) {
  for (const auto& marker : markers_) {
    Symbol& s = marker->Symbol;
    const int size = s.size();
    if (s.symbolType() == cv::mc::symbolLine) {
      // Lines of width 1 keep it; width 4 with lineFactor 2.5 becomes 10.
      if (size > 1) s.setSize(roundEven(size * lineFactor));
    } else if (s.symbolType() == cv::mc::symbolFill) {
      // Fills using the library fill named by kWindowsFillName keep their size, as do fills of
      // size 1.
      const bool windowsFill = s.customSymbol() && s.customSymbol()->name() == QLatin1String(cv::sym::kWindowsFillName);
      if (size > 1 && !windowsFill) s.setSize(roundEven(size * lineFactor));
    } else if (s.style() == cv::mc::markerFont) {
      // Font markers grow by twice the factor: size 10 with markerFactor 1.5 becomes 30.
      s.setSize(roundEven(markerFactor * size * 2));
    } else {
      s.setSize(roundEven(size * markerFactor));
    }
    // Rounding can reach 0, so the size is raised back to 1.
    if (s.size() == 0) s.setSize(1);

    cv::mc::TextSymbol& t = marker->TextSymbol;
    // Text with a fixed map height keeps its font; only text sized by points is scaled, and its
    // symbol has already been handled above.
    if (t.height() > 0) continue;
    QFont font = t.font();
    const double before = font.pointSizeF();
    int points = roundEven(symbolFactor * before);
    // Fonts of 1 point or more become at least 2 and even: 9 × 1.5 = 13.5 gives 14, 7 × 1.5 = 10.5
    // gives 10, and 5 × 1.4 = 7 gives 8.
    if (before >= 1) {
      points = std::max(points, 2);
      if (points % 2 != 0) ++points;
    }
    font.setPointSizeF(std::max(points, 1));
    t.setFont(font);
  }
}

void TMarkerList::RestoreSizes() {
  for (const auto& marker : markers_) {
    marker->Symbol.setSize(roundEven(marker->SavedSymbolSize));
    marker->TextSymbol.setHeight(marker->SavedTextHeight);
    QFont font = marker->TextSymbol.font();
    // A saved font size below 1 point is not put back, and the font keeps its present size.
    if (marker->SavedFontSize >= 1) font.setPointSizeF(roundEven(marker->SavedFontSize));
    marker->TextSymbol.setFont(font);
  }
}

void TMarkerList::Draw(QPainter& painter, const cv::mc::ViewTransform& transform, double symbolScale) {
  if (!ShowObjects) return;
  for (const auto& marker : markers_) {
    // Saving and restoring around each object stops one symbol's painter settings from reaching
    // the next object.
    painter.save();
    if (!marker->IsText) {
      cv::mc::drawShapeWithSymbol(painter, marker->Shape, marker->Symbol, transform, symbolScale);
    } else {
      // The text is measured at this transform's pixel size, and that result stays until the
      // layout is marked dirty again.
      if (marker->LayoutDirty) layOut(*marker, transform.pixelSize());
      drawText(painter, *marker, transform, symbolScale);
    }
    painter.restore();
  }
}
