/*
 * Draws the legend and title metafiles by painting with QPainter onto a TMetafileDevice, which
 * writes the file when the painter ends. LegendMetafileHeight computes the legend's height in
 * advance from the same row and spacing constants the drawing loop uses, so the two must change
 * together.
 */
#include "export/legend_metafile.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "component/colour.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/legend_painter.h"
#include "export/metafile_device.h"
#include "export/output_errors.h"

namespace {

constexpr int kLegendWidth = 200;
constexpr int kRowHeight = 18;
constexpr int kThemeSpacing = 24;  // the heading row and the space below a theme's rows

bool takesPart(const TLayer& theme) { return theme.Accessible && theme.PrintInLegend; }

// A theme that is not a map layer still takes a heading and spacing, but no rows.
int themeLegendHeight(const TLayer& theme) {
  if (!theme.IsMapLayer()) return 0;
  return int(ThemeLegendRows(theme).size()) * kRowHeight;
}

bool finish(QPainter& painter, const TMetafileDevice& device, QString* error) {
  // Ending the painter ends the device's engine, which is where the file is actually written;
  // Written then says whether that worked.
  painter.end();
  if (device.Written()) return true;
  if (error) *error = device.ErrorString();
  return false;
}

}  // namespace

int LegendMetafileHeight(const TLayerManager& manager) {
  // The 10 is 5 pixels above the first heading plus 5 below the last block. Example: map themes
  // with 3 and 2 rows give 10 + (54 + 24) + (36 + 24) = 148.
  int height = 10;
  for (const auto& theme : manager.Layers())
    if (takesPart(*theme)) height += themeLegendHeight(*theme) + kThemeSpacing;
  return height;
}

bool ExportLegendMetafile(const TLayerManager& manager, const QString& file, bool opaque, bool border, QString* error) {
  const int height = LegendMetafileHeight(manager);
  TMetafileDevice device(file, QSize(kLegendWidth, height), kScreenDpi);
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = device.ErrorString();
    return false;
  }
  QFont font(QStringLiteral("Courier New"));
  font.setPointSize(10);
  painter.setFont(font);
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(opaque ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
  if (opaque) painter.fillRect(QRect(0, 0, kLegendWidth, height), Qt::white);
  if (border) painter.drawRect(QRect(QPoint(0, 0), QPoint(kLegendWidth - 1, height - 1)));

  int y = 5;
  for (const auto& theme : manager.Layers()) {
    if (!takesPart(*theme)) continue;
    const int rows = themeLegendHeight(*theme);
    // Each block is the theme's rows plus 24 pixels, and its first 18 pixels hold the heading. y
    // then moves to the row just below the block, so blocks follow one another without gaps.
    const QRect block(0, y, kLegendWidth, rows + kThemeSpacing);
    painter.setPen(QPen(QColor(Qt::black), 0));
    painter.drawText(QRect(block.left() + 4, block.top(), block.width() - 4, kRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, theme->Name());
    if (theme->IsMapLayer()) {
      TLegendTheme legend;
      legend.symbol = theme->DefaultSymbol();
      legend.shape = theme->Shape;
      legend.name = theme->Name();
      legend.background = Qt::white;
      int offset = 0;
      DrawLegendRows(painter, block, ThemeLegendRows(*theme), legend, kRowHeight, offset, true);
    }
    y = block.bottom() + 1;
  }
  return finish(painter, device, error);
}

bool WriteTitleMetafile(const QString& file, const QString& fontName, int size, const QString& text, bool bold,
                        QString* error) {
  QFont font(fontName);
  // Points become pixels at kScreenDpi: 12 points at 96 dpi are 16 pixels.
  font.setPixelSize(std::max(1, int(std::lround(size * kScreenDpi / 72.0))));
  font.setBold(bold);
  const QFontMetrics metrics(font);
  // Both sides are at least 1, so an empty text still gives a size the device accepts.
  const QSize extent(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()));
  TMetafileDevice device(file, extent, kScreenDpi);
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = device.ErrorString();
    return false;
  }
  painter.setFont(font);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::black);
  // Putting the baseline at the ascent puts the top of the text at the picture's top edge.
  painter.drawText(QPointF(0, metrics.ascent()), text);
  return finish(painter, device, error);
}
