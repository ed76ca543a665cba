#include "symbology/flu_renderer.h"

namespace cv::sym {

const RendererSchema& R_FLU::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_FLU"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Mode"), PropertyType::Integer},
        {QStringLiteral("TextSymbol"), PropertyType::TextSymbol},
        {QStringLiteral("Layer"), PropertyType::String},
        {QStringLiteral("Field"), PropertyType::String},
        {QStringLiteral("Matrix"), PropertyType::String},
        {QStringLiteral("TextField"), PropertyType::String},
        {QStringLiteral("Distance"), PropertyType::Double},
        {QStringLiteral("MaxDistance"), PropertyType::Double},
        {QStringLiteral("OnlyLabelMultiparts"), PropertyType::Boolean},
    });
    return s;
  }();
  return schema;
}

R_FLU::R_FLU() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
