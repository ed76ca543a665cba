#pragma once
// The attribute window of a theme ("Attributes for " + theme + "..."): its table linked both ways
// with the map's selection, with zooming to rows, footers, in-place editing while the theme is
// edited, export, and its layout kept in the theme's RecordSetSettings (which the map file saves).

#include <QMainWindow>
#include <QPointer>

#include "component/geometry_types.h"
#include "document/theme_parts.h"

class QLabel;
class QTableView;
class TLayer;
class TLayerManager;
class TRecordSetModel;

class TRecordSetWindow : public QMainWindow {
  Q_OBJECT
public:
  TRecordSetWindow(TLayer& layer, TLayerManager& manager, bool onlySelected, bool readOnly, QWidget* parent = nullptr);
  ~TRecordSetWindow() override;

  // Creates, loads and shows a theme's window; null (and nothing shown) when the theme has no
  // record set.
  static TRecordSetWindow* Open(TLayer& layer, TLayerManager& manager, bool onlySelected, bool readOnly);

  // With full: keeps the layout, reloads every row and returns to the current record. Without:
  // only repaints the rows' selection and the status bar.
  void Reload(bool full);
  // Writes the window's layout into the theme's settings.
  void StoreLayout();
  // Makes the row of feature id current and brings the window to the front.
  void FindRecord(qint64 id);
  // Makes current the first row whose feature has exactly this shape (theme coordinates) and
  // brings the window to the front; false when no row shows such a feature.
  bool FindShape(const cv::mc::Shape& shape);

  QTableView* Table() const { return table_; }
  TRecordSetModel* Model() const { return model_; }
  // The window's command of that object name ("actZoomToFeature", ...); null when there is none.
  QAction* Command(const QString& name) const;
  // The four status panels: selected, rows shown, total records, which records.
  QStringList StatusTexts() const;
  // Why related tables of the theme show no columns (empty when all show); at the status bar's end.
  QString RelateNotice() const;

  // Selection commands (also the menu's).
  void ToggleRow(int row);
  // A click on a row: the row's feature alone is selected; with Ctrl it is added or taken out;
  // with Shift the rows from the last clicked one to this one are selected.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers);
  void SelectAllInTable();
  void SelectAllRecords();
  void ClearSelected();
  void SelectRange();
  void PromoteSelected();
  // "Query Builder...": selects what a query finds, combined with the selection as chosen.
  void QueryBuilder();
  // Zoom commands.
  void ZoomToFeature();
  void ZoomToSelected();
  void ZoomThemeExtent();
  void ZoomFullExtent();
  void FlashFeature();
  // Table commands.
  void SetShowFooters(bool on);
  void SetOnlySelected(bool on);
  void SetEditing(bool on);
  void HideCurrentColumn();
  void UnhideAllColumns();
  // "Refresh Status Bar...": counts the theme's records again.
  void RefreshStatusBar();
  // "Theme Properties..." of the window's theme (off while editing).
  void ThemeProperties();
  // "Field Properties" of the current column; the header and cells follow what is accepted.
  void ColumnProperties();
  // Asks for a font; the cells take it, the header takes it in bold, rows its height.
  void ChooseTableFont();
  // The cells' font, the header's in bold, the row height (size * 2 + 5); the layout keeps it.
  void ApplyFont(const QFont& font);
  // Finds a text in the cells after the current one (wrapping round) and makes its cell current.
  void Find();
  void PrinterSetup();
  void Print();
  void Export(int format);  // a TRecordSetExportFormat
  // The table as a metafile a print file can take as a component.
  void ExportPrintComponent();

  // Editing commands: through the feature-editing delete and the theme's edit log.
  void DeleteRecord();
  void DeleteSelectedRecords();
  void CalculateAttribute();
  void Undo();
  // Brings the rows up to date after changes of the theme's features were written.
  void ShowEditedFeatures(const std::vector<GEditFeature>& edits);
  void ShowEditedFeature(const GEditFeature& edit) { ShowEditedFeatures({edit}); }

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool Load();
  void CreateCommands();
  void UpdateCommands();
  void UpdateStatus();
  void AfterSelectionChange();
  void CombineSelection(const std::vector<qint64>& ids, int mode);
  // The theme's selection becomes ids.
  void ReplaceSelection(const std::vector<qint64>& ids);
  int CurrentRow() const;
  // The file to export to, from a save dialog that asks before replacing one; false when cancelled.
  bool AskForOutputFile(const QString& title, const QString& filter, const QString& extension, QString& path);
  // Editing is possible (the window is not read-only, the theme allows it) and on.
  bool EditingOn() const;

  TLayer& layer_;
  TLayerManager& manager_;
  bool readOnly_;
  bool onlySelected_;
  TRecordSetModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QList<QLabel*> panels_;
  QLabel* relateNotice_ = nullptr;
  bool restoring_ = false;
  QString findText_;  // what Find looked for last
  Qt::KeyboardModifiers pressModifiers_;
  int anchorRow_ = -1;                   // the row a Shift click extends from
  std::vector<qint64> beforeClick_;      // the selection the last click replaced
};

// Lets themes open their attribute windows (TLayer::OpenRecordSetWindow).
void InstallRecordSetWindows();
