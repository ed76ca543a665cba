#include "symbology/dissolve_renderer.h"

namespace cv::sym {

const RendererSchema& R_Dissolve::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Dissolve"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("DissolveField"), PropertyType::String},
        {QStringLiteral("LabelField"), PropertyType::String},
        {QStringLiteral("DissolveFieldType"), PropertyType::Integer},
        {QStringLiteral("TextSymbol"), PropertyType::TextSymbol},
        {QStringLiteral("LabelOnParts"), PropertyType::Boolean},
    });
    return s;
  }();
  return schema;
}

R_Dissolve::R_Dissolve() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
