/*
 * Gives the value-map database renderer its schema and class test. Drawing is SQLRenderer's, which
 * paints each matched feature with its class symbol.
 */
#include "symbology/sql_value_map_renderer.h"

#include "component/value_map_renderer.h"

namespace cv::sym {

const RendererSchema& R_SQLValueMap::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_SQLValueMap"), sharedProperties(), {
        {QStringLiteral("Symbols"), PropertyType::Symbol, {}},
        {QStringLiteral("Values"), PropertyType::String, {}},
        {QStringLiteral("Displays"), PropertyType::String, {}},
    }};
    return s;
  }();
  return schema;
}

R_SQLValueMap::R_SQLValueMap() : LibraryRendererOf(Schema()) {}

int R_SQLValueMap::classOf(const QVariant& value) const {
  const QString text = cv::mc::valueText(value).trimmed();
  // The comparison is exact and case-sensitive after trimming, and the first equal entry wins.
  for (int i = 0; i < count(); ++i)
    if (values(i).trimmed() == text) return i;
  return -1;
}

}  // namespace cv::sym
