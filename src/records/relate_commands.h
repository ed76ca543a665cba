#pragma once
// The map window's "Related Tables" commands: adding a related database table or data source
// command to the current theme through their dialogs, and removing every relate of it. Each
// reports its failures in an error box (passwords masked) and refreshes the theme's field list.

#include <QString>

class QWidget;
class TLayer;

// The key names of a relate to a spatial database. The theme field of a spatial database theme is
// prefixed with the owner and table of the theme's data set (parts 2 and 3 of a five-part name,
// parts 1 and 2 otherwise); a relate to a spatial database table prefixes a bare table name with
// the user, and a bare table field with the (prefixed) table name.
struct TRelateKeys {
  QString themeField;
  QString table;
  QString tableField;
};
TRelateKeys SpatialRelateKeys(const TRelateKeys& chosen, const QString& themeDataSet, bool spatialTheme,
                              bool spatialRelate, const QString& user);

// Each true when a relate was added (or removed); theme may be null.
bool AddRelatedTableCommand(TLayer* theme, QWidget* parent);
bool AddADORelatedTableCommand(TLayer* theme, QWidget* parent);
bool RemoveRelatedTablesCommand(TLayer* theme);
