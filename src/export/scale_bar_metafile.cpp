/*
 * Draws the scale bar through a QPainter onto a placeable Windows metafile device, and finds the
 * scale bar file a print takes, the resource folder's own before the shipped one.
 */
#include "export/scale_bar_metafile.h"

#include <QPainter>

#include "common/paths.h"
#include "export/metafile_device.h"
#include "export/output_errors.h"

namespace {

constexpr int kSegments = 4;
constexpr int kSegmentWidth = 100;  // pixels at the metafile's resolution
constexpr int kBarHeight = 16;
constexpr int kTickHeight = 8;
constexpr int kMargin = 4;
constexpr double kDpi = 254;  // one pixel a tenth of a millimetre: the bar is 40 mm long

}  // namespace

bool WriteScaleBarMetafile(const QString& file, QString* error) {
  // 4 × 100 + 2 × 4 = 408 by 16 + 8 + 2 × 4 = 32 pixels: the ticks sit above the bar, with a
  // margin all round.
  const QSize size(kSegments * kSegmentWidth + 2 * kMargin, kBarHeight + kTickHeight + 2 * kMargin);
  TMetafileDevice device(file, size, kDpi, TMetafileDevice::Windows);
  QPainter painter;
  if (!painter.begin(&device)) {
    setError(error, QStringLiteral("The scale bar could not be drawn."));
    return false;
  }
  const QPen outline(Qt::black, 2);
  painter.setPen(outline);
  const int top = kMargin + kTickHeight;
  for (int i = 0; i < kSegments; ++i) {
    const int left = kMargin + i * kSegmentWidth;
    // Segments alternate from the left: black, white, black, white.
    painter.setBrush(i % 2 == 0 ? Qt::black : Qt::white);
    painter.drawRect(left, top, kSegmentWidth, kBarHeight);
  }
  // A tick above every segment's start and the bar's end.
  for (int i = 0; i <= kSegments; ++i) {
    const int x = kMargin + i * kSegmentWidth;
    painter.drawLine(x, kMargin, x, top);
  }
  // The device writes its file only when the painter ends, so Written tells the outcome only after
  // this.
  painter.end();
  if (!device.Written()) {
    setError(error, device.ErrorString());
    return false;
  }
  return true;
}

QString ScaleBarFile(const QString& resourceFolder) {
  const QString name = QStringLiteral("scale.wmf");
  // A blank or whitespace-only folder is skipped.
  if (!resourceFolder.trimmed().isEmpty()) {
    const QString own = cv::withTrailingSeparator(resourceFolder) + name;
    if (cv::fileExists(own)) return own;
  }
  const QString shipped = cv::programResourceDir() + name;
  return cv::fileExists(shipped) ? shipped : QString();
}
