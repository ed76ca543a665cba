/*
 * Shows the features the Identity tool found as a list of one-line entries, with the rows of the
 * chosen entry in a two-column grid below it. ShowIdentity stores each new GIdentity in
 * identities_, rebuilds the list from it and fills the grid through ShowEntry; a row the user
 * picks in the list also goes through ShowEntry. Flash and Zoom act on the entry selected in the
 * list, through the layer manager's map view and the navigator, and then call OnChange. The grid
 * stays hidden until an entry with rows is shown, and its key presses pass through eventFilter
 * first.
 */
#include "mapwindow/identity_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "component/map_view.h"
#include "document/layer_manager.h"
#include "document/navigation.h"

namespace {

// ShowEntry splits this value into a colour, reading the low byte as red, the next as green and
// the high byte as blue.
constexpr int measureBackground = 14737632;  // light grey, as 0xBBGGRR

// The hint serves as both the tooltip and the status-bar text of the button.
QToolButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(caption);
  b->setToolTip(hint);
  b->setStatusTip(hint);
  return b;
}

// A field of a related table ("table.field") shows as its last part.
QString displayName(const QString& name) {
  // Only the part after the last dot is kept, and " (rel)" is added to it: "owners.name" shows as
  // "name (rel)". A name without a dot is returned unchanged.
  const QStringList parts = name.split(u'.');
  return parts.size() > 1 ? parts.last() + QStringLiteral(" (rel)") : name;
}

// Used by EntryLine when an entry has no identifier value to show; shape types not listed here
// fall through to " : shape".
QString shapeSuffix(cv::mc::ShapeType type) {
  switch (type) {
    case cv::mc::shapePoint: return QStringLiteral(" : point");
    case cv::mc::shapeLine: return QStringLiteral(" : line");
    case cv::mc::shapePolygon: return QStringLiteral(" : polygon");
    case cv::mc::shapeMultiPoint: return QStringLiteral(" : multi");
    case cv::mc::shapeRectangle: return QStringLiteral(" : rectangle");
    case cv::mc::shapeEllipse: return QStringLiteral(" : ellipse");
    default: return QStringLiteral(" : shape");
  }
}

}  // namespace

// A tool window that stays above other windows. From top to bottom it holds the heading, the
// feature list, the button row, the attribute grid and a status row with the theme type and name.
TfrmFeatureIdentity::TfrmFeatureIdentity(TLayerManager& manager, TMapNavigator& navigator, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), manager_(manager), navigator_(navigator) {
  setObjectName(QStringLiteral("frmFeatureIdentity"));
  setWindowTitle(QStringLiteral("Feature Identity"));
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("FEATURES"), this);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);
  lstMain = new QListWidget(this);
  lstMain->setObjectName(QStringLiteral("lstMain"));
  layout->addWidget(lstMain, 1);

  auto* buttons = new QHBoxLayout;
  btnFlash = button(this, "btnFlash", QStringLiteral("Flash"), QStringLiteral("Flash the selected feature."));
  btnZoom = button(this, "btnZoom", QStringLiteral("Zoom"), QStringLiteral("Zoom to the selected feature."));
  btnClear = button(this, "btnClear", QStringLiteral("Clear"), QStringLiteral("Clear the list of features."));
  btnKeepSelection = button(this, "btnKeepSelection", QStringLiteral("Keep"),
                            QStringLiteral("Keep track of previously selected features."));
  // Keep is a toggle; ShowIdentity reads its state each time a feature arrives.
  btnKeepSelection->setCheckable(true);
  btnSizeUp = button(this, "btnSizeUp", QStringLiteral("A+"), QStringLiteral("Increase the size of the attribute display font."));
  btnSizeDown = button(this, "btnSizeDown", QStringLiteral("A-"),
                       QStringLiteral("Decrease the size of the attribute display font."));
  for (QToolButton* b : {btnFlash, btnZoom, btnClear, btnKeepSelection, btnSizeUp, btnSizeDown}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  grdMain = new QTableWidget(0, 2, this);
  grdMain->setObjectName(QStringLiteral("grdMain"));
  grdMain->setHorizontalHeaderLabels({QStringLiteral("ATTRIBUTE"), QStringLiteral("VALUE")});
  grdMain->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grdMain->horizontalHeader()->setStretchLastSection(true);
  grdMain->verticalHeader()->hide();
  grdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);  // values can be selected, never changed
  // Lets eventFilter see the grid's key presses before the grid handles them.
  grdMain->installEventFilter(this);
  // Stays hidden until ShowEntry shows an entry that has rows.
  grdMain->hide();
  layout->addWidget(grdMain, 2);

  auto* status = new QHBoxLayout;
  panelThemeType = new QLabel(this);
  panelThemeName = new QLabel(this);
  status->addWidget(panelThemeType);
  status->addWidget(panelThemeName, 1);
  layout->addLayout(status);

  // The row is -1 when the list is emptied, and that case is ignored.
  connect(lstMain, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ShowEntry(row);
  });
  // Any move onto the attribute-name column is sent on to the value column of the same row, so the
  // cell that is current, and copied, is always a value.
  connect(grdMain, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    if (column == 0 && row >= 0) grdMain->setCurrentCell(row, 1);
  });
  connect(btnFlash, &QToolButton::clicked, this, &TfrmFeatureIdentity::Flash);
  connect(btnZoom, &QToolButton::clicked, this, &TfrmFeatureIdentity::Zoom);
  connect(btnClear, &QToolButton::clicked, this, &TfrmFeatureIdentity::Clear);
  connect(btnSizeUp, &QToolButton::clicked, this, [this] { ChangeFontSize(1); });
  connect(btnSizeDown, &QToolButton::clicked, this, [this] { ChangeFontSize(-1); });
  resize(320, 420);
}

QString TfrmFeatureIdentity::EntryLine(const GIdentity& identity) {
  // A plain identifying field labels the entry with its value; a related one ("table.field") too,
  // matched by the full dotted name the rows keep.
  const int row = identity.IDField.isEmpty() ? -1 : identity.Names.indexOf(identity.IDField);
  // Values.value gives an empty string when Values is shorter than Names, so the line then ends in
  // " : ".
  if (row >= 0) return identity.ThemeName + QStringLiteral(" : ") + identity.Values.value(row);
  return identity.ThemeName + shapeSuffix(identity.Shape.type());
}

// With Keep down, an earlier entry of the same theme and shape is removed and the new one goes in
// at its place, so identifying a feature again refreshes it without moving it. A feature not yet
// listed gets -1 and is appended. With Keep up the list is emptied, so the new entry becomes the
// only one, at index 0.
void TfrmFeatureIdentity::ShowIdentity(const GIdentity& identity) {
  int index = -1;
  if (btnKeepSelection->isChecked()) {
    index = identities_.Find(identity.ThemeName, identity.Shape);
    identities_.Delete(index);
  } else {
    identities_.Clear();
  }
  index = identities_.Insert(index, identity);
  RebuildList(index);
  ShowEntry(index);
  show();
  raise();
}

void TfrmFeatureIdentity::RebuildList(int selected) {
  // Signals are blocked so that clearing the list and setting its row do not reach ShowEntry
  // through currentRowChanged; ShowIdentity calls ShowEntry once itself.
  const QSignalBlocker quiet(lstMain);
  lstMain->clear();
  for (int i = 0; i < identities_.Count(); ++i) lstMain->addItem(EntryLine(identities_[i]));
  lstMain->setCurrentRow(selected);
}

void TfrmFeatureIdentity::ShowEntry(int index) {
  // An out-of-range index is ignored, including the -1 that ChangeFontSize passes when no row is
  // current.
  if (index < 0 || index >= identities_.Count()) return;
  const GIdentity& entry = identities_[index];
  panelThemeType->setText(entry.ThemeType);
  panelThemeName->setText(entry.ThemeName);
  // An entry without rows hides the grid but still updates the theme panels.
  grdMain->setVisible(!entry.Names.isEmpty());
  // Keeps the column-redirect handler quiet while the grid is filled and its current cell is set.
  const QSignalBlocker quiet(grdMain);
  grdMain->setRowCount(int(entry.Names.size()));
  QFont bold = grdMain->font();
  bold.setBold(true);
  int firstAttribute = -1;
  for (int row = 0; row < entry.Names.size(); ++row) {
    // Kinds.value gives an empty string when Kinds is shorter than Names, so such rows are treated
    // as text.
    const QString kind = entry.Kinds.value(row);
    auto* name = new QTableWidgetItem(displayName(entry.Names[row]));
    name->setFont(bold);
    auto* value = new QTableWidgetItem(entry.Values.value(row));
    const bool number = kind == identityNumber || kind == identityMeasure;
    value->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    // Measures get a grey background and right alignment. The first row that is not a measure
    // becomes current: for the rows [identifier measure, area measure, NAME text], row 2 is
    // chosen.
    if (kind == identityMeasure) {
      const QColor grey = QColor(measureBackground & 0xFF, (measureBackground >> 8) & 0xFF, measureBackground >> 16);
      name->setBackground(grey);
      value->setBackground(grey);
    } else if (firstAttribute == -1) {
      firstAttribute = row;
    }
    grdMain->setItem(row, 0, name);
    grdMain->setItem(row, 1, value);
  }
  // When every row is a measure, the first row is made current.
  if (!entry.Names.isEmpty()) grdMain->setCurrentCell(firstAttribute == -1 ? 0 : firstAttribute, 1);
}

int TfrmFeatureIdentity::SelectedEntry() {
  const int row = lstMain->currentRow();
  // The index must be in range, and the current item must also be selected, because the list can
  // keep a current row after its selection has been cleared.
  if (row >= 0 && row < identities_.Count() && lstMain->currentItem() && lstMain->currentItem()->isSelected())
    return row;
  cv::dialogs().error(QStringLiteral("Please select a valid item in the list\rof features!"));
  return -1;
}

void TfrmFeatureIdentity::Flash() {
  const int index = SelectedEntry();
  if (index < 0) return;
  // Without a map view nothing flashes, but OnChange is still called.
  if (cv::mc::MapView* view = manager_.Map()) view->flashShape(identities_[index].Shape, 3);
  if (OnChange) OnChange();
}

void TfrmFeatureIdentity::Zoom() {
  const int index = SelectedEntry();
  if (index < 0) return;
  const cv::mc::Shape& shape = identities_[index].Shape;
  // The current extent is pushed before zooming, so the earlier view can be gone back to.
  manager_.PushExtent();
  // A point's extent has no size, so the view zooms to the manager's DefaultScale, centred on the
  // point.
  if (shape.type() == cv::mc::shapePoint) {
    const cv::mc::Point p = shape.extent().center();
    navigator_.ZoomToScale(manager_.DefaultScale, p.x, p.y);
  } else {
    navigator_.ZoomToRectangle(shape.extent(), true);
  }
  if (OnChange) OnChange();
}

// The theme type and name panels keep their last text.
void TfrmFeatureIdentity::Clear() {
  identities_.Clear();
  lstMain->clear();
  grdMain->hide();
}

void TfrmFeatureIdentity::ChangeFontSize(int step) {
  QFont font = grdMain->font();
  const int size = font.pointSize();
  // Growing stops above 15 points and shrinking below 7, so the size stays between 6 and 16 once
  // inside that range. From 10 with step +1, the grid becomes 11 points, the header 12 and the
  // rows 27 pixels high.
  if ((step > 0 && size > 15) || (step < 0 && size < 7)) return;
  font.setPointSize(size + step);
  grdMain->setFont(font);
  QFont heading = grdMain->horizontalHeader()->font();
  heading.setPointSize(size + step + step);
  grdMain->horizontalHeader()->setFont(heading);
  grdMain->verticalHeader()->setDefaultSectionSize(2 * (size + step) + 5);
  // Rebuilds the grid items so that they take on the new font.
  ShowEntry(lstMain->currentRow());
}

// Keys typed into the grid are discarded, except those that move or copy.
bool TfrmFeatureIdentity::eventFilter(QObject* watched, QEvent* event) {
  // Keys that produce no text, such as the arrows and Page Up, reach the grid. Keys that do
  // produce text are swallowed, but the platform's Copy sequence is checked first, because its key
  // event also carries a control character as text.
  if (watched == grdMain && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->text().isEmpty() && !key->matches(QKeySequence::Copy)) return true;
  }
  return QWidget::eventFilter(watched, event);
}
