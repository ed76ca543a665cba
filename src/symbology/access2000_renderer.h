#pragma once
// "MSSymbol.R_Access2000".
// Labels from a related database table: each feature's ThemeKey value is looked up in Table's
// DatabaseKey (or through the query in the SQL file), and the related record's Fields(i) are
// written with Symbols(i); with RelateSymbol the features are drawn with MatchSymbol or
// NoMatchSymbol by whether a related record exists. The unit and decimal properties come from
// the map.
//
// Drawing: the records are read once per view for the keys in view (IncludeKeyInSQL; otherwise the
// whole table or query, matched in memory) and kept for redraws of the same view. Each feature with
// a record gets its non-empty label values stacked over its anchor, the first on top; without
// AllowDuplicates a label text already drawn is not drawn again. Displays(i) are legend texts.
// Values are bound, never written into the SQL, so Delimiter is kept only for the map file;
// OpenMode 1 ("Client") reads the records into a scrollable set, 0 streams them.

#include "symbology/library_notices.h"
#include "symbology/library_renderer.h"
#include "symbology/related_table.h"

namespace cv::sym {

class R_Access2000 : public LibraryRendererOf<R_Access2000> {
public:
  // Property indices, in the order of the schema.
  enum Property {
    propDatabase,
    propSQL,
    propTable,
    propThemeKey,
    propDatabaseKey,
    propBackground,
    propRelateSymbol,
    propMatchSymbol,
    propNoMatchSymbol,
    propDelimiter,
    propAllowDuplicates,
    propIncludeKeyInSQL,
    propOpenMode,
    propAreaFactor,
    propDistanceFactor,
    propAreaUnit,
    propDistanceUnit,
    propAreaDP,
    propDistanceDP,
    propCoordinateDP,
  };
  // Counted properties.
  enum Counted {
    countedSymbols,
    countedFields,
    countedDisplays,
  };

  R_Access2000();
  static const RendererSchema& Schema();

  QString database() const { return stringAt(propDatabase); }
  void setDatabase(const QString& value) { setAt(propDatabase, value); }
  QString sql() const { return stringAt(propSQL); }
  void setSQL(const QString& value) { setAt(propSQL, value); }
  QString table() const { return stringAt(propTable); }
  void setTable(const QString& value) { setAt(propTable, value); }
  QString themeKey() const { return stringAt(propThemeKey); }
  void setThemeKey(const QString& value) { setAt(propThemeKey, value); }
  QString databaseKey() const { return stringAt(propDatabaseKey); }
  void setDatabaseKey(const QString& value) { setAt(propDatabaseKey, value); }
  bool relateSymbol() const { return flagAt(propRelateSymbol); }
  void setRelateSymbol(bool value) { setAt(propRelateSymbol, value); }
  std::optional<cv::mc::Symbol> matchSymbol() const { return symbolAt(propMatchSymbol); }
  void setMatchSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propMatchSymbol, value); }
  std::optional<cv::mc::Symbol> noMatchSymbol() const { return symbolAt(propNoMatchSymbol); }
  void setNoMatchSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propNoMatchSymbol, value); }
  QString delimiter() const { return stringAt(propDelimiter); }
  void setDelimiter(const QString& value) { setAt(propDelimiter, value); }
  bool allowDuplicates() const { return flagAt(propAllowDuplicates); }
  void setAllowDuplicates(bool value) { setAt(propAllowDuplicates, value); }
  bool includeKeyInSQL() const { return flagAt(propIncludeKeyInSQL); }
  void setIncludeKeyInSQL(bool value) { setAt(propIncludeKeyInSQL, value); }
  int openMode() const { return integerAt(propOpenMode); }
  void setOpenMode(int value) { setAt(propOpenMode, value); }
  double areaFactor() const { return numberAt(propAreaFactor); }
  void setAreaFactor(double value) { setAt(propAreaFactor, value); }
  double distanceFactor() const { return numberAt(propDistanceFactor); }
  void setDistanceFactor(double value) { setAt(propDistanceFactor, value); }
  QString areaUnit() const { return stringAt(propAreaUnit); }
  void setAreaUnit(const QString& value) { setAt(propAreaUnit, value); }
  QString distanceUnit() const { return stringAt(propDistanceUnit); }
  void setDistanceUnit(const QString& value) { setAt(propDistanceUnit, value); }
  int areaDP() const { return integerAt(propAreaDP); }
  void setAreaDP(int value) { setAt(propAreaDP, value); }
  int distanceDP() const { return integerAt(propDistanceDP); }
  void setDistanceDP(int value) { setAt(propDistanceDP, value); }
  int coordinateDP() const { return integerAt(propCoordinateDP); }
  void setCoordinateDP(int value) { setAt(propCoordinateDP, value); }
  cv::mc::TextSymbol symbols(int i) const { return item(countedSymbols, i).value<cv::mc::TextSymbol>(); }
  void setSymbols(int i, const cv::mc::TextSymbol& value) { setItem(countedSymbols, i, QVariant::fromValue(value)); }
  QString fields(int i) const { return item(countedFields, i).toString(); }
  void setFields(int i, const QString& value) { setItem(countedFields, i, value); }
  QString displays(int i) const { return item(countedDisplays, i).toString(); }
  void setDisplays(int i, const QString& value) { setItem(countedDisplays, i, value); }

  bool draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const override;
  const RelatedLookup& lookup() const { return lookup_; }

private:
  RelatedLookup lookup_;
  NoticeBoard notices_;
};

}  // namespace cv::sym
