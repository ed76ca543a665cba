/*
 * Shows a small box of field values for the feature under a resting mouse. MouseMoved starts a
 * repeating timer on the first move and only hides the tip on later moves while it runs. TimerTick
 * compares the latest mouse position with the remembered rest point: it queries when they match
 * and otherwise moves the rest point. Query takes its lines from TipLines, which finds the feature
 * by a spatial search on the tipped theme.
 */
#include "mapwindow/map_tips.h"

#include <QFontMetrics>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/relate_table.h"
#include "script/feature_lookup.h"

namespace {
constexpr int restInterval = 100;  // ms between the looks at whether the mouse rests
constexpr int searchPixels = 10;   // how near a point or line must be, in pixels

}  // namespace

// Only texts that parse as a number and contain a dot are reformatted, so "12" stays "12". For
// example "-0.00001" gives "-0.0000", then "-0.", then "-0", and the last step turns that into
// "0".
QString TMapTips::ShownText(const QString& text) {
  bool number = false;
  const double value = text.trimmed().toDouble(&number);
  if (!number || !text.contains(u'.')) return text;
  QString shown = QString::number(value, 'f', 4);
  while (shown.endsWith(u'0')) shown.chop(1);
  if (shown.endsWith(u'.')) shown.chop(1);
  return shown == QLatin1String("-0") ? QStringLiteral("0") : shown;
}

// Attach leaves the tipped theme and the enabled flag as they were.
void TMapTips::Attach(QWidget* mapWindow, TLayerManager* manager, QTextEdit* tipControl, QTimer* timer) {
  mapWindow_ = mapWindow;
  manager_ = manager;
  tip_ = tipControl;
  timer_ = timer;
  if (tip_) tip_->hide();
  Fields.clear();
}

void TMapTips::SetFields(TLayer* theme, const QStringList& fields) {
  layer_ = theme;
  Fields = fields;
}

void TMapTips::Reset() { layer_ = nullptr; }

void TMapTips::SetEnabled(bool on) {
  enabled_ = on;
  if (on) return;
  if (timer_) timer_->stop();
  if (tip_) tip_->hide();
}

// The position is recorded even when tips are off, so TimerTick always compares against the latest
// mouse point.
void TMapTips::MouseMoved(int x, int y) {
  MouseX = x;
  MouseY = y;
  if (!timer_ || !enabled_) return;
  if (timer_->isActive()) {
    if (tip_) tip_->hide();
    return;
  }
  RestX = x;
  RestY = y;
  timer_->start(restInterval);
}

// Because the timer repeats, a mouse that keeps moving re-arms the rest point on each tick until
// two ticks see the same point.
void TMapTips::TimerTick() {
  if (!timer_) return;
  if (Fields.isEmpty()) {
    timer_->stop();  // nothing to show
    return;
  }
  if (MouseX == RestX && MouseY == RestY) {
    timer_->stop();
    Query();
  } else {
    RestX = MouseX;
    RestY = MouseY;
  }
}

QStringList TMapTips::TipLines(int x, int y) const {
  QStringList lines;
  const cv::mc::MapView* view = manager_ ? manager_->Map() : nullptr;
  // The theme may have left the map since it became the tipped one.
  const bool onMap = manager_ && std::any_of(manager_->Layers().begin(), manager_->Layers().end(),
                                             [this](const auto& theme) { return theme.get() == layer_; });
  // The source stays null when the theme has left the map or has no map layer, and then no tip is
  // shown.
  const cv::mc::MapLayer* source = onMap && layer_->IsMapLayer() ? layer_->MapLayer() : nullptr;
  if (!view || !source) return lines;
  const std::optional<TLayerPoint> at =
      PointInLayer(*manager_, *layer_, view->toMapPoint(x, y), view->toMapDistance(searchPixels));
  if (!at) return lines;
  const cv::mc::Shape point = cv::mc::Shape::point(at->point.x, at->point.y);
  // Polygons are matched by containment and other shapes by distance, using the tolerance that
  // PointInLayer returns.
  const std::unique_ptr<cv::mc::RecordSet> records =
      layer_->Shape == shapePolygon ? source->searchShape(point, cv::mc::relationPointInPolygon)
                                    : source->searchByDistance(point, at->tolerance);
  if (!records || records->count() == 0) return lines;
  records->moveFirst();
  // The theme's own fields and related ones ("table.field"); a field without a value shows no line.
  for (const QString& field : Fields)
    if (const std::optional<QString> text = FeatureFieldText(*records, layer_->RelateList, field)) lines << ShownText(*text);
  return lines;
}

void TMapTips::Query() {
  if (!tip_) return;
  const QStringList lines = TipLines(MouseX, MouseY);
  if (lines.isEmpty()) {
    tip_->hide();
    return;
  }
  tip_->setPlainText(lines.join(u'\n'));
  const QFontMetrics metrics(mapWindow_ ? mapWindow_->font() : tip_->font());
  int width = 100;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // The box sits 20 pixels below the cursor and is at least 100 pixels wide. Its height is one
  // "Zy" line height per line plus 4.
  tip_->setGeometry(MouseX, MouseY + 20, width + 4, metrics.boundingRect(QStringLiteral("Zy")).height() * int(lines.size()) + 4);
  tip_->show();
  tip_->raise();
}
