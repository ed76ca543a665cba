/*
 * Runs one theme's attribute table window: a QTableView over a TRecordSetModel, with a menu bar of
 * commands and a four-panel status bar. Load has the model read the records, then restores font,
 * geometry and column layout from the layer's RecordSetSettings. StoreLayout writes these back
 * after header moves, resizes, font and footer changes; restoring_ keeps it from doing so
 * mid-restore. Clicks change the layer's selection, which refreshes the map and then the table
 * through Reload(false). Edits go through the layer's edit commands, and their results return
 * through the hooks installed at the end.
 */
#include "records/record_set_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTableView>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "documentwindows/query_builder.h"
#include "editing/feature_commands.h"
#include "records/field_properties_dialog.h"
#include "records/record_set_export.h"
#include "records/record_set_layout.h"
#include "records/record_set_model.h"
#include "records/record_set_print.h"
#include "stylingwindows/symbol_editors.h"
#include "widgets/printers.h"
#include "widgets/run_form.h"

namespace {

QString counted(qint64 n) { return cv::formatFloat(QStringLiteral("#,##0."), double(n)); }

// A font's style as the layout keeps it: bold 1, italic 2, underline 4, strike-out 8.
int fontStyle(const QFont& font) {
  // Packs the four flags as bits; for example, bold and underline give 1|4 = 5. setFontStyle below
  // unpacks the same bits.
  return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
}

void setFontStyle(QFont& font, int style) {
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
}

}  // namespace

TRecordSetWindow::TRecordSetWindow(TLayer& layer, TLayerManager& manager, bool onlySelected, bool readOnly,
                                   QWidget* parent)
    : QMainWindow(parent), layer_(layer), manager_(manager), readOnly_(readOnly), onlySelected_(onlySelected) {
  setObjectName(QStringLiteral("frmRecordSet"));
  // Closing destroys the window. closeEvent hands the layout to the layer before that happens.
  setAttribute(Qt::WA_DeleteOnClose);
  model_ = new TRecordSetModel(layer, manager, this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("gridRecordSet"));
  table_->setModel(model_);
  // The view's single row selection is only a cursor. The layer's selection is separate and is
  // changed through ClickRow and the Selection menu.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSortingEnabled(true);
  table_->horizontalHeader()->setSectionsMovable(true);
  table_->horizontalHeader()->setSortIndicatorShown(true);
  // Section -1 shows no column as sorted when the window opens.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // These sizes hold only until Load calls ApplyFont, which sets the row height from the font.
  table_->verticalHeader()->setDefaultSectionSize(15);
  table_->verticalHeader()->setFixedWidth(15);
  // Double click is left out of the triggers so that it stays free for toggling a record's
  // selection.
  table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::SelectedClicked);
  setCentralWidget(table_);
  // The panels, in UpdateStatus order, show: selected count, rows shown, total records, and which
  // records are shown.
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(this);
    panels_ << panel;
    statusBar()->addWidget(panel, 1);
  }
  relateNotice_ = new QLabel(this);
  relateNotice_->setObjectName(QStringLiteral("labelRelateNotice"));
  statusBar()->addPermanentWidget(relateNotice_);
  CreateCommands();
  // clicked carries no modifier keys, so the filter records them at each press for ClickRow.
  table_->viewport()->installEventFilter(this);
  connect(table_, &QTableView::clicked, this,
          [this](const QModelIndex& index) { ClickRow(index.row(), pressModifiers_); });
  // The double click toggles the row's feature in the selection as it was before its first click.
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // While editing, a double click on an editable cell is for editing and leaves the selection
    // alone.
    if (model_->CellEditable(index.column()) && model_->Editing()) return;
    // The double click's first click already replaced the selection, so the earlier selection is
    // restored before toggling. For example, with rows 2 and 5 selected, double-clicking row 7
    // gives 2, 5 and 7 rather than only 7.
    ReplaceSelection(beforeClick_);
    ToggleRow(index.row());
  });
  // The layout follows every change, so that saving the map finds it in the theme.
  auto store = [this] { StoreLayout(); };
  connect(table_->horizontalHeader(), &QHeaderView::sectionMoved, this, store);
  connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, store);
  connect(model_, &TRecordSetModel::recordChanged, this, [this] {
    // The map repaints without a full redraw, and Undo becomes available.
    manager_.Refresh(false);
    UpdateCommands();  // the change joined the edit log
  });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCommands(); });
  connect(model_, &TRecordSetModel::editRefused, this, [](const QString& message) { cv::dialogs().error(message); });
}

TRecordSetWindow::~TRecordSetWindow() = default;

TRecordSetWindow* TRecordSetWindow::Open(TLayer& layer, TLayerManager& manager, bool onlySelected, bool readOnly) {
  // When the model cannot load, the window is deleted and the caller gets null; the error text
  // goes unshown.
  auto* window = new TRecordSetWindow(layer, manager, onlySelected, readOnly);
  if (!window->Load()) {
    delete window;
    return nullptr;
  }
  window->show();
  return window;
}

bool TRecordSetWindow::Load() {
  setWindowTitle(QStringLiteral("Attributes for ") + layer_.Name() + QStringLiteral("..."));
  QString error;
  // Font, geometry and header changes during the restore fire the signals that call StoreLayout.
  // restoring_ stops them from writing half-restored settings.
  restoring_ = true;
  const bool loaded = model_->Load(onlySelected_, readOnly_, error);
  if (loaded) {
    const TRecordSetSettings& settings = layer_.RecordSetSettings;
    // A stored size of 0 or less falls back to 8 points.
    QFont font(settings.FontName, settings.FontSize > 0 ? settings.FontSize : 8);
    // The stored style comes from the bold header font, so its bold bit is dropped here; for
    // example, 5 loads as 4. ApplyFont sets bold where it is wanted.
    setFontStyle(font, settings.FontStyle & ~1);
    ApplyFont(font);
    model_->SetShowFooters(settings.ShowFooters);
    // Without a stored size, the window opens at 720 by 420 wherever the window system places it.
    if (settings.Width > 0 && settings.Height > 0)
      setGeometry(settings.Left, settings.Top, settings.Width, settings.Height);
    else
      resize(720, 420);
    RestoreColumnLayout(*table_->horizontalHeader(), model_->Fields(), settings);
  }
  restoring_ = false;
  UpdateStatus();
  UpdateCommands();
  return loaded;
}

void TRecordSetWindow::Reload(bool full) {
  // A light reload only re-reads selection marks, status and commands. A full one rereads the
  // records, for example after switching Only Selected.
  if (!full) {
    model_->SelectionChanged();
    UpdateStatus();
    UpdateCommands();
    return;
  }
  StoreLayout();
  // The feature id is kept rather than the row, because rows are renumbered by the reload. The
  // cursor returns only if that record is still shown.
  const qint64 current = model_->IdAt(CurrentRow());
  Load();
  if (current >= 0) FindRecord(current);
}

void TRecordSetWindow::StoreLayout() {
  // Nothing is written while a restore or a temporary auto-size is in progress.
  if (restoring_) return;
  TRecordSetSettings& settings = layer_.RecordSetSettings;
  const QFont font = table_->horizontalHeader()->font();
  settings.FontName = font.family();
  settings.FontSize = font.pointSize();
  settings.FontStyle = fontStyle(font);
  settings.ShowFooters = model_->ShowFooters();
  const QRect bounds = geometry();
  settings.Left = bounds.left();
  settings.Top = bounds.top();
  settings.Width = bounds.width();
  settings.Height = bounds.height();
  // The column order, widths and visibility go in with the rest, keyed by the model's fields.
  StoreColumnLayout(*table_->horizontalHeader(), model_->Fields(), settings);
}

void TRecordSetWindow::FindRecord(qint64 id) {
  const qint64 row = model_->Rows().RowOf(id);
  // RowOf gives -1 for a record the table does not show, such as an unselected one under Only
  // Selected. In that case nothing moves.
  if (row < 0) return;
  const QModelIndex index = model_->index(int(row), 0);
  table_->setCurrentIndex(index);
  table_->scrollTo(index, QAbstractItemView::PositionAtTop);
  // The search may start from the map, so the window is brought to the front.
  raise();
  activateWindow();
}

bool TRecordSetWindow::FindShape(const cv::mc::Shape& shape) {
  const cv::mc::MapLayer* source = layer_.MapLayer();
  if (!source || shape.isNull()) return false;
  // The spatial index gives the features of that very shape; the window may show only some.
  const std::unique_ptr<cv::mc::RecordSet> same = source->searchShape(shape, cv::mc::relationIdentical);
  if (!same) return false;
  qint64 first = -1;
  for (const qint64 id : same->ids()) {
    const qint64 row = model_->Rows().RowOf(id);
    if (row >= 0 && (first < 0 || row < first)) first = row;
  }
  if (first < 0) return false;
  FindRecord(model_->Rows().IdAt(first));
  return true;
}

QAction* TRecordSetWindow::Command(const QString& name) const { return findChild<QAction*>(name); }

int TRecordSetWindow::CurrentRow() const {
  const QModelIndex current = table_->currentIndex();
  // Footer rows hold totals, not records, so a cursor on them counts as no current row.
  return current.isValid() && !model_->IsFooterRow(current.row()) ? current.row() : -1;
}

QStringList TRecordSetWindow::StatusTexts() const {
  QStringList texts;
  for (const QLabel* panel : panels_) texts << panel->text();
  return texts;
}

void TRecordSetWindow::UpdateStatus() {
  const qint64 total = model_->TotalRecords();
  panels_[0]->setText(counted(layer_.Selection.Count()));
  panels_[1]->setText(counted(model_->DataRowCount()));
  // A negative total means the count is not known yet. Refresh Status Bar recounts it.
  panels_[2]->setText(total < 0 ? QStringLiteral("unknown") : counted(total));
  panels_[3]->setText(onlySelected_ ? QStringLiteral("selected records") : QStringLiteral("all records"));
  const QStringList relateErrors = model_->RelateErrors();
  // Relate errors are joined by spaces in the label and by newlines in its tooltip. The label
  // hides when there are none.
  relateNotice_->setText(relateErrors.isEmpty() ? QString()
                                                : QStringLiteral("Related table not shown: ") + relateErrors.join(u' '));
  relateNotice_->setToolTip(relateErrors.join(u'\n'));
  relateNotice_->setVisible(!relateErrors.isEmpty());
}

QString TRecordSetWindow::RelateNotice() const { return relateNotice_->text(); }

void TRecordSetWindow::CreateCommands() {
  // An action's object name is how Command finds it later, so UpdateCommands depends on these
  // names staying as they are.
  auto add = [this](QMenu* menu, const char* name, const char* caption, auto slot) {
    QAction* action = menu->addAction(QLatin1String(caption));
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  add(file, "actThemeProperties", "Theme Properties...", [this] { ThemeProperties(); });
  file->addSeparator();
  add(file, "actPrinterSetup", "Printer Setup...", [this] { PrinterSetup(); });
  add(file, "actPrint", "Print...", [this] { Print(); });
  file->addSeparator();
  add(file, "actClose", "Close", [this] { close(); });
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  add(edit, "actUndo", "Undo", [this] { Undo(); });
  add(edit, "actDeleteRecord", "Delete Record...", [this] { DeleteRecord(); });
  add(edit, "actDeleteSelected", "Delete Selected Records...", [this] { DeleteSelectedRecords(); });
  add(edit, "actCalculate", "Calculate Attribute...", [this] { CalculateAttribute(); });
  edit->addSeparator();
  add(edit, "actFind", "Find...", [this] { Find(); });
  QMenu* selection = menuBar()->addMenu(QStringLiteral("&Selection"));
  add(selection, "actToggleRecord", "Select/Unselect Current Record", [this] { ToggleRow(CurrentRow()); });
  add(selection, "actSelectTable", "Select All Records in Table", [this] { SelectAllInTable(); });
  add(selection, "actSelectAll", "Select All Records", [this] { SelectAllRecords(); });
  add(selection, "actClearSelection", "Clear Selected Records", [this] { ClearSelected(); });
  add(selection, "actSelectRange", "Select Range", [this] { SelectRange(); });
  add(selection, "actPromote", "Promote Selected", [this] { PromoteSelected(); });
  selection->addSeparator();
  add(selection, "actQueryBuilder", "Query Builder...", [this] { QueryBuilder(); });
  QMenu* zoom = menuBar()->addMenu(QStringLiteral("&Zoom"));
  add(zoom, "actZoomToFeature", "Zoom to Feature", [this] { ZoomToFeature(); });
  add(zoom, "actZoomToSelected", "Zoom to Selected", [this] { ZoomToSelected(); });
  add(zoom, "actZoomTheme", "Zoom Theme Extent", [this] { ZoomThemeExtent(); });
  add(zoom, "actZoomFull", "Zoom Full Extent", [this] { ZoomFullExtent(); });
  add(zoom, "actZoomPrevious", "Zoom Previous", [this] {
    manager_.PreviousExtent(true);
    UpdateCommands();
  });
  add(zoom, "actFlash", "Flash Feature", [this] { FlashFeature(); });
  QMenu* table = menuBar()->addMenu(QStringLiteral("&Table"));
  // The action is checkable, so triggered passes its new checked state to SetShowFooters.
  QAction* footers = add(table, "actFooters", "View Footers", [this](bool on) { SetShowFooters(on); });
  footers->setCheckable(true);
  // The action toggles the mode; UpdateCommands relabels it to name the mode it would switch to.
  add(table, "actOnlySelected", "Only Selected", [this] { SetOnlySelected(!onlySelected_); });
  add(table, "actColumnProperties", "Column Properties...", [this] { ColumnProperties(); });
  add(table, "actHideColumn", "Hide Column", [this] { HideCurrentColumn(); });
  add(table, "actUnhideColumns", "Unhide All Columns", [this] { UnhideAllColumns(); });
  add(table, "actFont", "Choose Font...", [this] { ChooseTableFont(); });
  add(table, "actReload", "Reload Table...", [this] {
    if (cv::dialogs().confirm(QStringLiteral(
            "Reloading the table re-reads the information from the theme.\rThis may take some time depending on the "
            "number of records\rin the table.\r\rIf you are only viewing selected records, the table will only\rbe "
            "reloaded with the current selection.\r\rAre you sure that you want to do this?")))
      Reload(true);
  });
  add(table, "actRefresh", "Refresh Table", [this] { Reload(false); });
  add(table, "actRefreshStatus", "Refresh Status Bar...", [this] { RefreshStatusBar(); });
  add(table, "actStartEditing", "Start Editing", [this] { SetEditing(true); });
  add(table, "actStopEditing", "Stop Editing", [this] { SetEditing(false); });
  QMenu* exports = menuBar()->addMenu(QStringLiteral("&Export"));
  add(exports, "actExportWord", "Microsoft Word...", [this] { Export(int(TRecordSetExportFormat::Word)); });
  add(exports, "actExportExcel", "Microsoft Excel...", [this] { Export(int(TRecordSetExportFormat::Excel)); });
  add(exports, "actExportCsv", "Comma Seperated Values...", [this] { Export(int(TRecordSetExportFormat::CommaSeparated)); });
  add(exports, "actExportText", "Text File..", [this] { Export(int(TRecordSetExportFormat::Text)); });
  add(exports, "actExportHtml", "HTML...", [this] { Export(int(TRecordSetExportFormat::Html)); });
  exports->addSeparator();
  QAction* component = add(exports, "actExportComponent", "Cartoveris Print Component...", [this] { ExportPrintComponent(); });
  const QString hint = QStringLiteral("Export the table to a file that can be imported and combined into a Cartoveris print file.");
  component->setStatusTip(hint);
  component->setToolTip(hint);
  exports->setToolTipsVisible(true);
}

void TRecordSetWindow::UpdateCommands() {
  const bool selected = layer_.Selection.Count() > 0;
  Command(QStringLiteral("actOnlySelected"))
      ->setText(onlySelected_ ? QStringLiteral("All Records") : QStringLiteral("Only Selected"));
  Command(QStringLiteral("actZoomToSelected"))->setEnabled(selected);
  Command(QStringLiteral("actPromote"))->setEnabled(selected);
  Command(QStringLiteral("actClearSelection"))->setEnabled(selected);
  // A range needs exactly two selected records to mark its ends.
  Command(QStringLiteral("actSelectRange"))->setEnabled(layer_.Selection.Count() == 2);
  Command(QStringLiteral("actZoomPrevious"))->setEnabled(manager_.HasPreviousExtent());
  // Start is offered only when the window was not opened read-only, the theme allows editing, and
  // editing is not already on.
  Command(QStringLiteral("actStartEditing"))->setEnabled(!readOnly_ && !model_->Editing() && layer_.AllowEditing);
  Command(QStringLiteral("actStopEditing"))->setEnabled(model_->Editing());
  Command(QStringLiteral("actThemeProperties"))->setEnabled(!model_->Editing());
  Command(QStringLiteral("actFooters"))->setChecked(model_->ShowFooters());
  // Undo follows the layer's undo list, whichever window made the edits.
  Command(QStringLiteral("actUndo"))->setEnabled(!layer_.UndoList.IsEmpty());
  Command(QStringLiteral("actDeleteRecord"))->setEnabled(EditingOn() && CurrentRow() >= 0);
  Command(QStringLiteral("actDeleteSelected"))->setEnabled(EditingOn() && selected);
  Command(QStringLiteral("actCalculate"))->setEnabled(EditingOn() && selected);
  // Column commands need a current cell to tell which column they act on.
  const bool cell = table_->currentIndex().isValid();
  Command(QStringLiteral("actColumnProperties"))->setEnabled(cell);
  Command(QStringLiteral("actHideColumn"))->setEnabled(cell);
}

// Edit commands need all three conditions, not only the model's edit mode.
bool TRecordSetWindow::EditingOn() const { return !readOnly_ && layer_.AllowEditing && model_->Editing(); }

// ---- selection ----

void TRecordSetWindow::CombineSelection(const std::vector<qint64>& ids, int mode) {
  // Without a map layer the selection is left as it is. Otherwise it is bound to the theme's
  // source layer first, so the ids are read in that layer's numbering.
  auto source = std::static_pointer_cast<cv::mc::MapLayer>(layer_.SourceLayer);
  if (!layer_.MapLayer()) return;
  if (layer_.Selection.SourceLayer() != source) layer_.Selection.Bind(source);
  layer_.Selection.Combine(ids, mode);
  AfterSelectionChange();
}

void TRecordSetWindow::AfterSelectionChange() {
  // The map refreshes first, then the table re-reads the selection marks.
  manager_.Refresh(false);
  Reload(false);
}

bool TRecordSetWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only presses on the table's viewport are recorded; events still pass on to the table.
  if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress)
    pressModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
  return QMainWindow::eventFilter(watched, event);
}

void TRecordSetWindow::ReplaceSelection(const std::vector<qint64>& ids) {
  auto source = std::static_pointer_cast<cv::mc::MapLayer>(layer_.SourceLayer);
  if (!layer_.MapLayer()) return;
  if (layer_.Selection.SourceLayer() != source) layer_.Selection.Bind(source);
  // The current ids are copied first, because removing them changes the set they are read from.
  const std::vector<qint64> current(layer_.Selection.Ids().begin(), layer_.Selection.Ids().end());
  layer_.Selection.Combine(current, selectionRemove);
  layer_.Selection.Combine(ids, selectionAdd);
  AfterSelectionChange();
}

// Ctrl toggles the clicked record. Shift selects exactly the rows from the anchor to the clicked
// row. A plain click selects only that record. Ctrl and plain clicks move the anchor to the
// clicked row.
void TRecordSetWindow::ClickRow(int row, Qt::KeyboardModifiers modifiers) {
  const qint64 id = model_->IdAt(row);
  if (id < 0) return;
  // Kept for a following double click, which restores it before toggling.
  beforeClick_.assign(layer_.Selection.Ids().begin(), layer_.Selection.Ids().end());
  if (modifiers & Qt::ControlModifier) {
    CombineSelection({id}, selectionToggle);
  } else if ((modifiers & Qt::ShiftModifier) && anchorRow_ >= 0 && anchorRow_ < model_->DataRowCount()) {
    std::vector<qint64> range;
    // For example, with the anchor at 3, Shift-clicking 6 selects rows 3 to 6, and Shift-clicking
    // 1 next selects rows 1 to 3.
    for (int r = std::min(anchorRow_, row); r <= std::max(anchorRow_, row); ++r) range.push_back(model_->IdAt(r));
    ReplaceSelection(range);
    return;  // the anchor stays for the next Shift click
  } else {
    ReplaceSelection({id});
  }
  anchorRow_ = row;
}

void TRecordSetWindow::ToggleRow(int row) {
  const qint64 id = model_->IdAt(row);
  if (id >= 0) CombineSelection({id}, selectionToggle);
}

void TRecordSetWindow::SelectAllInTable() {
  std::vector<qint64> ids;
  ids.reserve(std::size_t(model_->DataRowCount()));
  for (int row = 0; row < model_->DataRowCount(); ++row) ids.push_back(model_->IdAt(row));
  // Records already selected outside the table stay selected.
  CombineSelection(ids, selectionAdd);
}

void TRecordSetWindow::SelectAllRecords() {
  // The selection change comes back to this window through the theme, so there is no reload here.
  layer_.SelectAll();  // redraws the map and, through the theme, this window
}

void TRecordSetWindow::ClearSelected() { layer_.ClearSelection(); }

void TRecordSetWindow::SelectRange() {
  if (layer_.Selection.Count() != 2) return;
  std::vector<qint64> between;
  bool inside = false;
  // Each selected row flips inside, so the unselected rows between the two selected rows are
  // added. For example, with rows 2 and 6 selected, rows 3, 4 and 5 are added.
  for (int row = 0; row < model_->DataRowCount(); ++row) {
    if (model_->RowSelected(row))
      inside = !inside;
    else if (inside)
      between.push_back(model_->IdAt(row));
  }
  CombineSelection(between, selectionAdd);
}

void TRecordSetWindow::PromoteSelected() {
  // The model moves the selected rows to the top.
  model_->PromoteSelected();
  // The sort indicator is cleared because the order no longer follows a column.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  if (model_->DataRowCount() > 0) table_->setCurrentIndex(model_->index(0, 0));
}

// ---- zooming ----

void TRecordSetWindow::QueryBuilder() {
  if (SelectThroughQueryBuilder(layer_, this)) AfterSelectionChange();
}

void TRecordSetWindow::RefreshStatusBar() {
  {
    // The busy cursor covers only the recount and is gone before the status bar is redrawn.
    cv::BusyCursor busy;
    model_->RecountRecords();
  }
  UpdateStatus();
}

void TRecordSetWindow::ThemeProperties() {
  if (model_->Editing()) return;
  // The properties dialog can change the theme's records, so a full reload follows an accepted
  // dialog.
  if (layer_.ShowProperties(manager_, manager_.Map())) Reload(true);
}

void TRecordSetWindow::ZoomToFeature() {
  // With no current row, or a record without a shape, the map is left as it is.
  const cv::mc::Shape shape = model_->MapShapeAt(CurrentRow());
  if (shape.isNull()) return;
  manager_.PushExtent();
  TMapNavigator navigator(manager_);
  // A point has no extent, so a zero-size box is built at the point. A box with neither width nor
  // height zooms to the default scale centred there. Any other box is doubled about its centre to
  // leave a margin. A vertical line, for example, still zooms to its box.
  cv::mc::Rect box = shape.type() == cv::mc::shapePoint
                         ? cv::mc::Rect{shape.x(), shape.y(), shape.x(), shape.y()}
                         : shape.extent();
  if (box.width() != 0 || box.height() != 0) {
    box.scaleAboutCenter(2.0);
    navigator.ZoomToRectangle(box, true);
  } else {
    navigator.ZoomToScale(manager_.DefaultScale, box.left, box.bottom);
  }
  manager_.Refresh(false);
  // The feature flashes after the map is redrawn at the new extent.
  if (cv::mc::MapView* map = manager_.Map()) map->flashShape(shape, 3);
  UpdateCommands();
}

void TRecordSetWindow::ZoomToSelected() {
  TMapNavigator navigator(manager_);
  const std::optional<cv::mc::Rect> box = navigator.SelectedExtent(layer_);
  // Without a selected extent, nothing is pushed, so Zoom Previous is not disturbed.
  if (!box) return;
  manager_.PushExtent();
  if (box->width() != 0 || box->height() != 0)
    navigator.ZoomToRectangle(*box, true);
  else
    navigator.ZoomToScale(manager_.DefaultScale, box->left, box->bottom);
  UpdateCommands();
}

void TRecordSetWindow::ZoomThemeExtent() {
  manager_.PushExtent();
  // The extent is pushed before each zoom, so Zoom Previous can return to it.
  TMapNavigator(manager_).ZoomToRectangle(TMapNavigator(manager_).ThemeExtent(layer_), false);
  UpdateCommands();
}

void TRecordSetWindow::ZoomFullExtent() {
  manager_.PushExtent();
  TMapNavigator(manager_).ZoomToFull();
  UpdateCommands();
}

void TRecordSetWindow::FlashFeature() {
  const cv::mc::Shape shape = model_->MapShapeAt(CurrentRow());
  if (cv::mc::MapView* map = manager_.Map(); map && !shape.isNull()) map->flashShape(shape, 3);
}

// ---- table ----

void TRecordSetWindow::SetShowFooters(bool on) {
  model_->SetShowFooters(on);
  // The footer choice is stored with the layout so that it comes back next time.
  StoreLayout();
  UpdateCommands();
}

void TRecordSetWindow::SetOnlySelected(bool on) {
  onlySelected_ = on;
  Reload(true);
}

void TRecordSetWindow::SetEditing(bool on) {
  // Turning editing on is refused in a read-only window or on a theme that forbids editing.
  // Turning it off is always allowed.
  if (on && (readOnly_ || !layer_.AllowEditing)) return;
  model_->SetEditing(on);
  Reload(false);
}

void TRecordSetWindow::HideCurrentColumn() {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return;
  // The hidden state is part of the stored column layout.
  table_->horizontalHeader()->setSectionHidden(current.column(), true);
  StoreLayout();
}

void TRecordSetWindow::UnhideAllColumns() {
  for (int column = 0; column < model_->columnCount(); ++column)
    table_->horizontalHeader()->setSectionHidden(column, false);
  StoreLayout();
}

void TRecordSetWindow::Export(int format) {
  // The save dialog of each kind: its title, filter and extension.
  static const char* const kinds[][3] = {
      {"Save as Text File...", "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*", "csv"},
      {"Save as Text File...", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "txt"},
      {"Save as HTML...", "HTML Files (*.html;*.htm)|*.html;*.htm|All Files (*.*)|*.*", "html"},
      {"Save as Microsoft Word...", "Word Documents (*.docx)|*.docx|All Files (*.*)|*.*", "docx"},
      {"Save as Microsoft Excel...", "Excel Workbooks (*.xlsx)|*.xlsx|All Files (*.*)|*.*", "xlsx"}};
  // Any number outside the table does nothing.
  if (format < 0 || format >= int(std::size(kinds))) return;
  const auto kind = TRecordSetExportFormat(format);
  const auto& dialog = kinds[format];
  QString path;
  if (!AskForOutputFile(QLatin1String(dialog[0]), QLatin1String(dialog[1]), QLatin1String(dialog[2]), path)) return;
  cv::BusyCursor busy;
  QString error;
  if (!ExportRecordSet(*model_, *table_->horizontalHeader(), kind, path, error))
    cv::dialogs().error(QStringLiteral("The table could not be written to\r") + path + QStringLiteral("\r") + error);
}

bool TRecordSetWindow::AskForOutputFile(const QString& title, const QString& filter, const QString& extension,
                                        QString& path) {
  cv::FileDialogOptions options;
  options.title = title;
  options.filter = filter;
  options.defaultExt = extension;
  options.overwritePrompt = true;
  // A cancelled dialog or an empty path gives false, and the caller writes nothing.
  return cv::dialogs().saveFile(options, path) && !path.isEmpty();
}

void TRecordSetWindow::ExportPrintComponent() {
  QString path;
  if (!AskForOutputFile(QStringLiteral("Save as Cartoveris Print Component..."),
                        QStringLiteral("EMF Files (*.emf)|*.emf|All Files (*.*)|*.*"), QStringLiteral("emf"), path))
    return;
  QHeaderView& header = *table_->horizontalHeader();
  // widths stays empty when auto sizing is declined, so the loop after writing changes nothing.
  QList<int> widths;  // each column's width while the columns are sized to their data
  if (cv::dialogs().confirm(QStringLiteral("Would you like to auto size the columns?\rThis will ensure that all columns "
                                           "are\rsized to fit their data."))) {
    // Auto sizing fires sectionResized. restoring_ keeps these temporary widths out of the stored
    // layout until the screen widths are put back.
    restoring_ = true;  // the layout keeps the widths chosen on screen
    for (int column = 0; column < model_->columnCount(); ++column) {
      widths << header.sectionSize(column);
      table_->resizeColumnToContents(column);
    }
  }
  cv::BusyCursor busy;
  QString error;
  const bool written =
      TRecordSetPrint(*model_, header, table_->font(), table_->verticalHeader()->defaultSectionSize()).WriteMetafile(path, error);
  for (int column = 0; column < widths.size(); ++column) header.resizeSection(column, widths[column]);
  restoring_ = false;
  if (!written)
    cv::dialogs().error(QStringLiteral("The table could not be written to\r") + path + QStringLiteral("\r") + error);
}

void TRecordSetWindow::ColumnProperties() {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return;
  const int column = current.column();
  TfrmFieldProperties form(model_->Fields()[column], this);
  // A cancelled dialog or an empty display name leaves the column unchanged.
  if (!cv::runForm(form) || form.DisplayName().isEmpty()) return;
  model_->SetFieldAppearance(column, form.DisplayName(), form.Decimals());
  StoreLayout();
}

void TRecordSetWindow::ChooseTableFont() {
  QFont font = table_->font();
  if (ChooseFont(this, font)) ApplyFont(font);
}

void TRecordSetWindow::ApplyFont(const QFont& font) {
  // Cells get a plain font, while headers and footers get bold.
  QFont cells = font;
  cells.setBold(false);
  table_->setFont(cells);
  QFont bold = font;
  bold.setBold(true);
  table_->horizontalHeader()->setFont(bold);
  model_->SetFooterFont(bold);
  // The row height follows the point size; for example, 8 points gives 8*2+5 = 21.
  table_->verticalHeader()->setDefaultSectionSize(font.pointSize() * 2 + 5);
  StoreLayout();
}

void TRecordSetWindow::Find() {
  // The last search text is offered again.
  QString text = findText_;
  if (!cv::dialogs().inputBox(QStringLiteral("Find"), QStringLiteral("Text to find:"), text) || text.isEmpty()) return;
  findText_ = text;
  // Only shown columns are searched, in their on-screen order.
  const QList<int> columns = ShownColumns(*table_->horizontalHeader());
  const qint64 cells = qint64(model_->DataRowCount()) * columns.size();
  if (cells > 0) {
    // The cells in reading order, starting after the current one.
    const QModelIndex current = table_->currentIndex();
    qint64 start = -1;
    if (current.isValid() && !model_->IsFooterRow(current.row()))
      start = qint64(current.row()) * columns.size() + std::max(0, int(columns.indexOf(current.column())));
    cv::BusyCursor busy;
    for (qint64 step = 1; step <= cells; ++step) {
      // The modulo wraps the search round once, so the current cell is checked last.
      const qint64 cell = (start + step) % cells;
      const int row = int(cell / columns.size()), column = columns[int(cell % columns.size())];
      // The match is case-insensitive against the cell's displayed text.
      if (!model_->CellText(row, column).contains(text, Qt::CaseInsensitive)) continue;
      const QModelIndex found = model_->index(row, column);
      table_->setCurrentIndex(found);
      table_->scrollTo(found);
      return;
    }
  }
  cv::dialogs().information(QStringLiteral("The text \"%1\" is not in the table.").arg(text));
}

void TRecordSetWindow::PrinterSetup() {
  // The dialog edits the application's shared printer, which Print then uses.
  QPrintDialog dialog(&ApplicationPrinter(), this);
  dialog.setObjectName(QStringLiteral("dialogPrinterSetup"));
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  cv::runForm(dialog);
}

void TRecordSetWindow::Print() {
  QPrinter& printer = ApplicationPrinter();
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("dialogPrint"));
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (!cv::runForm(dialog)) return;
  cv::BusyCursor busy;
  QString error;
  if (!TRecordSetPrint(*model_, *table_->horizontalHeader(), table_->font(), table_->verticalHeader()->defaultSectionSize())
           .Print(printer, error))
    cv::dialogs().error(error);
}

// ---- editing ----

void TRecordSetWindow::DeleteRecord() {
  const qint64 id = model_->IdAt(CurrentRow());
  if (id < 0 || !EditingOn()) return;
  if (!cv::dialogs().confirm(DeleteFeatureQuestion(layer_, id))) return;
  // Rows are not removed here. The refresh passes the edit log on, and it reaches
  // ShowEditedFeatures through the hooks.
  if (DeleteFeatures(layer_, {id})) manager_.Refresh(true);  // the rows follow through the edit log
}

void TRecordSetWindow::DeleteSelectedRecords() {
  if (!EditingOn() || layer_.Selection.Count() == 0) return;
  if (!cv::dialogs().confirm(DeleteSelectedQuestion())) return;
  if (!DeleteFeatures(layer_, {layer_.Selection.Ids().begin(), layer_.Selection.Ids().end()}, true)) return;
  // The deleted records were the selection, so it is emptied.
  layer_.ClearSelection();
  manager_.Refresh(true);
}

void TRecordSetWindow::CalculateAttribute() {
  if (!EditingOn() || layer_.Selection.Count() == 0) return;
  QStringList names;
  // Only editable columns are offered.
  for (int column = 0; column < model_->Fields().size(); ++column)
    if (model_->CellEditable(column)) names << model_->Fields()[column].FieldName;
  if (names.isEmpty()) return;
  const QModelIndex current = table_->currentIndex();
  // The current column is offered first when it is editable; otherwise the first editable field
  // is.
  QString field = current.isValid() && model_->CellEditable(current.column()) ? model_->Fields()[current.column()].FieldName
                                                                                : names.first();
  const QString caption = QStringLiteral("Calculate Attribute");
  // A choice typed outside the list is refused.
  if (!cv::dialogs().chooseItem(caption, names, field) || !names.contains(field)) return;
  QString expression;
  if (!cv::dialogs().inputBox(caption, QStringLiteral("Value of ") + field + QStringLiteral(" for the selected records:"),
                              expression))
    return;
  const std::vector<qint64> ids(layer_.Selection.Ids().begin(), layer_.Selection.Ids().end());
  // The leading :: calls the free function that does the calculation, not this member. Each
  // selected record gets the expression's value in the map's coordinate system.
  if (::CalculateAttribute(layer_, manager_.MapCoordinateSystem.get(), ids, field, expression)) manager_.Refresh(true);
}

void TRecordSetWindow::Undo() {
  if (layer_.UndoList.IsEmpty()) return;
  // The table follows the undone edits through the same route as any other edit.
  UndoLastEdits(layer_, manager_, true);
}

void TRecordSetWindow::ShowEditedFeatures(const std::vector<GEditFeature>& edits) {
  // The current row index and column are kept. An invalid column becomes 0.
  const int row = table_->currentIndex().row(), column = std::max(0, table_->currentIndex().column());
  model_->ShowEditedFeatures(edits);
  // The row is clamped to the new count; for example, row 9 becomes row 4 when five rows remain.
  if (row >= 0 && model_->rowCount() > 0) table_->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), column));
  UpdateStatus();
  UpdateCommands();
}

void TRecordSetWindow::closeEvent(QCloseEvent* event) {
  // The layout is stored before the layer lets go of the window, so the theme keeps it.
  StoreLayout();
  layer_.CloseRecordSetWindow(false);
  QMainWindow::closeEvent(event);
}

void InstallRecordSetWindows() {
  // The layer reaches these windows only through the hooks. qobject_cast ignores any object that
  // is not a record-set window.
  TLayer::Hooks& hooks = TLayer::hooks();
  hooks.openRecordSetWindow = [](TLayer& layer, TLayerManager& manager, bool onlySelected) -> QObject* {
    // A window opened through the hook is never read-only.
    return TRecordSetWindow::Open(layer, manager, onlySelected, false);
  };
  hooks.refreshRecordSetWindow = [](QObject* window) {
    if (auto* records = qobject_cast<TRecordSetWindow*>(window)) records->Reload(false);
  };
  hooks.showEditedFeatures = [](QObject* window, const std::vector<GEditFeature>& edits) {
    if (auto* records = qobject_cast<TRecordSetWindow*>(window)) records->ShowEditedFeatures(edits);
  };
}
