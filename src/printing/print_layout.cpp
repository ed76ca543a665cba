#include "printing/print_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Width, height and margin of the ISO sizes in portrait, by paper code.
constexpr TPaperSize kStandardSizes[] = {
    {0.21, 0.297, 0.015},   // a4
    {0.297, 0.42, 0.02},    // a3
    {0.42, 0.594, 0.02},    // a2
    {0.594, 0.841, 0.025},  // a1
    {0.841, 1.189, 0.025},  // a0
};

// The number of pages of printable length page (paper) that cover length (map units) at scale when
// neighbours share overlap: the smallest count n with n pages minus the n - 1 overlaps covering it.
// 0 when no count up to the page limit does.
int pagesCovering(double length, double scale, double page, double overlap) {
  // A length that fills its pages exactly, but for rounding, needs no further page.
  auto pages = [](double exact) { return std::max(1.0, std::ceil(exact - 1e-9)); };
  double count = pages(length / scale / page);
  for (int pass = 0; pass < 1000 && count <= kMaxMapBookPages; ++pass) {
    const double next = pages((length + scale * overlap * (count - 1)) / scale / page);
    if (next == count) return int(count);
    count = next;
  }
  return 0;
}

// Paper lengths closer than this (a thousandth of a millimetre) are equal.
constexpr double kPaperTolerance = 1e-6;

}  // namespace

int PaperCodeFromText(const QString& text) {
  const QString lower = text.trimmed().toLower();
  for (int code = paperA4; code <= paperA0; ++code)
    if (lower == QStringLiteral("a%1").arg(4 - code)) return code;
  return paperFeature;
}

int OrientationFromText(const QString& text) {
  return text.trimmed().toLower() == QLatin1String("landscape") ? 1 : 0;
}

bool StandardPaperSize(int code, int orientation, TPaperSize& size) {
  if (code < paperA4 || code > paperA0) return false;
  size = kStandardSizes[code];
  if (orientation == 1) std::swap(size.width, size.height);
  return true;
}

cv::mc::Rect TPrintLayout::PageExtent(int column, int row) const {
  cv::mc::Rect page;
  page.left = grid.left + (column - 1) * scale * mapWidth - (column - 1) * scale * overlap;
  page.right = page.left + scale * mapWidth;
  page.top = grid.top - (row - 1) * scale * mapHeight + (row - 1) * scale * overlap;
  page.bottom = page.top - scale * mapHeight;
  return page;
}

TPrintLayout ComputePrintLayout(const TPrintLayoutRequest& request) {
  TPrintLayout layout;
  const double s = request.scale * request.unitsPerMetre;
  if (!(s > 0) || !std::isfinite(s)) return layout;
  layout.scale = s;
  layout.overlap = request.overlap;
  cv::mc::Rect grown = cv::mc::Rect::fromPoints(request.area.left, request.area.bottom, request.area.right,
                                                request.area.top);
  grown.left -= s * request.buffer;
  grown.right += s * request.buffer;
  grown.bottom -= s * request.buffer;
  grown.top += s * request.buffer;
  layout.grown = grown;
  const double w = grown.width(), h = grown.height();

  if (request.paper == paperFeature) {
    layout.grid = grown;
    layout.mapWidth = w / s;
    layout.mapHeight = h / s;
    layout.valid = layout.mapWidth > 0 && layout.mapHeight > 0;
    layout.fits = true;
    layout.shareUsed = 100;
    return layout;
  }

  const double pw = request.page.width - 2 * request.page.margin;
  double ph = request.page.height - 2 * request.page.margin;
  if (!(pw > 0) || !(ph > 0)) return layout;
  if (request.mapBook) {
    layout.columns = pagesCovering(w, s, pw, request.overlap);
    layout.rows = request.singleRow ? 1 : pagesCovering(h, s, ph, request.overlap);
    if (request.singleRow) ph = h / s;
    if (layout.columns < 1 || layout.rows < 1 || double(layout.columns) * layout.rows > kMaxMapBookPages ||
        !(ph > 0))
      return layout;
  }
  const double gridWidth = s * (pw * layout.columns - request.overlap * (layout.columns - 1));
  const double gridHeight = s * (ph * layout.rows - request.overlap * (layout.rows - 1));
  const cv::mc::Point centre = request.area.center();
  layout.grid = cv::mc::Rect::fromPoints(centre.x - gridWidth / 2, centre.y - gridHeight / 2,
                                         centre.x + gridWidth / 2, centre.y + gridHeight / 2);
  layout.mapWidth = pw;
  layout.mapHeight = ph;
  layout.fits = request.mapBook || (request.area.width() == 0 && request.area.height() == 0) ||
                (w / s <= pw + kPaperTolerance && h / s <= ph + kPaperTolerance);
  layout.shareUsed = std::max(w / gridWidth, h / gridHeight) * 100;
  layout.valid = true;
  return layout;
}
