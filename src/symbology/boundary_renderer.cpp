#include "symbology/boundary_renderer.h"

namespace cv::sym {

const RendererSchema& R_Boundary::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Boundary"), sharedProperties(cv::mc::symbolLine), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Tolerance"), PropertyType::Double},
        {QStringLiteral("CleanShapes"), PropertyType::Boolean},
        {QStringLiteral("CleanTolerance"), PropertyType::Double},
    });
    return s;
  }();
  return schema;
}

R_Boundary::R_Boundary() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
