#include "symbology/dangles_renderer.h"

namespace cv::sym {

const RendererSchema& R_Dangles::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Dangles"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Tolerance"), PropertyType::Double},
        {QStringLiteral("Size"), PropertyType::Double},
    });
    return s;
  }();
  return schema;
}

R_Dangles::R_Dangles() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
