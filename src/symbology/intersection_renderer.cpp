#include "symbology/intersection_renderer.h"

namespace cv::sym {

const RendererSchema& R_Intersection::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Intersection"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Size"), PropertyType::Double},
        {QStringLiteral("Touching"), PropertyType::Boolean},
    });
    return s;
  }();
  return schema;
}

R_Intersection::R_Intersection() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
