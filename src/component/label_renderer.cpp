/*
 * Draws each feature's label text with a text symbol picked per feature, optionally after drawing
 * the layer's features underneath. draw asks forEachDeviceFeature once for the label field plus
 * each optional field, every name listed once. For each feature it then works out the symbol,
 * height, rotation, offset and fitting from those values and passes a TextPlacement to drawText.
 */
#include "label_renderer.h"

#include <QSet>
#include <cmath>

#include "draw_context.h"
#include "draw_features.h"
#include "renderer_fields.h"
#include "text_symbol_painter.h"
#include "value_map_renderer.h"

namespace cv::mc {

// Brings the angle into (-180, 180], then folds it into (-90, 90] by adding or removing 180: 530
// gives 170 and then -10; -100 gives 80.
double uprightDirection(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  if (d > 90) d -= 180;
  else if (d <= -90) d += 180;
  return d;
}

// Starting with one symbol keeps symbols_[0] present for draw's default index.
LabelRenderer::LabelRenderer() : symbols_(1) {}

// Counts below 1 become 1, so symbol 0 survives.
void LabelRenderer::setSymbolCount(int count) { symbols_.resize(size_t(std::max(1, count))); }

TextSymbol LabelRenderer::symbol(int index) const {
  return index >= 0 && index < symbolCount() ? symbols_[size_t(index)] : TextSymbol();
}

void LabelRenderer::setSymbol(int index, const TextSymbol& symbol) {
  if (index >= 0 && index < symbolCount()) symbols_[size_t(index)] = symbol;
}

namespace {

// Null is false. Otherwise true for "true" or "yes" in any case, exactly "T", or text reading as a
// nonzero number ("2.5"); "F", "no" and "0" are false.
bool truthy(const QVariant& v) {
  if (v.isNull()) return false;
  const QString t = v.toString().trimmed();
  return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("T") ||
         t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || (v.toDouble() != 0);
}

}  // namespace

bool LabelRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  if (lacksField(layer, field_)) return drawLayerWithSymbol(context, layer);
  if (drawBackground_ && !drawLayerWithSymbol(context, layer)) return false;
  // An empty label field still draws the background but writes no text.
  if (field_.isEmpty()) return true;

  // Wanted fields, each asked once; -1 marks an unused optional field.
  QStringList fields{field_};
  // Position of a field in the list the reader fills: it is appended on first use, and a field
  // named twice shares one slot. Slot 0 is always the label field.
  auto slot = [&fields](const QString& name) -> int {
    if (name.isEmpty()) return -1;
    const int at = int(fields.indexOf(name));
    if (at >= 0) return at;
    fields << name;
    return int(fields.size()) - 1;
  };
  const int symbolSlot = slot(symbolField_), fittedSlot = slot(fittedField_), heightSlot = slot(heightField_),
            rotationSlot = slot(rotationField_), xSlot = slot(xOffsetField_), ySlot = slot(yOffsetField_);

  // Texts already written during this draw, so duplicates are dropped per drawing of the layer.
  QSet<QString> drawn;
  QPainter& p = context.painter();
  const double pixelSize = context.transform().pixelSize();
  const double mapRotation = context.transform().rotation();
  return forEachDeviceFeature(context, layer, fields, [&](const DeviceFeature& f, const QVariantList& values) {
    const QString text = values.isEmpty() ? QString() : valueText(values[0]);
    if (text.trimmed().isEmpty()) return;
    if (!allowDuplicates_) {
      if (drawn.contains(text)) return;
      drawn.insert(text);
    }
    // An unused slot (-1) yields a null QVariant.
    auto value = [&values](int at) { return at >= 0 && at < values.size() ? values[at] : QVariant(); };
    int symbolIndex = 0;
    if (symbolSlot >= 0) {
      bool ok = false;
      const int i = value(symbolSlot).toInt(&ok);
      // A value that is not an integer, or is out of range (3 with two symbols), leaves symbol 0.
      if (ok && i >= 0 && i < symbolCount()) symbolIndex = i;
    }
    const TextSymbol& symbol = symbols_[size_t(symbolIndex)];

    double direction = 0;
    TextPlacement placement;
    placement.anchor = f.anchor(&direction);
    double height = symbol.height();
    if (heightSlot >= 0) {
      bool ok = false;
      const double h = value(heightSlot).toDouble(&ok);
      if (ok && h > 0) height = h;
    }
    placement.pixelHeight = context.map->textPixelHeight(height, symbol.font().pointSizeF());
    // Line labels are folded upright unless splineText is on and flipText off.
    if (f.type == shapeLine) placement.rotation = flipText_ || !splineText_ ? uprightDirection(direction) : direction;
    else placement.rotation = 0;
    if (rotationSlot >= 0) {
      bool ok = false;
      const double r = value(rotationSlot).toDouble(&ok);
      // A readable rotation value replaces the line direction and adds the map's rotation.
      if (ok) placement.rotation = r + mapRotation;
    }
    if (xSlot >= 0 || ySlot >= 0) {
      const double dx = value(xSlot).toDouble(), dy = value(ySlot).toDouble();
      const QPointF origin = context.transform().toDevice(0, 0);
      // Offsets are in map units: subtracting the device image of (0, 0) keeps scale and rotation
      // but drops translation. A missing offset counts as 0.
      placement.anchor += context.transform().toDevice(dx, dy) - origin;
    }
    const bool fitted = fittedSlot >= 0 ? truthy(value(fittedSlot)) : symbol.fitted();
    if (fitted && pixelSize > 0) {
      const QRectF b = f.bounds();
      // Only lines and areas get a fitted width, 90% of the longer side of their bounds.
      if (f.type == shapeLine || f.type == shapePolygon) placement.fittedWidth = std::max(b.width(), b.height()) * 0.9;
    }
    drawText(p, text, symbol, placement);
  });
}

}  // namespace cv::mc
