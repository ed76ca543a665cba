#pragma once
// The table of contents of a map: one row per accessible theme, top of the drawing order first,
// with a check box (drawn or not), the theme's name, status icons and, for an expanded theme, its
// legend. Rows are reordered by dragging; themes of another map are copied by dragging them
// across; files dropped from the desktop are added.

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

#include "script/script_toc.h"

class QMimeData;
class TLayer;
class TLayerManager;

// A list of rows with three-state check boxes, rows of varying height and owner drawing.
class TDrawCheckList : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TDrawCheckList(QWidget* parent = nullptr);

  int Count() const { return int(items_.size()); }
  void AddItem(const QString& text, void* object, Qt::CheckState state);
  void ClearItems();
  void MoveItem(int fromIndex, int toIndex);
  QString ItemText(int index) const;
  void SetItemText(int index, const QString& text);
  void* ItemObject(int index) const;
  Qt::CheckState CheckState(int index) const;
  void SetCheckState(int index, Qt::CheckState state);
  bool Checked(int index) const { return CheckState(index) == Qt::Checked; }
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);

  // The current row; -1 when none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);

  int ItemHeight = 16;
  bool CheckCtl3D = true;
  bool HighlightSelected = false;
  QColor HighlightColor;

  // Nested: the list stops repainting at the first BeginUpdate and repaints at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateDepth_ > 0; }

  // Rows in viewport coordinates; -1 when no row is at y.
  int RowAt(int y) const;
  QRect RowRect(int index) const;
  int RowHeight(int index) const;
  // Where a row's check box is, in viewport coordinates.
  QRect CheckBoxRect(int index) const;
  // Recomputes the row heights (after something a row shows changed).
  void Relayout();

  // Lets the owner set a row's base height (0 keeps ItemHeight).
  std::function<void(TDrawCheckList* sender, int index, int& height)> OnMeasureItem;

signals:
  // After the user toggled an item's check box.
  void Toggled(int index);
  // After the current row changed.
  void IndexChanged(int index);

protected:
  // The height of a row: the base height; subclasses add their own parts.
  virtual int MeasureItem(int index) const;
  virtual void DrawItem(QPainter& painter, int index, const QRect& rect);
  // The user toggled the check box of a row.
  virtual void ToggleItem(int index);
  // Room kept free right of a row's text.
  virtual int TextRightInset(int index) const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  int BaseHeight(int index) const;

private:
  struct Item {
    QString text;
    void* object = nullptr;
    Qt::CheckState state = Qt::Unchecked;
    bool enabled = true;
  };
  void UpdateScrollRange();
  void Changed();

  std::vector<Item> items_;
  std::vector<int> tops_;  // content y of each row, plus the total height at the end
  int itemIndex_ = -1;
  int updateDepth_ = 0;
};

// Whether a properties dialog is installed for the theme's kind (feature or image theme).
bool ThemeHasPropertiesDialog(const TLayer& layer);

class TLayerTOC : public TDrawCheckList, public TScriptTOC {
  Q_OBJECT
public:
  explicit TLayerTOC(QWidget* parent = nullptr);
  ~TLayerTOC() override;

  TLayerManager* LayerManager() const { return manager_; }
  void SetLayerManager(TLayerManager* manager);
  bool Sorted() const { return false; }

  TLayer* CurrentLayer() const;
  void SetCurrentLayer(TLayer* layer);
  TLayer* LayerAt(int index) const;
  int IndexOfLayer(const TLayer* layer) const;

  // The theme chooser: the accessible themes other than excluded (feature themes only when asked)
  // in the "Select Item" list with the caption; none without a candidate or when cancelled.
  static TLayer* ChooseLayer(const QString& caption, TLayerManager* manager, TLayer* excluded, bool featureOnly);

  // Asked before an entry moves; clearing allow refuses the move.
  std::function<void(TLayerTOC* sender, int fromIndex, bool& allow, int toIndex)> OnChangePosition;
  // While it answers true a double click opens no properties.
  std::function<bool()> ViewLocked;
  // Redraws the map after a theme was switched on or off or moved (by default the view's refresh).
  std::function<void()> RedrawMap;
  // Imports a dropped theme file (".thm") into the map by running it; without one such a file is
  // offered to the loader like the others (which loads nothing for it).
  std::function<bool(const QString& file)> ImportThemeFile;

  // TScriptTOC
  QString CurrentLayerName() const override;
  void SelectLayerByName(const QString& name) override;
  void BeginUpdate() override { TDrawCheckList::BeginUpdate(); }
  void EndUpdate() override { TDrawCheckList::EndUpdate(); }
  void Rebuild() override;
  int RowCount() const override { return Count(); }
  void SelectRow(int index) override;
  void SelectLayer(TLayer* layer) override { SetCurrentLayer(layer); }
  void MoveEntry(int fromIndex, int toIndex) override;

  static constexpr int LegendRowHeight = 18;

  // Dragging entries. The data names the list and the row dragged.
  static QString EntryMimeType();
  QMimeData* EntryMimeData(int row) const;
  // Whether an entry of that data may be dropped on the row (own list: a row other than the
  // current one; another map's list: any row).
  bool AcceptsEntry(const QMimeData* data, int row) const;
  // Drops an entry: the own list moves the current entry to the row; another map's theme is added.
  bool DropEntry(const QMimeData* data, int row);
  // Files from the desktop: each file of a theme kind is added, the list rebuilt after each.
  int AddDroppedFiles(const QList<QUrl>& urls);
  // The extensions a dropped file may have (upper case, with the dot).
  static const QStringList& DroppableExtensions();

signals:
  // A theme came in by a drop (file or another map's entry).
  void LayersDropped();
  // The properties of the theme at index were accepted.
  void PropertiesAccepted(int index);

protected:
  int MeasureItem(int index) const override;
  void DrawItem(QPainter& painter, int index, const QRect& rect) override;
  void ToggleItem(int index) override;
  int TextRightInset(int index) const override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool viewportEvent(QEvent* event) override;

private:
  TLayer* LayerForRow(int index) const;
  void DrawStatusIcons(QPainter& painter, int index, const QRect& rect, TLayer& layer);
  static QStringList StatusIcons(const TLayer& layer);
  void DrawThemeLegend(QPainter& painter, const QRect& rect, TLayer& layer);
  int LegendHeight(TLayer& layer) const;
  void GrowAndRestoreExtent();
  void Redraw();
  void ShowNewTheme();

  TLayerManager* manager_ = nullptr;
  QPoint pressPosition_;
  bool dragCandidate_ = false;
  bool afterDoubleClick_ = false;
};
