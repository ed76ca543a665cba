#include "symbology/sql_class_breaks_renderer.h"

namespace cv::sym {

const RendererSchema& R_SQLClassBreaks::Schema() {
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

}  // namespace cv::sym
