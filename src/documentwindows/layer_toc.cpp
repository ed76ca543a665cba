/*
 * Shows a map's themes as a scrolling list of check-box rows and lets the user reorder, copy, add,
 * switch on or off and open the properties of themes from it. TDrawCheckList keeps the rows and a
 * prefix table of their content tops that drives scrolling, hit testing and painting; TLayerTOC
 * fills the rows from a TLayerManager and overrides measuring, drawing and toggling to show status
 * icons and legends. Edits made through the list go to the manager first, then the rows are moved
 * or rebuilt to match. Drags carry the source list's address and row, checked against a registry
 * of living lists before use.
 */
#include "documentwindows/layer_toc.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "common/dialogs.h"
#include "component/colour.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/legend_painter.h"

namespace {

// The text of a row sits vertically centred in this band at the row's top.
constexpr int kTextBand = 24;
// The text starts right of the check box, which spans x 6 to 19 (kCheckLeft plus kCheckSize).
constexpr int kTextLeft = 26;
constexpr int kCheckLeft = 6;
constexpr int kCheckTop = 6;
constexpr int kCheckSize = 13;
// Status icons are drawn this many pixels apart, right to left.
constexpr int kIconStep = 11;

// Every TLayerTOC registers itself here on construction and leaves on destruction, so a list
// address read from drag data is used only while that list still exists.
QSet<const TLayerTOC*>& liveLists() {
  static QSet<const TLayerTOC*> lists;
  return lists;
}

// The list and row named by dragged entry data; false when the data is not an entry.
bool parseEntry(const QMimeData* data, const TLayerTOC*& source, int& row) {
  // The payload is "address,row" in decimal, as written by EntryMimeData.
  if (!data || !data->hasFormat(TLayerTOC::EntryMimeType())) return false;
  const QList<QByteArray> parts = data->data(TLayerTOC::EntryMimeType()).split(',');
  if (parts.size() != 2) return false;
  bool okPointer = false, okRow = false;
  const auto pointer = parts[0].toULongLong(&okPointer);
  row = parts[1].toInt(&okRow);
  if (!okPointer || !okRow) return false;
  const auto* candidate = reinterpret_cast<const TLayerTOC*>(quintptr(pointer));
  // An address naming no living list is refused before it is ever dereferenced.
  if (!liveLists().contains(candidate)) return false;
  source = candidate;
  return true;
}

}  // namespace

// ---- TDrawCheckList ----

TDrawCheckList::TDrawCheckList(QWidget* parent) : QAbstractScrollArea(parent) {
  // The highlight fill defaults to the window text colour of the palette at construction.
  HighlightColor = palette().color(QPalette::WindowText);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // tops_ always holds Count()+1 entries; with no rows it is just the total height 0.
  tops_.push_back(0);
}

void TDrawCheckList::AddItem(const QString& text, void* object, Qt::CheckState state) {
  items_.push_back(Item{text, object, state, true});
  Changed();
}

void TDrawCheckList::ClearItems() {
  items_.clear();
  itemIndex_ = -1;
  Changed();
}

void TDrawCheckList::MoveItem(int fromIndex, int toIndex) {
  // Out-of-range indices and a move onto itself are ignored.
  if (fromIndex < 0 || fromIndex >= Count() || toIndex < 0 || toIndex >= Count() || fromIndex == toIndex) return;
  Item moving = items_[fromIndex];
  items_.erase(items_.begin() + fromIndex);
  items_.insert(items_.begin() + toIndex, moving);
  Changed();
}

QString TDrawCheckList::ItemText(int index) const {
  return index >= 0 && index < Count() ? items_[index].text : QString();
}

void TDrawCheckList::SetItemText(int index, const QString& text) {
  if (index < 0 || index >= Count()) return;
  items_[index].text = text;
  Changed();
}

void* TDrawCheckList::ItemObject(int index) const {
  return index >= 0 && index < Count() ? items_[index].object : nullptr;
}

Qt::CheckState TDrawCheckList::CheckState(int index) const {
  return index >= 0 && index < Count() ? items_[index].state : Qt::Unchecked;
}

void TDrawCheckList::SetCheckState(int index, Qt::CheckState state) {
  if (index < 0 || index >= Count()) return;
  items_[index].state = state;
  // Only repaints: a check state does not change any row height.
  viewport()->update();
}

bool TDrawCheckList::ItemEnabled(int index) const { return index >= 0 && index < Count() && items_[index].enabled; }

void TDrawCheckList::SetItemEnabled(int index, bool enabled) {
  if (index < 0 || index >= Count()) return;
  items_[index].enabled = enabled;
  viewport()->update();
}

void TDrawCheckList::SetItemIndex(int index) {
  // Any out-of-range index clears the current row rather than being clamped.
  if (index < 0 || index >= Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  if (index >= 0) {
    // Keep the current row in sight.
    const int top = tops_[index], bottom = tops_[index + 1];
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height()) bar->setValue(bottom - viewport()->height());
  }
  viewport()->update();
  // Emitted only on a real change, since an equal index returned early.
  emit IndexChanged(index);
}

void TDrawCheckList::BeginUpdate() {
  // Only the outermost call stops painting; nested calls just count.
  if (updateDepth_++ == 0) viewport()->setUpdatesEnabled(false);
}

void TDrawCheckList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ > 0) return;
  // Row heights are measured once here, for all changes made inside the update.
  Relayout();
  viewport()->setUpdatesEnabled(true);
  viewport()->update();
}

int TDrawCheckList::BaseHeight(int index) const {
  int height = 0;
  // The hook may leave height at 0 or set it negative; either keeps ItemHeight.
  if (OnMeasureItem) OnMeasureItem(const_cast<TDrawCheckList*>(this), index, height);
  return height > 0 ? height : ItemHeight;
}

int TDrawCheckList::MeasureItem(int index) const { return BaseHeight(index); }

void TDrawCheckList::Relayout() {
  tops_.assign(1, 0);
  // Each row is at least 1 pixel high so tops_ rises strictly and each y maps to one row. Example:
  // three rows of 24 give {0, 24, 48, 72}.
  for (int i = 0; i < Count(); ++i) tops_.push_back(tops_.back() + std::max(1, MeasureItem(i)));
  UpdateScrollRange();
}

void TDrawCheckList::Changed() {
  // While updating, tops_ is kept at the right size with plain ItemHeight rows so index lookups
  // such as SetItemIndex stay in range; EndUpdate measures properly.
  if (updateDepth_ > 0) {
    tops_.assign(1, 0);
    for (int i = 0; i < Count(); ++i) tops_.push_back(tops_.back() + ItemHeight);
    return;
  }
  Relayout();
  viewport()->update();
}

void TDrawCheckList::UpdateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(viewport()->height());
  bar->setSingleStep(ItemHeight);
  // The scroll range is the content's overhang: 200 pixels of rows in a 150-pixel viewport give 0
  // to 50.
  bar->setRange(0, std::max(0, tops_.back() - viewport()->height()));
}

int TDrawCheckList::RowAt(int y) const {
  const int content = y + verticalScrollBar()->value();
  if (content < 0) return -1;
  // upper_bound finds the first top beyond y; the row before it contains y. With tops {0, 24, 48,
  // 72}, y 30 gives row 1 and y 72 gives index 3, which is not a row, so -1.
  const auto it = std::upper_bound(tops_.begin(), tops_.end(), content);
  const int row = int(it - tops_.begin()) - 1;
  return row >= 0 && row < Count() ? row : -1;
}

QRect TDrawCheckList::RowRect(int index) const {
  // An empty rect for any index without a row or without a matching entry in tops_.
  if (index < 0 || index >= Count() || index + 1 >= int(tops_.size())) return {};
  const int top = tops_[index] - verticalScrollBar()->value();
  return QRect(0, top, viewport()->width(), tops_[index + 1] - tops_[index]);
}

int TDrawCheckList::RowHeight(int index) const { return RowRect(index).height(); }

QRect TDrawCheckList::CheckBoxRect(int index) const {
  const QRect row = RowRect(index);
  if (row.isNull()) return {};
  return QRect(row.left() + kCheckLeft, row.top() + kCheckTop, kCheckSize, kCheckSize);
}

void TDrawCheckList::DrawItem(QPainter& painter, int index, const QRect& rect) {
  const bool current = index == itemIndex_;
  const QPalette& pal = palette();
  // The fill uses HighlightColor only when HighlightSelected is set; otherwise the current row is
  // marked by its frame alone.
  painter.fillRect(rect, current && HighlightSelected ? HighlightColor : pal.color(QPalette::Base));

  QStyleOptionButton box;
  box.initFrom(this);
  box.rect = QRect(rect.left() + kCheckLeft, rect.top() + kCheckTop, kCheckSize, kCheckSize);
  box.state = QStyle::State_Enabled;
  switch (CheckState(index)) {
    case Qt::Checked: box.state |= QStyle::State_On; break;
    case Qt::PartiallyChecked: box.state |= QStyle::State_NoChange; break;
    default: box.state |= QStyle::State_Off; break;
  }
  // With CheckCtl3D cleared the box is drawn in the read-only state.
  if (!CheckCtl3D) box.state |= QStyle::State_ReadOnly;
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);

  const bool enabled = isEnabled() && ItemEnabled(index);
  QColor textColour = enabled ? pal.color(QPalette::Text) : pal.color(QPalette::Dark);
  if (current && HighlightSelected && enabled) textColour = pal.color(QPalette::HighlightedText);
  painter.setPen(textColour);
  // The text band is at most kTextBand high, so in a taller row such as an expanded theme the name
  // stays in the top band above the legend.
  const QRect textRect(rect.left() + kTextLeft, rect.top(), std::max(0, rect.width() - kTextLeft - TextRightInset(index)),
                       std::min(kTextBand, rect.height()));
  // Text longer than the room left of TextRightInset is cut with an ellipsis.
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(ItemText(index), Qt::ElideRight, textRect.width()));

  if (current) {  // a raised frame
    // Light top and left edges with dark bottom and right edges give the raised look.
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
  }
}

int TDrawCheckList::TextRightInset(int) const { return 4; }

void TDrawCheckList::ToggleItem(int index) {
  // Disabled rows cannot be toggled; a partially checked box becomes checked.
  if (index < 0 || index >= Count() || !ItemEnabled(index)) return;
  SetCheckState(index, CheckState(index) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  emit Toggled(index);
}

void TDrawCheckList::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  const QRect visible = viewport()->rect();
  // Painting starts at the first visible row and stops at the first row below the viewport; RowAt
  // gives -1 past the last row, so the loop then starts at 0.
  for (int i = std::max(0, RowAt(0)); i < Count(); ++i) {
    const QRect row = RowRect(i);
    if (row.top() > visible.bottom()) break;
    painter.save();
    // Each row is clipped to its own rect so an overriding DrawItem cannot paint over its
    // neighbours.
    painter.setClipRect(row);
    DrawItem(painter, i, row);
    painter.restore();
  }
}

void TDrawCheckList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The page and the scroll range depend on the viewport height, so they are redone on every
  // resize.
  UpdateScrollRange();
}

void TDrawCheckList::scrollContentsBy(int, int) { viewport()->update(); }

void TDrawCheckList::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const int row = RowAt(at.y());
  // The row is read before the button check; only the left button selects or toggles.
  if (event->button() != Qt::LeftButton) return;
  SetItemIndex(row);
  // The hit area is the 13-pixel box widened by 2 pixels on each side, 17 pixels square. The row
  // becomes current first, which TLayerTOC::ToggleItem relies on.
  if (row >= 0 && CheckBoxRect(row).adjusted(-2, -2, 2, 2).contains(at)) ToggleItem(row);
}

void TDrawCheckList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // With no current row (-1), Up selects row 0; Down from -1 selects row 0 too, and with no rows
    // it stays -1.
    case Qt::Key_Up: SetItemIndex(std::max(0, ItemIndex() - 1)); break;
    case Qt::Key_Down: SetItemIndex(std::min(Count() - 1, ItemIndex() + 1)); break;
    case Qt::Key_Space: ToggleItem(ItemIndex()); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
}

// ---- TLayerTOC ----

TLayerTOC::TLayerTOC(QWidget* parent) : TDrawCheckList(parent) {
  liveLists().insert(this);
  setAcceptDrops(true);
  // Drag events are delivered to the viewport, so it must accept drops as well as the widget.
  viewport()->setAcceptDrops(true);
}

TLayerTOC::~TLayerTOC() { liveLists().remove(this); }


void TLayerTOC::SetLayerManager(TLayerManager* manager) {
  manager_ = manager;
  Rebuild();
}

TLayer* TLayerTOC::LayerForRow(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  // A row without an object is looked up by its text in the manager.
  if (auto* layer = static_cast<TLayer*>(ItemObject(index))) return layer;
  return manager_ ? manager_->FindLayer(ItemText(index), false) : nullptr;
}

TLayer* TLayerTOC::LayerAt(int index) const { return LayerForRow(index); }

// Uses the row's stored object only, with no fallback by name.
TLayer* TLayerTOC::CurrentLayer() const { return static_cast<TLayer*>(ItemObject(ItemIndex())); }

int TLayerTOC::IndexOfLayer(const TLayer* layer) const {
  for (int i = 0; i < Count(); ++i)
    if (ItemObject(i) == layer) return i;
  return -1;
}

void TLayerTOC::SetCurrentLayer(TLayer* layer) {
  int found = -1;
  if (layer) {
    for (int i = 0; i < Count(); ++i) {
      const TLayer* candidate = static_cast<TLayer*>(ItemObject(i));
      // A theme with the same file also matches; when several rows match, the last one becomes
      // current.
      if (candidate == layer || (candidate && candidate->Filename() == layer->Filename())) found = i;
    }
  }
  SetItemIndex(found);
}

QString TLayerTOC::CurrentLayerName() const {
  const TLayer* layer = CurrentLayer();
  return layer ? layer->Name() : QString();
}

void TLayerTOC::SelectLayerByName(const QString& name) {
  int found = -1;
  for (int i = 0; i < Count(); ++i) {
    const TLayer* layer = static_cast<TLayer*>(ItemObject(i));
    // With duplicate names the last matching row wins; no match clears the current row.
    if (layer && layer->Name() == name) found = i;
  }
  SetItemIndex(found);
}

void TLayerTOC::SelectRow(int index) { SetItemIndex(index >= 0 && index < Count() ? index : -1); }

void TLayerTOC::Rebuild() {
  // The current index is remembered because ClearItems resets it to -1.
  const int remembered = ItemIndex();
  TDrawCheckList::BeginUpdate();
  // Signals are blocked while the rows are rebuilt, so IndexChanged is sent at most once, below,
  // and only when the index really changed.
  const QSignalBlocker quiet(this);
  ClearItems();
  if (manager_) {
    for (const auto& layer : manager_->Layers())
      if (layer->Accessible) AddItem(layer->Name(), layer.get(), layer->IsVisible ? Qt::Checked : Qt::Unchecked);
  }
  SetItemIndex(remembered < Count() ? remembered : -1);
  TDrawCheckList::EndUpdate();
  if (ItemIndex() != remembered) emit IndexChanged(ItemIndex());
}

void TLayerTOC::MoveEntry(int fromIndex, int toIndex) {
  // A negative target means the last row.
  if (toIndex < 0) toIndex = Count() - 1;
  if (fromIndex < 0 || fromIndex >= Count() || toIndex < 0 || toIndex >= Count() || fromIndex == toIndex) return;
  bool allow = true;
  // The owner's hook may refuse the move or change the target row.
  if (OnChangePosition) OnChangePosition(this, fromIndex, allow, toIndex);
  if (!allow) return;
  const Qt::CheckState state = CheckState(fromIndex);
  TLayer* moving = LayerForRow(fromIndex);
  TLayer* target = LayerForRow(toIndex);
  if (manager_ && moving && target) {
    // The manager is moved by its own indices, taken from the row's theme pointers, because rows
    // skip inaccessible themes.
    const int from = manager_->IndexOf(moving), to = manager_->IndexOf(target);
    manager_->MoveLayer(from, to, false);
    // The list rows are moved only when the manager actually put the theme at the target;
    // otherwise the list stays as it was.
    if (manager_->IndexOf(moving) != to) return;  // the manager refused the move
    Redraw();
  }
  MoveItem(fromIndex, toIndex);
  SetItemIndex(toIndex);
  // The row keeps the check state it had before the move.
  SetCheckState(toIndex, state);
}

TLayer* TLayerTOC::ChooseLayer(const QString& caption, TLayerManager* manager, TLayer* excluded, bool featureOnly) {
  if (!manager) return nullptr;
  QStringList names;
  std::vector<TLayer*> candidates;
  for (const auto& layer : manager->Layers()) {
    // Skips inaccessible themes, the excluded one and, when featureOnly is set, themes that are
    // not map layers.
    if (!layer->Accessible || layer.get() == excluded || (featureOnly && !layer->IsMapLayer())) continue;
    names.append(layer->Name());
    candidates.push_back(layer.get());
  }
  if (candidates.empty()) return nullptr;
  QString chosen;
  if (!cv::dialogs().chooseItem(caption, names, chosen)) return nullptr;
  // names and candidates are parallel; with duplicate names the first theme of that name is
  // returned.
  const int index = int(names.indexOf(chosen));
  return index >= 0 ? candidates[index] : nullptr;
}

void TLayerTOC::ToggleItem(int index) {
  // The base class toggles the box and emits Toggled; the theme is only updated when the toggled
  // row is the current one, which a mouse click has already made it.
  TDrawCheckList::ToggleItem(index);
  TLayer* layer = CurrentLayer();
  if (!layer || !manager_ || index != ItemIndex()) return;
  layer->IsVisible = Checked(index);
  manager_->RefreshLayerVisibility(manager_->IndexOf(layer), false);
  Redraw();
}

void TLayerTOC::Redraw() {
  // The owner's RedrawMap hook takes precedence over refreshing the manager's map view.
  if (RedrawMap) RedrawMap();
  else if (manager_ && manager_->Map()) manager_->Map()->refresh();
}

// ---- heights and drawing ----

int TLayerTOC::LegendHeight(TLayer& layer) const {
  // Dynamic and image themes always take one legend row.
  if (layer.TypeOfLayer == layerDynamic || layer.IsImageLayer()) return LegendRowHeight;
  return int(ThemeLegendRows(layer).size()) * LegendRowHeight;
}

int TLayerTOC::MeasureItem(int index) const {
  const int base = BaseHeight(index);
  TLayer* layer = LayerForRow(index);
  // Collapsed rows get 8 extra pixels: with ItemHeight 16 a row is 24 high. An expanded theme with
  // 3 legend rows is 16 + 10 + 3 × 18 = 80.
  if (!manager_ || !layer || !layer->Expanded) return base + 8;
  return base + 10 + LegendHeight(*layer);
}

// The status icons of a feature theme, right to left.
QStringList TLayerTOC::StatusIcons(const TLayer& layer) {
  QStringList icons;
  // Only map layers show status icons; the first name in the list is drawn rightmost.
  if (!layer.IsMapLayer()) return icons;
  if (layer.AllowEditing)
    icons << (layer.EnforceTopology ? QStringLiteral("TOC_EDITABLE_TOPOLOGY") : QStringLiteral("TOC_EDITABLE"));
  if (layer.SnappingLayer) icons << QStringLiteral("TOC_SNAPPING");
  if (layer.IsProjected()) icons << QStringLiteral("TOC_PROJECTED");
  return icons;
}

int TLayerTOC::TextRightInset(int index) const {
  const TLayer* layer = LayerForRow(index);
  const int icons = layer ? int(StatusIcons(*layer).size()) : 0;
  // Two icons keep 11 × 2 + 2 + 4 = 28 pixels free; no icons keep the base 4.
  return icons > 0 ? kIconStep * icons + 2 + 4 : 4;
}

void TLayerTOC::DrawStatusIcons(QPainter& painter, int index, const QRect& rect, TLayer& layer) {
  const QStringList icons = StatusIcons(layer);
  if (icons.isEmpty()) return;
  // The backing box is 2 pixels wider than the icons; for two icons 24 pixels, ending at the row's
  // right edge.
  const int width = kIconStep * int(icons.size()) + 2;
  const QRect area(rect.right() - width, rect.top() + 5, width, 16);
  const bool highlighted = index == ItemIndex() && HighlightSelected;
  // The box matches the row's highlight fill, so icons stay readable on a highlighted row.
  painter.fillRect(area, highlighted ? HighlightColor : palette().color(QPalette::Button));
  int x = area.right() - kIconStep;
  for (const QString& name : icons) {
    painter.drawPixmap(x, area.top() + (area.height() - kIconStep) / 2, TocPicture(name));
    x -= kIconStep;
  }
}

void TLayerTOC::DrawThemeLegend(QPainter& painter, const QRect& rect, TLayer& layer) {
  // The legend is indented 4 pixels from the row.
  const QRect area = rect.translated(4, 0);
  TLegendTheme theme;
  theme.symbol = layer.DefaultSymbol();
  theme.shape = layer.Shape;
  theme.name = layer.Name();
  if (manager_) theme.background = cv::mc::colourFromValue(manager_->BackgroundColour());
  int offset = 0;
  // A dynamic theme is shown as one white, unoutlined polygon fill.
  if (layer.TypeOfLayer == layerDynamic) {
    TLegendRow white;
    white.kind = TLegendRowKind::Symbol;
    white.symbol = cv::mc::Symbol(cv::mc::symbolFill);
    white.symbol.setColour(Qt::white);
    white.symbol.setOutline(false);
    theme.shape = shapePolygon;
    DrawLegendRows(painter, area, {white}, theme, LegendRowHeight, offset);
    return;
  }
  if (layer.IsImageLayer()) {
    // The image picture sits one legend row below the row's top, centred in an 18-pixel square 20
    // pixels in.
    painter.drawPixmap(area.left() + 20 + (LegendRowHeight - kIconStep) / 2,
                       area.top() + LegendRowHeight + (LegendRowHeight - kIconStep) / 2, TocPicture(QStringLiteral("IMAGE")));
    return;
  }
  DrawLegendRows(painter, area, ThemeLegendRows(layer), theme, LegendRowHeight, offset);
}

void TLayerTOC::DrawItem(QPainter& painter, int index, const QRect& rect) {
  // The base draws the box, name and frame; icons and legend are painted over it.
  TDrawCheckList::DrawItem(painter, index, rect);
  TLayer* layer = LayerForRow(index);
  if (!layer) return;
  DrawStatusIcons(painter, index, rect, *layer);
  if (layer->Expanded) DrawThemeLegend(painter, rect, *layer);
}

// ---- dragging and dropping ----

QString TLayerTOC::EntryMimeType() { return QStringLiteral("application/x-cartoveris-theme-entry"); }

QMimeData* TLayerTOC::EntryMimeData(int row) const {
  auto* data = new QMimeData;
  // The list's own address and the row, in decimal, separated by a comma; parseEntry reads this
  // back.
  data->setData(EntryMimeType(), QByteArray::number(quintptr(this)) + ',' + QByteArray::number(row));
  return data;
}

bool TLayerTOC::AcceptsEntry(const QMimeData* data, int row) const {
  const TLayerTOC* source = nullptr;
  int sourceRow = -1;
  if (!parseEntry(data, source, sourceRow)) return false;
  // In the own list, dropping is allowed on any row but the current one, the one being dragged;
  // from another list, only when its row still has a theme.
  if (source == this) return row >= 0 && row != ItemIndex();
  return source->LayerAt(sourceRow) != nullptr;
}

void TLayerTOC::GrowAndRestoreExtent() {
  viewport()->update();
  // Reapplies the map's current extent through the manager after themes were added or moved.
  if (manager_ && manager_->Map()) manager_->SetExtent(manager_->Map()->extent(), true);
}

bool TLayerTOC::DropEntry(const QMimeData* data, int row) {
  if (!AcceptsEntry(data, row)) return false;
  const TLayerTOC* source = nullptr;
  int sourceRow = -1;
  parseEntry(data, source, sourceRow);
  if (source == this) {
    // The current row is the one dragged within this list.
    MoveEntry(ItemIndex(), row);
    GrowAndRestoreExtent();
    return true;
  }
  TLayer* theme = source->LayerAt(sourceRow);
  if (!manager_ || !theme) return false;
  // Another map's theme is added from its file; the flag marks coverage themes.
  const bool added = manager_->AddLayerFile(theme->Filename(), theme->TypeOfLayer == layerCoverage, false, false, 0,
                                            QString(), QString(), false, false, shapeArc, true);
  if (added) ShowNewTheme();
  // The rows are rebuilt even when the add failed, so the list matches the manager.
  Rebuild();
  GrowAndRestoreExtent();
  emit LayersDropped();
  return added;
}

// A theme the user brought in by dropping it is shown at once (loading leaves new themes hidden).
void TLayerTOC::ShowNewTheme() {
  if (!manager_ || manager_->LayerCount() == 0) return;
  // The theme at manager index 0 is taken as the one just added.
  TLayer* added = manager_->GetLayer(0);
  added->IsVisible = true;
  manager_->RefreshLayerVisibility(0, false);
}

const QStringList& TLayerTOC::DroppableExtensions() {
  static const QStringList extensions = {".SHP", ".DXF", ".BMP", ".TIF", ".JPG", ".RAS", ".PRJ", ".ADF", ".SID",
                                         ".GIF", ".DBF", ".BIL", ".DWG", ".DGN", ".ECW", ".THM", ".IMG"};
  return extensions;
}

int TLayerTOC::AddDroppedFiles(const QList<QUrl>& urls) {
  if (!manager_) return 0;
  int added = 0;
  bool tried = false;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    // "roads.shp" gives ".SHP"; a file without suffix gives "." and is skipped.
    const QString suffix = u'.' + QFileInfo(path).suffix().toUpper();
    if (!DroppableExtensions().contains(suffix)) continue;
    tried = true;
    if (suffix == QLatin1String(".THM") && ImportThemeFile) {
      // With the import hook, a theme file counts as added only when the hook reports success.
      if (ImportThemeFile(path)) ++added;
      continue;
    }
    if (manager_->AddLayerFile(path, false, false, false, 0, QString(), QString(), false, false, shapeArc, true)) {
      ShowNewTheme();
      ++added;
    }
  }
  // The rows are made once for the whole drop.
  if (tried) Rebuild();
  // The extent is restored and LayersDropped sent even when no file was added.
  GrowAndRestoreExtent();
  emit LayersDropped();
  return added;
}

void TLayerTOC::mousePressEvent(QMouseEvent* event) {
  TDrawCheckList::mousePressEvent(event);
  // A press that follows a double click starts no drag; the flag is cleared for the next press.
  dragCandidate_ = event->button() == Qt::LeftButton && ItemIndex() >= 0 && !afterDoubleClick_;
  afterDoubleClick_ = false;
  pressPosition_ = event->position().toPoint();
}

void TLayerTOC::mouseMoveEvent(QMouseEvent* event) {
  if (!dragCandidate_ || !(event->buttons() & Qt::LeftButton)) return;
  // A drag only starts once the pointer has moved the platform's drag distance from the press.
  if ((event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance()) return;
  dragCandidate_ = false;
  auto* drag = new QDrag(this);
  drag->setMimeData(EntryMimeData(ItemIndex()));
  // Moving is the default; copying is offered for drops on another map's list.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void TLayerTOC::mouseReleaseEvent(QMouseEvent*) { dragCandidate_ = false; }

bool ThemeHasPropertiesDialog(const TLayer& layer) {
  const TLayer::Hooks& hooks = TLayer::hooks();
  // Feature themes need the theme-properties hook and image themes the image-properties hook;
  // other kinds have no dialog.
  if (layer.IsMapLayer()) return bool(hooks.themeProperties);
  return layer.IsImageLayer() && hooks.imageProperties;
}

void TLayerTOC::mouseDoubleClickEvent(QMouseEvent* event) {
  afterDoubleClick_ = true;
  dragCandidate_ = false;
  if (event->button() != Qt::LeftButton) return;
  const int row = RowAt(event->position().toPoint().y());
  TLayer* layer = LayerForRow(row);
  // Nothing happens off a row, without a manager, or while the owner's ViewLocked hook reports a
  // locked view.
  if (!layer || !manager_ || (ViewLocked && ViewLocked())) return;
  if (!ThemeHasPropertiesDialog(*layer)) {
    // The double click is answered even while the dialog it asks for is missing.
    cv::dialogs().information(QStringLiteral("The properties of the theme ") + layer->Name() +
                              QStringLiteral(" cannot be shown: theme properties are not available yet."));
    return;
  }
  if (layer->ShowProperties(*manager_, manager_->Map())) {
    // The dialog may rename the theme, so the row text is refreshed.
    SetItemText(row, layer->Name());
    emit PropertiesAccepted(row);
  }
}

// Drags over the rows reach the list's own handlers.
bool TLayerTOC::viewportEvent(QEvent* event) {
  switch (event->type()) {
    // The events are answered here instead of being passed on to the scroll area.
    case QEvent::DragEnter: dragEnterEvent(static_cast<QDragEnterEvent*>(event)); return true;
    case QEvent::DragMove: dragMoveEvent(static_cast<QDragMoveEvent*>(event)); return true;
    case QEvent::Drop: dropEvent(static_cast<QDropEvent*>(event)); return true;
    default: return TDrawCheckList::viewportEvent(event);
  }
}

void TLayerTOC::dragEnterEvent(QDragEnterEvent* event) {
  // On entry any theme entry or URL list is accepted; dragMoveEvent then checks each row.
  if (event->mimeData()->hasFormat(EntryMimeType()) || event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TLayerTOC::dragMoveEvent(QDragMoveEvent* event) {
  const int row = RowAt(event->position().toPoint().y());
  // URLs are accepted over any row; entries only where AcceptsEntry allows.
  if (event->mimeData()->hasUrls() || AcceptsEntry(event->mimeData(), row))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TLayerTOC::dropEvent(QDropEvent* event) {
  const int row = RowAt(event->position().toPoint().y());
  // Entry data takes precedence over URLs; a refused entry drop is not accepted.
  if (event->mimeData()->hasFormat(EntryMimeType())) {
    if (DropEntry(event->mimeData(), row)) event->acceptProposedAction();
    return;
  }
  if (event->mimeData()->hasUrls()) {
    AddDroppedFiles(event->mimeData()->urls());
    event->acceptProposedAction();
  }
}
