#pragma once
// What the two database-linked class renderers share: the connection (Alias, User, Password),
// the query (the SQL file, or Table with its fields), the theme fields matched against it, and
// the default symbol of features without a class. Both list these properties first, in this order.
//
// Drawing: the theme's features in view are matched by ThemeKeyField against TableKeyField of the
// records the query returns (paired with ThemeSQLField and TableSQLField when IncludeSQLFieldInKey
// is on; ThemeSQLField's values restrict the records read). A feature whose record's
// TableValueField falls in a class is drawn with the class's symbol; one whose value falls in no
// class, or that has no record (unless OnlyDrawSQL), with DefaultSymbol when UseDefaultSymbol.
// Background first draws every feature with the theme's own symbol. A database that cannot be
// reached leaves the theme drawn plainly; a theme field that is missing draws the features with
// DefaultSymbol; either is told once.

#include <vector>

#include "symbology/library_notices.h"
#include "symbology/library_renderer.h"
#include "symbology/related_table.h"

namespace cv::mc {
class DeviceFeature;
class SymbolPainter;
}  // namespace cv::mc

namespace cv::sym {

class SQLRenderer : public LibraryRenderer {
public:
  enum SharedProperty {
    propDisplay,
    propAlias,
    propUser,
    propPassword,
    propSQL,
    propDelimiter,
    propTable,
    propTableSQLField,
    propTableKeyField,
    propTableValueField,
    propThemeSQLField,
    propThemeKeyField,
    propTableSQLFieldType,
    propTableKeyFieldType,
    propIncludeSQLFieldInKey,
    propBackground,
    propOnlyDrawSQL,
    propUseDefaultSymbol,
    propDefaultSymbol,
  };
  constexpr static int kSharedPropertyCount = 19;

  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  QString alias() const { return stringAt(propAlias); }
  void setAlias(const QString& value) { setAt(propAlias, value); }
  QString user() const { return stringAt(propUser); }
  void setUser(const QString& value) { setAt(propUser, value); }
  QString password() const { return stringAt(propPassword); }
  void setPassword(const QString& value) { setAt(propPassword, value); }
  QString sql() const { return stringAt(propSQL); }
  void setSQL(const QString& value) { setAt(propSQL, value); }
  QString delimiter() const { return stringAt(propDelimiter); }
  void setDelimiter(const QString& value) { setAt(propDelimiter, value); }
  QString table() const { return stringAt(propTable); }
  void setTable(const QString& value) { setAt(propTable, value); }
  QString tableSQLField() const { return stringAt(propTableSQLField); }
  void setTableSQLField(const QString& value) { setAt(propTableSQLField, value); }
  QString tableKeyField() const { return stringAt(propTableKeyField); }
  void setTableKeyField(const QString& value) { setAt(propTableKeyField, value); }
  QString tableValueField() const { return stringAt(propTableValueField); }
  void setTableValueField(const QString& value) { setAt(propTableValueField, value); }
  QString themeSQLField() const { return stringAt(propThemeSQLField); }
  void setThemeSQLField(const QString& value) { setAt(propThemeSQLField, value); }
  QString themeKeyField() const { return stringAt(propThemeKeyField); }
  void setThemeKeyField(const QString& value) { setAt(propThemeKeyField, value); }
  int tableSQLFieldType() const { return integerAt(propTableSQLFieldType); }
  void setTableSQLFieldType(int value) { setAt(propTableSQLFieldType, value); }
  int tableKeyFieldType() const { return integerAt(propTableKeyFieldType); }
  void setTableKeyFieldType(int value) { setAt(propTableKeyFieldType, value); }
  bool includeSQLFieldInKey() const { return flagAt(propIncludeSQLFieldInKey); }
  void setIncludeSQLFieldInKey(bool value) { setAt(propIncludeSQLFieldInKey, value); }
  bool onlyDrawSQL() const { return flagAt(propOnlyDrawSQL); }
  void setOnlyDrawSQL(bool value) { setAt(propOnlyDrawSQL, value); }
  bool useDefaultSymbol() const { return flagAt(propUseDefaultSymbol); }
  void setUseDefaultSymbol(bool value) { setAt(propUseDefaultSymbol, value); }
  std::optional<cv::mc::Symbol> defaultSymbol() const { return symbolAt(propDefaultSymbol); }
  void setDefaultSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propDefaultSymbol, value); }

  bool draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const override;
  // The database asked for the records (for tests and benchmarks).
  const RelatedLookup& lookup() const { return lookup_; }

protected:
  using LibraryRenderer::LibraryRenderer;
  // The shared properties, to start a schema with.
  static std::vector<PropertyInfo> sharedProperties();
  // Both classes keep their symbols as the first counted property.
  static constexpr int kCountedSymbols = 0;

  // The class a record's value falls in, -1 for none.
  virtual int classOf(const QVariant& value) const = 0;
  // Draws one feature of a class with its symbol; by default the feature itself.
  virtual void drawClassed(const cv::mc::LayerDrawContext& context, const cv::mc::DeviceFeature& feature,
                           const cv::mc::SymbolPainter& painter) const;

private:
  RelatedLookup::Request request(QString* error, std::optional<DatabaseTarget>& target) const;

  RelatedLookup lookup_;
  NoticeBoard notices_;
};

}  // namespace cv::sym
