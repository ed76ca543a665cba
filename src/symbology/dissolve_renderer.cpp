#include "symbology/dissolve_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Dissolve::Schema() {
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_Dissolve"),
      {
          {QStringLiteral("DissolveField"), PropertyType::String},
          {QStringLiteral("LabelField"), PropertyType::String},
          {QStringLiteral("Display"), PropertyType::String},
          {QStringLiteral("DissolveFieldType"), PropertyType::Integer},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("Symbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("TextSymbol"), PropertyType::TextSymbol},
          {QStringLiteral("LabelOnParts"), PropertyType::Boolean},
      },
      {},
  };
  return schema;
}

R_Dissolve::R_Dissolve() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
