/*
 * Implements the drawing shared by both database-linked class renderers. draw checks the theme
 * fields, builds a lookup request from the properties, and gets the records for the features in
 * view from lookup_, which keeps them between drawings. It then walks the features, finding each
 * one's record by its key text. The subclass's classOf picks the class, and drawClassed paints it.
 * Problems are reported through notices_.
 */
#include "symbology/sql_renderer.h"

#include "common/paths.h"
#include "component/draw_features.h"
#include "component/map_layer.h"
#include "component/symbol_painter.h"
#include "symbology/library_symbols.h"

namespace cv::sym {

std::vector<PropertyInfo> SQLRenderer::sharedProperties() {
  // The order must match the SharedProperty enum: 19 entries, the same as kSharedPropertyCount.
  return {
      {QStringLiteral("Display"), PropertyType::String},
      {QStringLiteral("Alias"), PropertyType::String},
      {QStringLiteral("User"), PropertyType::String},
      {QStringLiteral("Password"), PropertyType::String},
      {QStringLiteral("SQL"), PropertyType::String},
      {QStringLiteral("Delimiter"), PropertyType::String, QStringLiteral("'")},
      {QStringLiteral("Table"), PropertyType::String},
      {QStringLiteral("TableSQLField"), PropertyType::String},
      {QStringLiteral("TableKeyField"), PropertyType::String},
      {QStringLiteral("TableValueField"), PropertyType::String},
      {QStringLiteral("ThemeSQLField"), PropertyType::String},
      {QStringLiteral("ThemeKeyField"), PropertyType::String},
      {QStringLiteral("TableSQLFieldType"), PropertyType::Integer},
      {QStringLiteral("TableKeyFieldType"), PropertyType::Integer},
      {QStringLiteral("IncludeSQLFieldInKey"), PropertyType::Boolean},
      {QStringLiteral("Background"), PropertyType::Boolean},
      {QStringLiteral("OnlyDrawSQL"), PropertyType::Boolean},
      {QStringLiteral("UseDefaultSymbol"), PropertyType::Boolean},
      {QStringLiteral("DefaultSymbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
  };
}

void SQLRenderer::drawClassed(const cv::mc::LayerDrawContext& context, const cv::mc::DeviceFeature& feature,
                              const cv::mc::SymbolPainter& painter) const {
  painter.drawFeature(context.painter(), feature);
}

// target comes back empty when resolveDatabase fails, leaving its message in *error. The query is
// still filled in.
RelatedLookup::Request SQLRenderer::request(QString* error, std::optional<DatabaseTarget>& target) const {
  RelatedLookup::Request r;
  target = resolveDatabase(alias(), user(), password(), error);
  if (target) r.target = *target;
  RelatedQuery& q = r.query;
  // A blank SQL entry leaves sqlFile empty, so the table is read instead of a query file.
  q.sqlFile = sql().trimmed().isEmpty() ? QString() : cv::resolvePath(sql().trimmed());
  q.table = table();
  q.keyField = tableKeyField();
  q.keyType = tableKeyFieldType();
  // The table's filter field is used only when the theme names its own filter field. Pairing also
  // needs that filter, not just the flag.
  q.filterField = themeSQLField().isEmpty() ? QString() : tableSQLField();
  q.filterType = tableSQLFieldType();
  q.pairKeys = includeSQLFieldInKey() && !q.filterField.isEmpty();
  // One column is read, so each record's value(0) is its TableValueField.
  q.columns = {tableValueField()};
  r.themeKeyField = themeKeyField();
  r.themeFilterField = q.filterField.isEmpty() ? QString() : themeSQLField();
  return r;
}

bool SQLRenderer::draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const {
  using namespace cv::mc;
  // With Background on, the theme's own symbol is drawn first, and a failure there ends the
  // drawing. drawPlainly then does nothing more and returns true.
  if (background() && !drawLayerWithSymbol(context, layer)) return false;
  auto drawPlainly = [&] { return background() || drawLayerWithSymbol(context, layer); };
  const Symbol fallback = defaultSymbol().value_or(defaultSymbolFor(layer.shapeType()));
  QPainter& p = context.painter();

  if (themeKeyField().isEmpty()) {
    notices_.tell(QStringLiteral("The renderer of the theme %1 names no theme key field: the theme is drawn plainly.")
                      .arg(layer.name()));
    return drawPlainly();
  }
  // missingField skips empty names, so an unset ThemeSQLField is never reported. When a field is
  // missing, every feature is drawn with the fallback, whatever UseDefaultSymbol says.
  if (const QString missing = RelatedLookup::missingField(layer, {themeKeyField(), themeSQLField()}); !missing.isEmpty()) {
    notices_.tell(RelatedLookup::missingFieldNotice(layer, missing));
    const SymbolPainter painter(fallback, context.map->symbolScale);
    return forEachDeviceFeature(context, layer, {}, [&](const DeviceFeature& f, const QVariantList&) {
      painter.drawFeature(p, f);
    });
  }
  QString error;
  std::optional<DatabaseTarget> target;
  const RelatedLookup::Request r = request(&error, target);
  // The lookup is asked only when a target was resolved; otherwise error already holds
  // resolveDatabase's message.
  const RelatedRecords* records = target ? lookup_.records(context, layer, r, &error) : nullptr;
  if (!records) {
    // A cancelled drawing returns false without a notice.
    if (context.cancelled()) return false;
    notices_.tell(error);
    return drawPlainly();
  }

  std::vector<SymbolPainter> painters;
  // Painters are indexed like classOf's results. A class without a symbol uses the fallback.
  for (int i = 0; i < count(); ++i)
    painters.emplace_back(symbolItem(kCountedSymbols, i).value_or(fallback), context.map->symbolScale);
  const SymbolPainter other(fallback, context.map->symbolScale);
  const int keyType = tableKeyFieldType(), filterType = tableSQLFieldType();
  const bool paired = r.query.pairKeys;
  QStringList fields{themeKeyField()};
  if (!r.themeFilterField.isEmpty()) fields << r.themeFilterField;
  return forEachDeviceFeature(context, layer, fields, [&](const DeviceFeature& f, const QVariantList& values) {
    // The values follow the order of fields: 0 is the key and 1 is the filter. value(1) gives an
    // invalid variant when no filter field was requested.
    const QString key = keyText(values.value(0), keyType);
    const QString filter = paired ? keyText(values.value(1), filterType) : QString();
    // A key whose text is empty never matches. A paired feature with key 7 and filter A is looked
    // up as relatedKey("7", "A", true).
    const auto it = key.isEmpty() ? records->constEnd() : records->constFind(relatedKey(key, filter, paired));
    if (it != records->constEnd()) {
      // A record whose value falls in no class gets the default symbol only when UseDefaultSymbol
      // is on. A feature without a record also needs OnlyDrawSQL to be off.
      const int c = classOf(it->value(0));
      if (c >= 0) drawClassed(context, f, painters[size_t(c)]);
      else if (useDefaultSymbol()) other.drawFeature(p, f);
    } else if (!onlyDrawSQL() && useDefaultSymbol()) {
      other.drawFeature(p, f);
    }
  });
}

}  // namespace cv::sym
