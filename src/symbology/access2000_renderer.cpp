/*
 * Defines the property schema of R_Access2000 and draws it: each feature's ThemeKey value is
 * looked up in related records fetched through lookup_, and the related record's non-empty field
 * values are stacked as labels over the feature's anchor. When there is no theme key, the key
 * field is missing from the layer, or the lookup fails, draw() falls back to drawing the layer
 * with its own symbol, or to nothing, depending on Background and RelateSymbol. Labels are
 * measured in one pass so the stack can be centred, then drawn in a second pass.
 */
#include "symbology/access2000_renderer.h"

#include "common/paths.h"
#include "component/draw_features.h"
#include "component/map_layer.h"
#include "component/symbol_painter.h"
#include "component/text_symbol_painter.h"
#include "component/value_map_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Access2000::Schema() {
  // The order of both lists must match the Property and Counted enums, because the accessors index
  // properties by those enum values.
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_Access2000"),
      {
          {QStringLiteral("Database"), PropertyType::String},
          {QStringLiteral("SQL"), PropertyType::String},
          {QStringLiteral("Table"), PropertyType::String},
          {QStringLiteral("ThemeKey"), PropertyType::String},
          {QStringLiteral("DatabaseKey"), PropertyType::String},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("RelateSymbol"), PropertyType::Boolean},
          {QStringLiteral("MatchSymbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("NoMatchSymbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("Delimiter"), PropertyType::String, QStringLiteral("\"")},
          {QStringLiteral("AllowDuplicates"), PropertyType::Boolean, true},
          {QStringLiteral("IncludeKeyInSQL"), PropertyType::Boolean, true},
          {QStringLiteral("OpenMode"), PropertyType::Integer},
          {QStringLiteral("AreaFactor"), PropertyType::Double, 1.0},
          {QStringLiteral("DistanceFactor"), PropertyType::Double, 1.0},
          {QStringLiteral("AreaUnit"), PropertyType::String},
          {QStringLiteral("DistanceUnit"), PropertyType::String},
          {QStringLiteral("AreaDP"), PropertyType::Integer},
          {QStringLiteral("DistanceDP"), PropertyType::Integer},
          {QStringLiteral("CoordinateDP"), PropertyType::Integer},
      },
      {
          {QStringLiteral("Symbols"), PropertyType::TextSymbol, {}},
          {QStringLiteral("Fields"), PropertyType::String, {}},
          {QStringLiteral("Displays"), PropertyType::String, {}},
      },
  };
  return schema;
}

R_Access2000::R_Access2000() : LibraryRendererOf(Schema()) {}

bool R_Access2000::draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const {
  using namespace cv::mc;
  // Short-circuits so the layer is drawn with its symbol only when RelateSymbol is off and
  // Background is on; otherwise it returns true without drawing.
  auto drawPlainly = [&] { return relateSymbol() || !background() || drawLayerWithSymbol(context, layer); };
  if (themeKey().isEmpty()) return drawPlainly();
  // A theme key that names no field of the layer posts a notice and draws the layer plainly,
  // whatever the flags say.
  if (const QString missing = RelatedLookup::missingField(layer, {themeKey()}); !missing.isEmpty()) {
    notices_.tell(RelatedLookup::missingFieldNotice(layer, missing));
    return drawLayerWithSymbol(context, layer);
  }
  QString error;
  const std::optional<DatabaseTarget> target = resolveDatabase(database(), {}, {}, &error);
  RelatedLookup::Request request;
  if (target) request.target = *target;
  RelatedQuery& q = request.query;
  // An empty or blank SQL entry stays an empty path instead of being resolved.
  q.sqlFile = sql().trimmed().isEmpty() ? QString() : cv::resolvePath(sql().trimmed());
  q.table = table();
  q.keyField = databaseKey();
  q.restrictToKeys = includeKeyInSQL();
  q.forwardOnly = openMode() == 0;
  for (int i = 0; i < count(); ++i) q.columns << fields(i);
  request.themeKeyField = themeKey();
  // Without a database target no lookup is tried, so error keeps the message from resolveDatabase.
  const RelatedRecords* records = target ? lookup_.records(context, layer, request, &error) : nullptr;
  if (!records) {
    // A cancelled draw returns false without posting a notice.
    if (context.cancelled()) return false;
    notices_.tell(error);
    return (background() || relateSymbol()) ? drawLayerWithSymbol(context, layer) : true;
  }

  QPainter& p = context.painter();
  const Symbol plain = defaultSymbolFor(layer.shapeType());
  const SymbolPainter match(matchSymbol().value_or(plain), context.map->symbolScale);
  const SymbolPainter noMatch(noMatchSymbol().value_or(plain), context.map->symbolScale);
  // The background is drawn before any label so the labels sit on top; if it fails, drawing stops.
  if (!relateSymbol() && background() && !drawLayerWithSymbol(context, layer)) return false;

  std::vector<TextSymbol> symbols;
  for (int i = 0; i < count(); ++i) symbols.push_back(this->symbols(i));
  QSet<QString> drawn;
  return forEachDeviceFeature(context, layer, {themeKey()}, [&](const DeviceFeature& f, const QVariantList& values) {
    const QString key = keyText(values.value(0), keyString);
    // An empty key never matches, even if the records hold an empty key.
    const auto it = key.isEmpty() ? records->constEnd() : records->constFind(key);
    const bool found = it != records->constEnd();
    // The relate symbol is drawn before the record check, so unmatched features still get
    // NoMatchSymbol.
    if (relateSymbol()) (found ? match : noMatch).drawFeature(p, f);
    if (!found) return;
    // The lines of the label, each with its own symbol and height.
    std::vector<std::pair<QString, double>> lines;
    double total = 0;
    QString whole;
    for (int i = 0; i < count(); ++i) {
      const QString text = valueText(it->value(i)).trimmed();
      if (text.isEmpty()) continue;
      const double height = context.map->textPixelHeight(symbols[size_t(i)].height(),
                                                         symbols[size_t(i)].font().pointSizeF());
      lines.emplace_back(text, height);
      // Lines are spaced at 1.2 times their height. For two lines of height 10, total is 24, so y
      // starts at -12; the first baseline lands at -12+6 = -6 and the second at 0+6 = 6.
      total += height * 1.2;
      whole += text + u'\n';
    }
    // The newline-joined text is the duplicate key; it is recorded only when the label is actually
    // drawn.
    if (lines.empty() || (!allowDuplicates() && drawn.contains(whole))) return;
    drawn.insert(whole);
    const QPointF anchor = f.anchor();
    double y = -total / 2;
    // Skips the same empty values as the measuring loop, so line stays aligned with lines while i
    // keeps selecting the matching symbol.
    for (int i = 0, line = 0; i < count(); ++i) {
      if (valueText(it->value(i)).trimmed().isEmpty()) continue;
      const auto& [text, height] = lines[size_t(line++)];
      TextPlacement placement;
      placement.pixelHeight = height;
      placement.anchor = anchor + QPointF(0, y + height * 0.6);
      drawText(p, text, symbols[size_t(i)], placement);
      y += height * 1.2;
    }
  });
}

}  // namespace cv::sym
