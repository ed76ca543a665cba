#include "symbology/sql_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

std::vector<PropertyInfo> SQLRenderer::sharedProperties() {
  return {
      {QStringLiteral("Display"), PropertyType::String},
      {QStringLiteral("Alias"), PropertyType::String},
      {QStringLiteral("User"), PropertyType::String},
      {QStringLiteral("Password"), PropertyType::String},
      {QStringLiteral("SQL"), PropertyType::String},
      {QStringLiteral("Delimiter"), PropertyType::String, QStringLiteral("'")},
      {QStringLiteral("Table"), PropertyType::String},
      {QStringLiteral("TableSQLField"), PropertyType::String},
      {QStringLiteral("TableKeyField"), PropertyType::String},
      {QStringLiteral("TableValueField"), PropertyType::String},
      {QStringLiteral("ThemeSQLField"), PropertyType::String},
      {QStringLiteral("ThemeKeyField"), PropertyType::String},
      {QStringLiteral("TableSQLFieldType"), PropertyType::Integer},
      {QStringLiteral("TableKeyFieldType"), PropertyType::Integer},
      {QStringLiteral("IncludeSQLFieldInKey"), PropertyType::Boolean},
      {QStringLiteral("Background"), PropertyType::Boolean},
      {QStringLiteral("OnlyDrawSQL"), PropertyType::Boolean},
      {QStringLiteral("UseDefaultSymbol"), PropertyType::Boolean},
      {QStringLiteral("DefaultSymbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
  };
}

}  // namespace cv::sym
