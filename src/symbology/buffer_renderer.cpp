#include "symbology/buffer_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Buffer::Schema() {
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_Buffer"),
      {
          {QStringLiteral("Display"), PropertyType::String},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("RendererType"), PropertyType::Integer, 1},
          {QStringLiteral("Distance"), PropertyType::Double},
          {QStringLiteral("Field"), PropertyType::String},
          {QStringLiteral("Symbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("ShortenLines"), PropertyType::Boolean},
          {QStringLiteral("UseMarker"), PropertyType::Boolean},
          {QStringLiteral("MarkerOffset"), PropertyType::Double},
          {QStringLiteral("Marker"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolMarker))},
      },
      {},
  };
  return schema;
}

R_Buffer::R_Buffer() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
