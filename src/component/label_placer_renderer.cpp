/*
 * Labels each feature of a layer with the text of one field. The text symbol is chosen by matching
 * a second field against a list of values, with the default symbol otherwise. Positions on, above
 * and below the feature are tried in that order, and the label goes to the first position whose
 * area is free in the map's label space, which it then takes. A label with no free position is
 * dropped. Copies clone the background renderer so that no two copies share it.
 */
#include "label_placer_renderer.h"

#include <QHash>
#include <QSet>

#include "draw_context.h"
#include "draw_features.h"
#include "renderer_fields.h"
#include "text_symbol_painter.h"
#include "value_map_renderer.h"

namespace cv::mc {

LabelPlacerRenderer::LabelPlacerRenderer(const LabelPlacerRenderer& other)
    : Renderer(other),
      field_(other.field_),
      valueField_(other.valueField_),
      values_(other.values_),
      symbols_(other.symbols_),
      defaultSymbol_(other.defaultSymbol_),
      placeAbove_(other.placeAbove_),
      placeOn_(other.placeOn_),
      placeBelow_(other.placeBelow_),
      symbolHeight_(other.symbolHeight_),
      symbolWidth_(other.symbolWidth_),
      maskLabels_(other.maskLabels_),
      maskColour_(other.maskColour_),
      drawBackground_(other.drawBackground_),
      allowDuplicates_(other.allowDuplicates_),
      background_(other.background_ ? other.background_->clone() : nullptr) {}

LabelPlacerRenderer& LabelPlacerRenderer::operator=(const LabelPlacerRenderer& other) {
  if (this != &other) {
    LabelPlacerRenderer copy(other);
    Renderer::operator=(other);
    field_ = copy.field_;
    valueField_ = copy.valueField_;
    values_ = std::move(copy.values_);
    symbols_ = std::move(copy.symbols_);
    defaultSymbol_ = copy.defaultSymbol_;
    placeAbove_ = copy.placeAbove_;
    placeOn_ = copy.placeOn_;
    placeBelow_ = copy.placeBelow_;
    symbolHeight_ = copy.symbolHeight_;
    symbolWidth_ = copy.symbolWidth_;
    maskLabels_ = copy.maskLabels_;
    maskColour_ = copy.maskColour_;
    drawBackground_ = copy.drawBackground_;
    allowDuplicates_ = copy.allowDuplicates_;
    background_ = std::move(copy.background_);
  }
  return *this;
}

bool LabelPlacerRenderer::operator==(const LabelPlacerRenderer& o) const {
  return sameRenderer(background_.get(), o.background_.get()) && field_ == o.field_ && valueField_ == o.valueField_ &&
         values_ == o.values_ && symbols_ == o.symbols_ && defaultSymbol_ == o.defaultSymbol_ &&
         placeAbove_ == o.placeAbove_ && placeOn_ == o.placeOn_ && placeBelow_ == o.placeBelow_ &&
         symbolHeight_ == o.symbolHeight_ && symbolWidth_ == o.symbolWidth_ && maskLabels_ == o.maskLabels_ &&
         maskColour_ == o.maskColour_ && drawBackground_ == o.drawBackground_ && allowDuplicates_ == o.allowDuplicates_;
}

// Shrinking drops values and symbols from the end; new slots get an empty value and the current
// default symbol.
void LabelPlacerRenderer::setValueCount(int count) {
  count = std::max(0, count);
  values_.resize(size_t(count));
  symbols_.resize(size_t(count), defaultSymbol_);
}

QString LabelPlacerRenderer::value(int index) const {
  return index >= 0 && index < valueCount() ? values_[size_t(index)] : QString();
}

void LabelPlacerRenderer::setValue(int index, const QString& value) {
  if (index >= 0 && index < valueCount()) values_[size_t(index)] = value;
}

// An index out of range reads as the default symbol.
TextSymbol LabelPlacerRenderer::symbol(int index) const {
  return index >= 0 && index < valueCount() ? symbols_[size_t(index)] : defaultSymbol_;
}

void LabelPlacerRenderer::setSymbol(int index, const TextSymbol& symbol) {
  if (index >= 0 && index < valueCount()) symbols_[size_t(index)] = symbol;
}

bool LabelPlacerRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  // When the table lacks the label field, the layer is only drawn plainly, with no labels.
  if (lacksField(layer, field_)) return drawLayerWithSymbol(context, layer);
  if (drawBackground_ && !drawLayerWithSymbol(context, layer)) return false;
  if (background_ && !background_->draw(context, layer)) return false;
  if (field_.isEmpty()) return true;

  QStringList fields{field_};
  const bool byValue = !valueField_.isEmpty() && !values_.empty();
  if (byValue) fields << valueField_;
  QHash<QString, int> lookup;
  // When a value appears twice, its first index, and so its first symbol, is used.
  for (int i = 0; i < valueCount(); ++i)
    if (!lookup.contains(values_[size_t(i)])) lookup.insert(values_[size_t(i)], i);

  enum Position { On, Above, Below };
  std::vector<Position> positions;
  if (placeOn_) positions.push_back(On);
  if (placeAbove_) positions.push_back(Above);
  if (placeBelow_) positions.push_back(Below);
  if (positions.empty()) positions.push_back(On);

  QSet<QString> drawn;
  QPainter& p = context.painter();
  LabelSpace& space = context.map->labelSpace;
  // Half the symbol height in device pixels. Example: symbolHeight_ 10 and pointScale 2 give 10,
  // so an above label is anchored 11 pixels over the feature and a below label 11 pixels under it.
  const double clearance = symbolHeight_ * context.map->pointScale / 2;
  // The result of forEachDeviceFeature becomes the result of draw.
  return forEachDeviceFeature(context, layer, fields, [&](const DeviceFeature& f, const QVariantList& values) {
    const QString text = values.isEmpty() ? QString() : valueText(values[0]);
    if (text.trimmed().isEmpty()) return;
    // drawn lives for this call only, so duplicate texts are suppressed within one draw of this
    // layer.
    if (!allowDuplicates_ && drawn.contains(text)) return;
    const TextSymbol* symbol = &defaultSymbol_;
    if (byValue && values.size() > 1) {
      const auto it = lookup.constFind(valueText(values[1]));
      if (it != lookup.constEnd()) symbol = &symbols_[size_t(*it)];
    }
    TextSymbol placed = *symbol;
    // The text is centred horizontally in every position. Only the vertical alignment changes, so
    // the text sits on the anchor, ends above it or starts below it.
    placed.setHorizontalAlignment(alignCenter);
    TextPlacement placement;
    const QPointF anchor = f.anchor();
    placement.pixelHeight = context.map->textPixelHeight(placed.height(), placed.font().pointSizeF());
    if (maskLabels_) placement.halo = maskColour_;
    for (Position position : positions) {
      switch (position) {
        case On:
          placed.setVerticalAlignment(alignMiddle);
          placement.anchor = anchor;
          break;
        case Above:
          placed.setVerticalAlignment(alignBottom);
          placement.anchor = anchor - QPointF(0, clearance + 1);
          break;
        case Below:
          placed.setVerticalAlignment(alignTop);
          placement.anchor = anchor + QPointF(0, clearance + 1);
          break;
      }
      const QPolygonF area = textArea(text, placed, placement);
      if (!space.isFree(area)) continue;
      drawText(p, text, placed, placement);
      // Taking the area makes later overlapping labels fail isFree, and returning here stops at
      // the first position that fits.
      space.take(area);
      drawn.insert(text);
      return;
    }
  });
}

}  // namespace cv::mc
