#include "symbology/flu_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_FLU::Schema() {
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_FLU"),
      {
          {QStringLiteral("Mode"), PropertyType::Integer},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("Symbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("TextSymbol"), PropertyType::TextSymbol},
          {QStringLiteral("Layer"), PropertyType::String},
          {QStringLiteral("Field"), PropertyType::String},
          {QStringLiteral("Matrix"), PropertyType::String},
          {QStringLiteral("TextField"), PropertyType::String},
          {QStringLiteral("Display"), PropertyType::String},
          {QStringLiteral("Distance"), PropertyType::Double},
          {QStringLiteral("MaxDistance"), PropertyType::Double},
          {QStringLiteral("OnlyLabelMultiparts"), PropertyType::Boolean},
      },
      {},
  };
  return schema;
}

R_FLU::R_FLU() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
