#include "symbology/boundary_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Boundary::Schema() {
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_Boundary"),
      {
          {QStringLiteral("Display"), PropertyType::String},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("Symbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolLine))},
          {QStringLiteral("Tolerance"), PropertyType::Double},
          {QStringLiteral("CleanShapes"), PropertyType::Boolean},
          {QStringLiteral("CleanTolerance"), PropertyType::Double},
      },
      {},
  };
  return schema;
}

R_Boundary::R_Boundary() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
