#include "symbology/dangles_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Dangles::Schema() {
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_Dangles"),
      {
          {QStringLiteral("Display"), PropertyType::String},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("Symbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("Tolerance"), PropertyType::Double},
          {QStringLiteral("Size"), PropertyType::Double},
      },
      {},
  };
  return schema;
}

R_Dangles::R_Dangles() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
