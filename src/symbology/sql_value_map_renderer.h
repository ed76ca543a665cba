#pragma once
// "MSSymbol.R_SQLValueMap".
// Classes looked up in a database table: the query (SQL file) or Table gives each TableKeyField
// value a TableValueField value, matched against the theme's ThemeKeyField; Values(i) selects the
// symbol Symbols(i); other features take DefaultSymbol when UseDefaultSymbol is on.

#include "symbology/sql_renderer.h"

namespace cv::sym {

class R_SQLValueMap : public LibraryRendererOf<R_SQLValueMap, SQLRenderer> {
public:
  // Counted properties.
  enum Counted {
    countedSymbols,
    countedValues,
    countedDisplays,
  };

  R_SQLValueMap();
  static const RendererSchema& Schema();

  std::optional<cv::mc::Symbol> symbols(int i) const { return symbolItem(countedSymbols, i); }
  void setSymbols(int i, const std::optional<cv::mc::Symbol>& value) { setSymbolItem(countedSymbols, i, value); }
  QString values(int i) const { return item(countedValues, i).toString(); }
  void setValues(int i, const QString& value) { setItem(countedValues, i, value); }
  QString displays(int i) const { return item(countedDisplays, i).toString(); }
  void setDisplays(int i, const QString& value) { setItem(countedDisplays, i, value); }

protected:
  // The first class whose value equals the record's value as text (blanks around either ignored).
  int classOf(const QVariant& value) const override;
};

}  // namespace cv::sym
