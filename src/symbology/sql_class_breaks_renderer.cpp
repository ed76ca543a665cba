/*
 * Defines the range-class database renderer's schema and its two overrides. SQLRenderer::draw
 * fetches each feature's record, passes the record's value to classOf, and then calls drawClassed
 * with the painter of the class it returns. classOf tests the ranges in index order. drawClassed
 * either draws the feature itself or draws a box of the given size beside the feature's anchor.
 */
#include "symbology/sql_class_breaks_renderer.h"

#include <QPainter>
#include <QPainterPath>

#include "component/colour.h"
#include "component/draw_context.h"
#include "component/draw_features.h"
#include "component/symbol_painter.h"
#include "component/value_map_renderer.h"

namespace cv::sym {

const RendererSchema& R_SQLClassBreaks::Schema() {
  // Built once, on first use. The shared properties come first and the box properties are appended
  // after them, so SizeType sits at kSharedPropertyCount, as the Property enum expects.
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_SQLClassBreaks"), sharedProperties(), {
        {QStringLiteral("Symbols"), PropertyType::Symbol, {}},
        {QStringLiteral("MinValues"), PropertyType::String, {}},
        {QStringLiteral("MaxValues"), PropertyType::String, {}},
        {QStringLiteral("Displays"), PropertyType::String, {}},
    }};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("SizeType"), PropertyType::Integer},
        {QStringLiteral("SymbolWidth"), PropertyType::Double},
        {QStringLiteral("SymbolHeight"), PropertyType::Double},
        {QStringLiteral("OffsetX"), PropertyType::Double},
        {QStringLiteral("OffsetY"), PropertyType::Double},
        {QStringLiteral("LineToSymbol"), PropertyType::Boolean},
        {QStringLiteral("LineColour"), PropertyType::Colour},
        {QStringLiteral("Mask"), PropertyType::Boolean},
        {QStringLiteral("MaskColour"), PropertyType::Colour, 0xFFFFFF},
    });
    return s;
  }();
  return schema;
}

R_SQLClassBreaks::R_SQLClassBreaks() : LibraryRendererOf(Schema()) {}

namespace {

// Whether value lies within [low, high]: as numbers when all three read as numbers, else as texts.
bool within(const QString& value, const QString& low, const QString& high) {
  // The bound flags start true so that an empty bound does not force the text comparison; only a
  // bound that is present and fails to parse does that.
  bool okValue = false, okLow = true, okHigh = true;
  const double v = value.toDouble(&okValue);
  const double lo = low.isEmpty() ? 0 : low.toDouble(&okLow);
  const double hi = high.isEmpty() ? 0 : high.toDouble(&okHigh);
  // As numbers, value "9" with low "10" is out of range, even though the text "9" sorts after
  // "10".
  if (okValue && okLow && okHigh) return (low.isEmpty() || v >= lo) && (high.isEmpty() || v <= hi);
  // QString::compare is case-sensitive by default, so "b" lies outside a range from "A" to "Z".
  return (low.isEmpty() || value.compare(low) >= 0) && (high.isEmpty() || value.compare(high) <= 0);
}

}  // namespace

int R_SQLClassBreaks::classOf(const QVariant& value) const {
  // Null and invalid values fall in no class, whatever the bounds are.
  if (!value.isValid() || value.isNull()) return -1;
  const QString text = cv::mc::valueText(value).trimmed();
  // The first matching range wins, so where ranges overlap the lower index takes the value.
  for (int i = 0; i < count(); ++i)
    if (within(text, minValues(i).trimmed(), maxValues(i).trimmed())) return i;
  return -1;
}

void R_SQLClassBreaks::drawClassed(const cv::mc::LayerDrawContext& context, const cv::mc::DeviceFeature& feature,
                                   const cv::mc::SymbolPainter& painter) const {
  using namespace cv::mc;
  // Without a positive width and height, the feature is drawn just as the base class draws it.
  if (symbolWidth() <= 0 || symbolHeight() <= 0) {
    painter.drawFeature(context.painter(), feature);
    return;
  }
  // Device pixels per unit of the box's dimensions.
  const double unit = sizeType() == 1 ? 1.0 / context.transform().pixelSize() : context.map->pointScale;
  const QPointF anchor = feature.anchor();
  // Device y grows downward, so OffsetY is negated; an OffsetY of 3 with unit 2 puts the centre 6
  // pixels above the anchor.
  const QPointF centre = anchor + QPointF(offsetX() * unit, -offsetY() * unit);
  const QSizeF size(symbolWidth() * unit, symbolHeight() * unit);
  const QRectF box(centre - QPointF(size.width() / 2, size.height() / 2), size);
  QPainter& p = context.painter();
  // The leader line is drawn first, so the mask and the symbol cover its end. save and restore
  // keep its pen from leaking into the symbol.
  if (lineToSymbol() && centre != anchor) {
    p.save();
    p.setPen(QPen(colourFromValue(lineColour()), context.map->symbolScale));
    p.drawLine(anchor, centre);
    p.restore();
  }
  if (mask()) {
    // The mask reaches 2·symbolScale beyond the box on every side and is painted before the
    // symbol.
    const double margin = 2 * context.map->symbolScale;
    p.fillRect(box.adjusted(-margin, -margin, margin, margin), colourFromValue(maskColour()));
  }
  // A marker goes at the centre, and a line runs across the box through its centre. Any other type
  // fills the box as an area.
  switch (painter.symbol().symbolType()) {
    case symbolMarker: painter.drawMarker(p, centre); break;
    case symbolLine: {
      const QPointF line[2] = {QPointF(box.left(), centre.y()), QPointF(box.right(), centre.y())};
      painter.drawPolyline(p, line, 2);
      break;
    }
    default: {
      QPainterPath path;
      path.addRect(box);
      painter.drawArea(p, path);
    }
  }
}

}  // namespace cv::sym
