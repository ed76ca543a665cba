/*
 * Edits a value map renderer in place: the field it reads, whether unlisted values use the default
 * symbol, its default symbol, its values with their symbols and display labels, and its legend
 * heading. The grid mirrors the renderer. WriteGrid pushes the grid's value texts and labels into
 * the renderer, and BuildGrid redraws the grid from it; every change follows the order WriteGrid,
 * change the renderer, BuildGrid, so typed text is not lost when the grid is rebuilt. Labels and
 * heading live in the renderer's tag as comma-separated fields. Renderer and Layer must be set
 * before Execute; the field and use-default choice reach the renderer only through OkClick.
 */
#include "stylingwindows/value_map_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "component/colour.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/value_map_renderer.h"
#include "document/layer.h"
#include "styling/value_map_builders.h"
#include "stylingwindows/renderer_form_parts.h"
#include "stylingwindows/symbol_editors.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "widgets/run_form.h"

namespace {

// Column indexes of grdValues: the symbol swatch, the value text and the display label.
enum Column { columnSymbol, columnValue, columnDisplay };

}  // namespace

// The grid and its viewport report to this dialog's eventFilter, so leaving the grid writes it
// back and entries dragged from lstValues can be dropped onto rows.
TformValueMapRenderer::TformValueMapRenderer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formValueMapRenderer"));
  setWindowTitle(QStringLiteral("Value Map Renderer"));

  cmbField = new QComboBox(this);
  cmbField->setObjectName(QStringLiteral("cmbField"));
  checkboxUseDefault = new QCheckBox(QStringLiteral("&Use Default"), this);
  checkboxUseDefault->setObjectName(QStringLiteral("checkboxUseDefault"));
  checkboxUseDefault->setToolTip(QStringLiteral("Use the default symbol for valeus that are not explicitly listed."));
  pbDefaultSymbol = new TSymbolSwatch(QStringLiteral("pbDefaultSymbol"), TSymbolSwatch::kKindOfSymbol, this);
  pbDefaultSymbol->setToolTip(QStringLiteral("The default symbol."));
  // The renderer takes the edited default symbol at once.
  connect(pbDefaultSymbol, &TSymbolSwatch::Edited, this, [this] {
    if (Renderer) Renderer->setDefaultSymbol(*pbDefaultSymbol->Symbol());
  });
  editValueCount = new QSpinBox(this);
  editValueCount->setObjectName(QStringLiteral("editValueCount"));
  editValueCount->setRange(0, 100000);
  editValueCount->setToolTip(QStringLiteral("The number of unique values in the renderer."));
  editDisplay = new QLineEdit(this);
  editDisplay->setObjectName(QStringLiteral("editDisplay"));
  editDisplay->setToolTip(QStringLiteral("The legend heading of the renderer."));

  grdValues = new QTableWidget(0, 3, this);
  grdValues->setObjectName(QStringLiteral("grdValues"));
  grdValues->setHorizontalHeaderLabels({QString(), QStringLiteral("Value"), QStringLiteral("Display")});
  grdValues->verticalHeader()->hide();
  grdValues->setSelectionMode(QAbstractItemView::SingleSelection);
  grdValues->setIconSize(QSize(20, 16));
  grdValues->setAcceptDrops(true);
  grdValues->viewport()->setAcceptDrops(true);
  grdValues->installEventFilter(this);
  grdValues->viewport()->installEventFilter(this);
  // Shown instead of the grid when the renderer has no values; BuildGrid switches between the two.
  pnlNoValues = new QLabel(QStringLiteral("No Values Defined"), this);
  pnlNoValues->setObjectName(QStringLiteral("pnlNoValues"));
  pnlNoValues->setAlignment(Qt::AlignCenter);
  pnlNoValues->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlNoValues->setMinimumHeight(150);

  lstValues = new QListWidget(this);
  lstValues->setObjectName(QStringLiteral("lstValues"));
  lstValues->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstValues->setDragEnabled(true);
  lstValues->setToolTip(QStringLiteral("Drag a value onto a row of the grid, or select values and add them."));
  btnSearch = new QPushButton(QStringLiteral("&Search"), this);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnSearch->setToolTip(QStringLiteral("Search the database for values in the current field."));
  btnAdd = new QPushButton(QStringLiteral("&Add"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnAdd->setToolTip(QStringLiteral("Add the selected values to the renderer."));
  btnColours = new QPushButton(QStringLiteral("Co&lours"), this);
  btnColours->setObjectName(QStringLiteral("btnColours"));
  btnColours->setToolTip(QStringLiteral("Assign colours from a Cartoveris palette file to the renderer."));
  QHBoxLayout* buttons = MakeOkCancel(*this, btnOk, btnCancel, [this] { OkClick(); });

  auto* top = new QGridLayout;
  top->addWidget(BuddyLabel(QStringLiteral("Renderer &Field"), cmbField, this), 0, 0);
  top->addWidget(cmbField, 0, 1);
  top->addWidget(checkboxUseDefault, 1, 0);
  top->addWidget(pbDefaultSymbol, 1, 1, Qt::AlignLeft);
  top->addWidget(BuddyLabel(QStringLiteral("&Values"), editValueCount, this), 2, 0);
  top->addWidget(editValueCount, 2, 1, Qt::AlignLeft);
  top->addWidget(BuddyLabel(QStringLiteral("&Display"), editDisplay, this), 3, 0);
  top->addWidget(editDisplay, 3, 1);
  auto* grid = new QVBoxLayout;
  grid->addLayout(top);
  grid->addWidget(grdValues);
  grid->addWidget(pnlNoValues);
  auto* found = new QVBoxLayout;
  found->addWidget(lstValues);
  found->addWidget(btnSearch);
  found->addWidget(btnAdd);
  found->addWidget(btnColours);
  auto* columns = new QHBoxLayout;
  columns->addLayout(grid, 3);
  columns->addLayout(found, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(buttons);
  resize(520, 420);

  // Moving to another cell writes the grid back, so an edit reaches the renderer before the user
  // leaves the row.
  connect(editValueCount, &QSpinBox::valueChanged, this, &TformValueMapRenderer::ValueCountChanged);
  connect(grdValues, &QTableWidget::currentCellChanged, this, [this] { WriteGrid(); });
  connect(grdValues, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditValueSymbol(row); });
  connect(btnSearch, &QPushButton::clicked, this, &TformValueMapRenderer::SearchClick);
  connect(btnAdd, &QPushButton::clicked, this, &TformValueMapRenderer::AddClick);
  connect(btnColours, &QPushButton::clicked, this, &TformValueMapRenderer::ColoursClick);
}

// FormShow loads the controls before the dialog runs; the result of runForm is returned unchanged.
bool TformValueMapRenderer::Execute() {
  FormShow();
  return cv::runForm(*this);
}

// Without a renderer nothing is loaded. The swatch takes its kind from the layer's shape, or the
// generic kind when there is no layer.
void TformValueMapRenderer::FormShow() {
  if (!Renderer) return;
  cv::BusyCursor busy;
  if (Layer) FillFieldList(cmbField, *Layer, kAllFields, false);
  SelectListText(cmbField, Renderer->field());
  checkboxUseDefault->setChecked(Renderer->useDefault());
  pbDefaultSymbol->SetKind(Layer ? SymbolKindOfShape(Layer->Shape) : TSymbolSwatch::kKindOfSymbol);
  pbDefaultSymbol->SetSymbol(Renderer->defaultSymbol());
  {
    // Blocked so that loading the count does not run ValueCountChanged, which would resize the
    // renderer and rewrite its tag.
    const QSignalBlocker block(editValueCount);
    editValueCount->setValue(Renderer->valueCount());
  }
  BuildGrid();
}

// One label per row: the display text, or the value text when the display cell is empty, passed
// through TagLabel.
QStringList TformValueMapRenderer::GridLabels() const {
  QStringList labels;
  for (int row = 0; row < grdValues->rowCount(); ++row) {
    const QTableWidgetItem* display = grdValues->item(row, columnDisplay);
    const QTableWidgetItem* value = grdValues->item(row, columnValue);
    const QString text = display ? display->text() : QString();
    labels << TagLabel(text.isEmpty() && value ? value->text() : text);
  }
  return labels;
}

// The tag is the row labels followed by the heading, so with n values the heading is field n+1.
// For example, labels L1 and L2 with heading H give "L1,L2,H". This is the layout BuildGrid reads
// back.
void TformValueMapRenderer::SetTag(const QStringList& labels) {
  QStringList fields = labels;
  fields << TagLabel(editDisplay->text());
  Renderer->setTag(fields.join(u','));
}

// Skipped while BuildGrid fills the grid, so a half-built grid is never written. Only rows that
// exist in both the grid and the renderer are copied; symbols are left alone.
void TformValueMapRenderer::WriteGrid() {
  if (!Renderer || building_) return;
  for (int row = 0; row < grdValues->rowCount() && row < Renderer->valueCount(); ++row)
    if (const QTableWidgetItem* value = grdValues->item(row, columnValue)) Renderer->setValue(row, value->text());
  SetTag(GridLabels());
}

// Tag fields are counted from 1: row r shows field r+1, and the heading is field count+1.
void TformValueMapRenderer::BuildGrid() {
  building_ = true;
  const int count = Renderer->valueCount();
  const QString tag = Renderer->tag();
  grdValues->setVisible(count > 0);
  pnlNoValues->setVisible(count == 0);
  grdValues->setRowCount(count);
  // From 5 rows up, the display column loses the scroll bar's width, so the three columns keep
  // their total width.
  const int scrollBar = count >= 5 ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  const int widths[] = {24, 160, 154 - scrollBar};
  for (int column = 0; column < 3; ++column) grdValues->setColumnWidth(column, widths[column]);
  for (int row = 0; row < count; ++row) {
    auto* swatch = new QTableWidgetItem;
    // Swatch cells can be neither typed into nor dropped on; symbols change only by double-click.
    swatch->setFlags(swatch->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDropEnabled));
    swatch->setIcon(SymbolPixmap(Renderer->symbol(row), QSize(20, 16)));
    grdValues->setItem(row, columnSymbol, swatch);
    grdValues->setItem(row, columnValue, new QTableWidgetItem(Renderer->value(row)));
    grdValues->setItem(row, columnDisplay, new QTableWidgetItem(cv::field(tag, row + 1)));
  }
  editDisplay->setText(cv::field(tag, count + 1));
  building_ = false;
}

// The labels are padded with empty strings or cut to the new count. For example, with 3 values, a
// count of 5 gives L1,L2,L3,"","" and a count of 2 gives L1,L2, each followed by the heading.
void TformValueMapRenderer::ValueCountChanged(int count) {
  if (!Renderer) return;
  // The grid goes in first, so that the labels stay with their values and the display text stays
  // the display text when values are added or removed.
  WriteGrid();
  QStringList labels = GridLabels();
  count = std::max(0, count);
  Renderer->setValueCount(count);
  while (labels.size() < count) labels << QString();
  labels = labels.mid(0, count);
  SetTag(labels);
  BuildGrid();
}

// Needs the layer's map layer, a chosen field and its records; otherwise the found list is left as
// it was.
void TformValueMapRenderer::SearchClick() {
  cv::mc::MapLayer* source = Layer ? Layer->MapLayer() : nullptr;
  const QString field = cmbField->currentText();
  if (!source || field.isEmpty()) return;
  cv::BusyCursor busy;
  auto records = source->records();
  if (!records) return;
  QStringList values = DistinctFieldTexts(*records, field);
  // Empty values are listed once, at the end.
  const bool anyEmpty = values.removeAll(QString()) > 0;
  if (anyEmpty) values << QString();
  lstValues->clear();
  lstValues->addItems(values);
}

// Rows outside the grid are ignored; rowAt gives -1 below the last row. A value dropped on a row
// fills its display label only when that label is empty.
void TformValueMapRenderer::DropValue(int row, const QString& value) {
  if (!Renderer || row < 0 || row >= grdValues->rowCount()) return;
  grdValues->item(row, columnValue)->setText(value);
  QTableWidgetItem* display = grdValues->item(row, columnDisplay);
  if (display->text().isEmpty()) display->setText(value);
  WriteGrid();
}

// The selected values are appended in list order after the existing ones, and each one's label is
// its own text. For example, 2 values plus 3 selected give a count of 5, with the new values at
// indexes 2, 3 and 4.
void TformValueMapRenderer::AddClick() {
  if (!Renderer) return;
  QStringList added;
  for (int i = 0; i < lstValues->count(); ++i)
    if (lstValues->item(i)->isSelected()) added << lstValues->item(i)->text();
  if (added.isEmpty()) return;
  WriteGrid();
  QStringList labels = GridLabels();
  const int first = Renderer->valueCount();
  Renderer->setValueCount(first + int(added.size()));
  for (int i = 0; i < added.size(); ++i) {
    Renderer->setValue(first + i, added[i]);
    labels << TagLabel(added[i]);
  }
  SetTag(labels);
  // The renderer already has the new count, so the spin box must not run ValueCountChanged.
  const QSignalBlocker block(editValueCount);
  editValueCount->setValue(Renderer->valueCount());
  BuildGrid();
}

// Nothing changes when the file dialog is cancelled or the file cannot be read or is empty. The
// file dialog starts in the resource folder only when PalettesInResourceFolder is set and that
// folder exists.
void TformValueMapRenderer::ColoursClick() {
  if (!Renderer) return;
  cv::FileDialogOptions options;
  options.title = QString::fromLatin1(kPaletteTitle);
  options.filter = QString::fromLatin1(kPaletteFilter);
  options.fileMustExist = true;
  const QString resources = ServerInitialize().resourceDir();
  if (PalettesInResourceFolder && QDir(resources).exists()) options.initialDir = resources;
  QString path;
  if (!cv::dialogs().openFile(options, path)) return;
  QStringList lines;
  if (!cv::readTextFile(path, lines) || lines.isEmpty()) return;
  WriteGrid();
  // Each value takes a line at random: a palette of fewer colours than values repeats them.
  for (int i = 0; i < Renderer->valueCount(); ++i) {
    const QString& line = lines[int(QRandomGenerator::global()->bounded(int(lines.size())))];
    cv::mc::Symbol symbol = Renderer->symbol(i);
    // Each trimmed line is read as an integer, with 0 when it is not a number, and turned into a
    // colour; the rest of the value's symbol is kept.
    symbol.setColour(cv::mc::colourFromValue(cv::toInteger(line.trimmed(), 0)));
    Renderer->setSymbol(i, symbol);
  }
  BuildGrid();
}

// The swatch's Edited signal passes the result on to the renderer.
void TformValueMapRenderer::EditDefaultSymbol() {
  if (!Renderer) return;
  pbDefaultSymbol->Edit();
}

// The symbol is edited on a copy and stored only when the editor accepts. The grid is written
// first so that the rebuild keeps any pending text.
void TformValueMapRenderer::EditValueSymbol(int row) {
  if (!Renderer || row < 0 || row >= Renderer->valueCount()) return;
  cv::mc::Symbol symbol = Renderer->symbol(row);
  if (!EditSymbol(this, symbol, SymbolKindOfSymbol(symbol))) return;
  WriteGrid();
  Renderer->setSymbol(row, symbol);
  BuildGrid();
}

bool TformValueMapRenderer::eventFilter(QObject* watched, QEvent* event) {
  // Focus moving to a cell editor inside the grid does not count as leaving; only focus outside
  // the grid writes it back.
  if (watched == grdValues && event->type() == QEvent::FocusOut) {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !grdValues->isAncestorOf(focus)) WriteGrid();
  } else if (watched == grdValues->viewport()) {
    // Entries of the found values are dropped onto rows; nothing else is.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event types.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (drag->source() == lstValues) {
        drag->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->source() == lstValues && lstValues->currentItem()) {
        // Only the current entry is dropped, so one value lands per drop even when several are
        // selected.
        DropValue(grdValues->rowAt(int(drop->position().y())), lstValues->currentItem()->text());
        drop->acceptProposedAction();
      }
      // Drops from any other source are consumed without effect.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The field and the use-default choice are set only here, so Cancel leaves them as they were; the
// value and symbol edits were already made on the renderer.
void TformValueMapRenderer::OkClick() {
  if (!Renderer) return;
  WriteGrid();
  Renderer->setField(cmbField->currentText());
  Renderer->setUseDefault(checkboxUseDefault->isChecked());
  accept();
}
