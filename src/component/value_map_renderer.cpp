/*
 * Draws features with a symbol chosen by comparing each feature's field value, as text, against a
 * list of values. valueText gives the text form. The parallel vectors values_ and symbols_ are
 * kept the same length by setValueCount. draw builds one painter per value and a hash from value
 * text to index, then draws each feature with its value's painter, or with the default symbol when
 * useDefault_ is on.
 */
#include "value_map_renderer.h"

#include <QHash>
#include <cmath>

#include "draw_context.h"
#include "draw_features.h"
#include "renderer_fields.h"
#include "symbol_painter.h"

namespace cv::mc {

QString valueText(const QVariant& value) {
  if (value.isNull()) return QString();
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
    const double d = value.toDouble();
    // Integral doubles lose their decimals: 3.0 gives "3", and 2.5 gives "2.5" through 'g' with 15
    // digits. The 1e15 bound keeps the qint64 cast exact; 1e15 itself gives "1e+15", and so do
    // infinities and NaN, which go through the 'g' path.
    if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
  }
  return value.toString();
}

Symbol ValueMapRenderer::newSymbol() const {
  Symbol s{SymbolType(symbolType_)};
  // Every type other than marker starts at size 1.
  if (symbolType_ != symbolMarker) s.setSize(1);
  return s;
}

void ValueMapRenderer::setSymbolType(int type) {
  // Codes outside symbolMarker to symbolFill are ignored, which leaves the type and all symbols
  // unchanged.
  if (type < symbolMarker || type > symbolFill) return;
  symbolType_ = type;
  for (Symbol& s : symbols_) s.setSymbolType(type);
  default_.setSymbolType(type);
}

void ValueMapRenderer::setValueCount(int count) {
  count = std::max(0, count);
  values_.resize(size_t(count));
  while (symbols_.size() < size_t(count)) symbols_.push_back(newSymbol());
  symbols_.resize(size_t(count));
}

QString ValueMapRenderer::value(int index) const {
  return index >= 0 && index < valueCount() ? values_[size_t(index)] : QString();
}

void ValueMapRenderer::setValue(int index, const QString& value) {
  if (index >= 0 && index < valueCount()) values_[size_t(index)] = value;
}

Symbol ValueMapRenderer::symbol(int index) const {
  // An out-of-range index returns a new symbol that is not stored.
  return index >= 0 && index < valueCount() ? symbols_[size_t(index)] : newSymbol();
}

void ValueMapRenderer::setSymbol(int index, const Symbol& symbol) {
  if (index >= 0 && index < valueCount()) symbols_[size_t(index)] = symbol;
}

int ValueMapRenderer::indexOf(const QVariant& fieldValue) const {
  const QString text = valueText(fieldValue);
  // A linear scan where the first match wins, so a duplicated value resolves the same way as in
  // draw.
  for (int i = 0; i < valueCount(); ++i)
    if (values_[size_t(i)] == text) return i;
  return -1;
}

bool ValueMapRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  if (lacksField(layer, field_)) return drawLayerWithSymbol(context, layer);
  // With no field set, nothing is drawn and the call still reports success.
  if (field_.isEmpty()) return true;
  std::vector<SymbolPainter> painters;
  QHash<QString, int> lookup;
  for (int i = 0; i < valueCount(); ++i) {
    painters.emplace_back(symbols_[size_t(i)], context.map->symbolScale);
    // Only the first index of a duplicated value enters the hash, which matches indexOf.
    if (!lookup.contains(values_[size_t(i)])) lookup.insert(values_[size_t(i)], i);
  }
  const SymbolPainter other(default_, context.map->symbolScale);
  QPainter& p = context.painter();
  return forEachDeviceFeature(context, layer, {field_}, [&](const DeviceFeature& f, const QVariantList& values) {
    // A feature with no values compares as the empty text, so it matches a listed empty value.
    const auto it = lookup.constFind(values.isEmpty() ? QString() : valueText(values[0]));
    if (it != lookup.constEnd()) painters[size_t(*it)].drawFeature(p, f);
    else if (useDefault_) other.drawFeature(p, f);
  });
}

}  // namespace cv::mc
