#include "symbology/sql_value_map_renderer.h"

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

}  // namespace cv::sym
