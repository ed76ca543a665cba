/*
 * Runs the map window's relate commands. Each command first checks that the theme is a map layer.
 * The two add commands then run their dialog and, behind a busy cursor, ask the theme to add the
 * relate from the dialog's answers. A failed attempt is reported with the connection details,
 * masked. The theme's attribute window is refreshed after every attempt, successful or not,
 * because its columns follow the relates.
 */
#include "records/relate_commands.h"

#include "common/dialogs.h"
#include "document/layer.h"
#include "records/ado_relate_dialog.h"
#include "records/relate_dialog.h"
#include "widgets/run_form.h"

namespace {

constexpr int kKeyFieldTypes = (1 << 1) | (1 << 4) | (1 << 5);  // integer, text and boolean fields
constexpr int kTableOrQuery = 2;

// A null theme counts as not a feature theme, which is why the commands accept null.
bool isFeatureTheme(const TLayer* theme) { return theme && theme->IsMapLayer(); }

// The owner and table parts of a spatial database data set name, each followed by a dot.
QString ownerAndTable(const QString& dataSet) {
  // For example, "a.b.c.d.e" (five parts) gives "b.c.", while "own.tab.x" gives "own.tab.". A
  // single-part name gives an empty prefix, and so does any name with fewer parts than the owner
  // and table need.
  const QStringList parts = dataSet.split(u'.');
  const int first = parts.size() == 5 ? 1 : 0;
  if (parts.size() < first + 2) return {};
  return parts[first] + u'.' + parts[first + 1] + u'.';
}

// Refreshes the theme's open attribute window, whose columns follow the relates.
void afterRelatesChanged(TLayer& theme) { theme.RefreshRecordSetWindow(); }

}  // namespace

TRelateKeys SpatialRelateKeys(const TRelateKeys& chosen, const QString& themeDataSet, bool spatialTheme,
                              bool spatialRelate, const QString& user) {
  // Names that already hold a dot are taken as qualified and left alone. For example, theme field
  // "ID" on data set "own.tab.x" becomes "own.tab.ID". A relate table "PARCELS" for user "u"
  // becomes "u.PARCELS", and its field "ID" becomes "u.PARCELS.ID".
  TRelateKeys keys = chosen;
  if (spatialTheme && !keys.themeField.contains(u'.')) keys.themeField = ownerAndTable(themeDataSet) + keys.themeField;
  if (spatialRelate) {
    // The table is prefixed before the table field, so the field takes the user-qualified table
    // name.
    if (!keys.table.contains(u'.')) keys.table = user + u'.' + keys.table;
    if (!keys.tableField.contains(u'.')) keys.tableField = keys.table + u'.' + keys.tableField;
  }
  return keys;
}

bool AddRelatedTableCommand(TLayer* theme, QWidget* parent) {
  if (!isFeatureTheme(theme)) {
    cv::dialogs().error(QStringLiteral("You cannot add a related table to this theme."));
    return false;
  }
  QStringList themeFields;
  // The theme's offered key fields are limited to the kKeyFieldTypes kinds.
  theme->GetFieldNames(kKeyFieldTypes, &themeFields, false, false);
  TfrmLayerRelate dialog(theme->Name(), themeFields, parent);
  if (!cv::runForm(dialog)) return false;
  // The key names are qualified before AddRelate sees them, and the same qualified names appear in
  // the error text.
  const TRelateKeys keys =
      SpatialRelateKeys({dialog.ThemeField(), dialog.Table(), dialog.TableField()}, theme->Filename(),
                        theme->TypeOfLayer == layerSDE, dialog.IsSDE(), dialog.User());
  QString errorText;
  bool added = false;
  {
    cv::BusyCursor busy;
    added = theme->AddRelate(dialog.Server(), dialog.Database(), errorText, dialog.CheckFields(), dialog.Password(),
                             dialog.User(), keys.tableField, keys.themeField, QString(), keys.table);
  }
  if (!added)
    cv::dialogs().error(QStringLiteral("Unable to add related database table.\r\rServer : ") + dialog.Server() +
                        QStringLiteral("\rDatabase : ") + MaskedConnection(dialog.Database()) + QStringLiteral("\rTable : ") + keys.table +
                        QStringLiteral("\rTheme Field : ") + keys.themeField + QStringLiteral("\rTable Field : ") +
                        keys.tableField + QStringLiteral("\rUser Name : ") + dialog.User() +
                        QStringLiteral("\rPassword : ") + MaskedPassword(dialog.Password()) + QStringLiteral("\r\r") +
                        errorText);
  // This runs even when adding failed, so the window reflects whatever relates the theme now
  // holds.
  afterRelatesChanged(*theme);
  return added;
}

bool AddADORelatedTableCommand(TLayer* theme, QWidget* parent) {
  if (!isFeatureTheme(theme)) {
    cv::dialogs().error(QStringLiteral("You cannot add a related table to this theme."));
    return false;
  }
  // Unlike the database dialog, no theme field list is passed here, and the dialog's answers go to
  // AddADORelate unqualified.
  TfrmADORelate dialog(theme->Name(), kTableOrQuery, {}, {}, {}, {}, false, parent);
  if (!cv::runForm(dialog)) return false;
  QString errorText;
  bool added = false;
  {
    cv::BusyCursor busy;
    added = theme->AddADORelate(dialog.CommandType(), dialog.Connection(), errorText, dialog.CheckFields(),
                                dialog.TableField(), dialog.ThemeField(), dialog.Command());
  }
  if (!added)
    cv::dialogs().error(QStringLiteral("Unable to add related ADO database table.\r\rConnection : ") +
                        MaskedConnection(dialog.Connection()) + QStringLiteral("\rCommand : ") + dialog.Command() +
                        QStringLiteral("\rTheme Field : ") + dialog.ThemeField() + QStringLiteral("\rTable Field : ") +
                        dialog.TableField() + QStringLiteral("\r\r") + errorText);
  afterRelatesChanged(*theme);
  return added;
}

bool RemoveRelatedTablesCommand(TLayer* theme) {
  if (!isFeatureTheme(theme)) {
    cv::dialogs().error(QStringLiteral("You cannot clear the related tables on this theme."));
    return false;
  }
  // Every relate of the theme is removed at once, with no confirmation and no failure case, so the
  // command always reports true.
  theme->RemoveRelates();
  afterRelatesChanged(*theme);
  return true;
}
