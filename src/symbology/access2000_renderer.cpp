#include "symbology/access2000_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Access2000::Schema() {
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_Access2000"),
      {
          {QStringLiteral("Database"), PropertyType::String},
          {QStringLiteral("SQL"), PropertyType::String},
          {QStringLiteral("Table"), PropertyType::String},
          {QStringLiteral("ThemeKey"), PropertyType::String},
          {QStringLiteral("DatabaseKey"), PropertyType::String},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("RelateSymbol"), PropertyType::Boolean},
          {QStringLiteral("MatchSymbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("NoMatchSymbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("Delimiter"), PropertyType::String, QStringLiteral("\"")},
          {QStringLiteral("AllowDuplicates"), PropertyType::Boolean, true},
          {QStringLiteral("IncludeKeyInSQL"), PropertyType::Boolean, true},
          {QStringLiteral("OpenMode"), PropertyType::Integer},
          {QStringLiteral("AreaFactor"), PropertyType::Double, 1.0},
          {QStringLiteral("DistanceFactor"), PropertyType::Double, 1.0},
          {QStringLiteral("AreaUnit"), PropertyType::String},
          {QStringLiteral("DistanceUnit"), PropertyType::String},
          {QStringLiteral("AreaDP"), PropertyType::Integer},
          {QStringLiteral("DistanceDP"), PropertyType::Integer},
          {QStringLiteral("CoordinateDP"), PropertyType::Integer},
      },
      {
          {QStringLiteral("Symbols"), PropertyType::TextSymbol, {}},
          {QStringLiteral("Fields"), PropertyType::String, {}},
          {QStringLiteral("Displays"), PropertyType::String, {}},
      },
  };
  return schema;
}

R_Access2000::R_Access2000() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
