/*
 * Draws a layer by classing a numeric field. The break values and one symbol per class are kept in
 * step: once there is a break, there is one more symbol than breaks. For each feature, draw reads
 * the field, classOf picks a class, and the painter built from that class's symbol draws the
 * feature. The ramp methods spread colours or sizes across the symbols.
 */
#include "class_breaks_renderer.h"

#include <algorithm>
#include <cmath>

#include "colour.h"
#include "draw_context.h"
#include "draw_features.h"
#include "renderer_fields.h"
#include "symbol_painter.h"

namespace cv::mc {

Symbol ClassBreaksRenderer::newSymbol() const {
  Symbol s{SymbolType(symbolType_)};
  // Line and fill symbols start at size 1, while markers keep Symbol's own default size.
  if (symbolType_ != symbolMarker) s.setSize(1);
  return s;
}

void ClassBreaksRenderer::setSymbolType(int type) {
  // Types outside the marker-to-fill range are ignored.
  if (type < symbolMarker || type > symbolFill) return;
  symbolType_ = type;
  for (Symbol& s : symbols_) s.setSymbolType(type);
}

void ClassBreaksRenderer::setBreakCount(int count) {
  count = std::max(0, count);
  breaks_.resize(size_t(count), 0.0);
  // With no breaks there are no symbols at all, not a single class, so draw then draws nothing. A
  // count of 3 gives 4 symbols.
  const size_t symbols = count == 0 ? 0 : size_t(count) + 1;
  while (symbols_.size() < symbols) symbols_.push_back(newSymbol());
  symbols_.resize(symbols);
}

double ClassBreaksRenderer::breakValue(int index) const {
  return index >= 0 && index < breakCount() ? breaks_[size_t(index)] : 0.0;
}

void ClassBreaksRenderer::setBreakValue(int index, double value) {
  if (index >= 0 && index < breakCount()) breaks_[size_t(index)] = value;
}

Symbol ClassBreaksRenderer::symbol(int index) const {
  // An index out of range gives a fresh symbol of the current type instead of failing.
  return index >= 0 && index < symbolCount() ? symbols_[size_t(index)] : newSymbol();
}

void ClassBreaksRenderer::setSymbol(int index, const Symbol& symbol) {
  if (index >= 0 && index < symbolCount()) symbols_[size_t(index)] = symbol;
}

int ClassBreaksRenderer::classOf(double value) const {
  // The first break at or above the value decides the class. With breaks 10 and 20: 10 gives class
  // 0, 15 gives class 1 and 25 gives class 2.
  for (int i = 0; i < breakCount(); ++i)
    if (value <= breaks_[size_t(i)]) return i;
  return breakCount();
}

void ClassBreaksRenderer::rampColours(const QColor& from, const QColor& to) {
  const int n = symbolCount();
  // t is i / (n - 1), so four symbols get 0, 1/3, 2/3 and 1. A single symbol gets the from colour.
  for (int i = 0; i < n; ++i) symbols_[size_t(i)].setColour(interpolateColour(from, to, n > 1 ? double(i) / (n - 1) : 0.0));
}

void ClassBreaksRenderer::rampSizes(int from, int to) {
  const int n = symbolCount();
  for (int i = 0; i < n; ++i)
    symbols_[size_t(i)].setSize(int(std::lround(from + (to - from) * (n > 1 ? double(i) / (n - 1) : 0.0))));
}

bool ClassBreaksRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  // A layer without the field falls back to drawLayerWithSymbol.
  if (lacksField(layer, field_)) return drawLayerWithSymbol(context, layer);
  if (symbols_.empty() || field_.isEmpty()) return true;
  std::vector<SymbolPainter> painters;
  painters.reserve(symbols_.size());
  for (const Symbol& s : symbols_) painters.emplace_back(s, context.map->symbolScale);
  QPainter& p = context.painter();
  return forEachDeviceFeature(context, layer, {field_}, [&](const DeviceFeature& f, const QVariantList& values) {
    if (values.isEmpty() || values[0].isNull()) return;
    bool ok = false;
    const double v = values[0].toDouble(&ok);
    if (!ok || !std::isfinite(v)) return;
    // classOf returns at most breakCount(), and symbols is not empty here, so there are
    // breakCount() + 1 painters and the index stays in range.
    painters[size_t(classOf(v))].drawFeature(p, f);
  });
}

}  // namespace cv::mc
