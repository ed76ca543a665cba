/*
 * Edits a class breaks renderer in place: a numeric field, a break count and a grid with one row
 * per class showing its symbol, its value range, its editable break value and its legend label.
 * The grid is always rebuilt from the renderer by BuildGrid, while edited break cells go back into
 * the renderer through WriteBreaks, on a cell change, on the grid losing focus, and on Ok. Legend
 * labels and the display text are never stored in the renderer except as its tag text, so
 * BuildGrid saves and restores them around each rebuild. The building_ flag stops WriteBreaks from
 * running while the grid is being rebuilt.
 */
#include "stylingwindows/class_breaks_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/fields.h"
#include "component/class_breaks_renderer.h"
#include "stylingwindows/renderer_form_parts.h"
#include "stylingwindows/symbol_editors.h"
#include "widgets/run_form.h"

namespace {

// Column order of the grid; it matches the header labels set in the constructor, where the symbol
// column has an empty heading.
enum Column { columnSymbol, columnRange, columnBreak, columnLabel };

// Two fixed decimals, so 12.345 shows as "12.35"; since WriteBreaks reads these cells back, a
// break value round-trips through the grid with at most two decimals.
QString breakText(double value) { return QString::number(value, 'f', 2); }

// Read-only cells drop only the editable flag and stay selectable; the grid owns the item once it
// is passed to setItem.
QTableWidgetItem* cell(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

TformClassBreaksRenderer::TformClassBreaksRenderer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formClassBreaksRenderer"));
  setWindowTitle(QStringLiteral("Class Breaks Renderer"));

  cmbField = new QComboBox(this);
  cmbField->setObjectName(QStringLiteral("cmbField"));
  editDisplay = new QLineEdit(this);
  editDisplay->setObjectName(QStringLiteral("editDisplay"));
  editDisplay->setToolTip(QStringLiteral("The legend heading of the renderer."));
  editBreakCount = new QSpinBox(this);
  editBreakCount->setObjectName(QStringLiteral("editBreakCount"));
  editBreakCount->setRange(0, 1000);

  grdBreaks = new QTableWidget(0, 4, this);
  grdBreaks->setObjectName(QStringLiteral("grdBreaks"));
  grdBreaks->setHorizontalHeaderLabels({QString(), QStringLiteral("Range"), QStringLiteral("Break"), QStringLiteral("Label")});
  QFont bold = grdBreaks->horizontalHeader()->font();
  bold.setBold(true);
  grdBreaks->horizontalHeader()->setFont(bold);
  grdBreaks->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grdBreaks->verticalHeader()->hide();
  grdBreaks->setSelectionMode(QAbstractItemView::SingleSelection);
  grdBreaks->setIconSize(QSize(20, 16));
  // The filter catches the grid's focus-out so that leaving the grid commits typed break values.
  grdBreaks->installEventFilter(this);
  pnlNoBreaks = new QLabel(QStringLiteral("No Breaks Defined"), this);
  pnlNoBreaks->setObjectName(QStringLiteral("pnlNoBreaks"));
  pnlNoBreaks->setAlignment(Qt::AlignCenter);
  pnlNoBreaks->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlNoBreaks->setMinimumHeight(120);

  btnRamp = new QPushButton(QStringLiteral("&Ramp"), this);
  btnRamp->setObjectName(QStringLiteral("btnRamp"));
  btnRamp->setToolTip(QStringLiteral("Ramp the renderer's colours from the first to the last colour."));
  btnSize = new QPushButton(QStringLiteral("Si&ze"), this);
  btnSize->setObjectName(QStringLiteral("btnSize"));
  btnSize->setToolTip(QStringLiteral("Size the renderers symbols from the first symbol's size to the last symbol's size."));
  // The Ok button of this row runs OkClick, which writes the breaks before accepting.
  QHBoxLayout* buttons = MakeOkCancel(*this, btnOk, btnCancel, [this] { OkClick(); });

  auto* top = new QGridLayout;
  top->addWidget(BuddyLabel(QStringLiteral("Renderer &Field"), cmbField, this), 0, 0);
  top->addWidget(cmbField, 0, 1);
  top->addWidget(BuddyLabel(QStringLiteral("&Display"), editDisplay, this), 1, 0);
  top->addWidget(editDisplay, 1, 1);
  top->addWidget(BuddyLabel(QStringLiteral("Number of &Breaks"), editBreakCount, this), 2, 0);
  top->addWidget(editBreakCount, 2, 1, Qt::AlignLeft);
  buttons->insertWidget(0, btnRamp);
  buttons->insertWidget(1, btnSize);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(BuddyLabel(QStringLiteral("&Symbols and Values"), grdBreaks, this));
  layout->addWidget(grdBreaks);
  layout->addWidget(pnlNoBreaks);
  layout->addLayout(buttons);
  resize(340, 380);

  // FormShow blocks this signal while loading the count, so only user changes resize the renderer.
  connect(editBreakCount, &QSpinBox::valueChanged, this, &TformClassBreaksRenderer::BreakCountChanged);
  // Moving to another cell commits the break values; building_ keeps the rebuild's own cell
  // changes from re-entering WriteBreaks.
  connect(grdBreaks, &QTableWidget::currentCellChanged, this, [this] { WriteBreaks(); });
  // A double click on any column of a row edits that class's symbol.
  connect(grdBreaks, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditClassSymbol(row); });
  connect(btnRamp, &QPushButton::clicked, this, &TformClassBreaksRenderer::RampClick);
  connect(btnSize, &QPushButton::clicked, this, &TformClassBreaksRenderer::SizeClick);
}

bool TformClassBreaksRenderer::Execute() {
  FormShow();
  return cv::runForm(*this);
}

void TformClassBreaksRenderer::FormShow() {
  // Without a renderer nothing is loaded; Execute still shows the dialog.
  if (!Renderer) return;
  cv::BusyCursor busy;
  if (Layer) FillFieldList(cmbField, *Layer, kNumericFields, false);
  SelectListText(cmbField, Renderer->field());
  {
    // Without the blocker, setting the value would call BreakCountChanged, which sets the
    // renderer's count and rebuilds the grid before the field and tag are in place.
    const QSignalBlocker block(editBreakCount);
    editBreakCount->setValue(Renderer->breakCount());
  }
  // The grid must exist before SetRendererTag, since labels are only written into rows that
  // already exist.
  BuildGrid();
  SetRendererTag(Renderer->tag());
}

QString TformClassBreaksRenderer::RendererTag() const {
  // Each piece passes through TagLabel before joining; a grid of three rows gives four
  // comma-separated fields.
  QStringList fields{TagLabel(editDisplay->text())};
  for (int row = 0; row < grdBreaks->rowCount(); ++row) {
    const QTableWidgetItem* item = grdBreaks->item(row, columnLabel);
    fields << TagLabel(item ? item->text() : QString());
  }
  return fields.join(u',');
}

void TformClassBreaksRenderer::SetRendererTag(const QString& tag) {
  // Field 1 is the display text and field row + 2 the label of a row, so row 0 takes field 2; tag
  // fields past the last row are ignored.
  editDisplay->setText(cv::field(tag, 1));
  for (int row = 0; row < grdBreaks->rowCount(); ++row)
    if (QTableWidgetItem* item = grdBreaks->item(row, columnLabel)) item->setText(cv::field(tag, row + 2));
}

void TformClassBreaksRenderer::BuildGrid() {
  // The current labels and display text are captured before the rows change and put back at the
  // end; rows removed by a smaller count lose their labels, added rows start empty.
  const QString tag = RendererTag();
  building_ = true;
  const int breaks = Renderer ? Renderer->breakCount() : 0;
  // Zero breaks swaps the grid for the "No Breaks Defined" panel; n breaks give n + 1 classes and
  // rows.
  grdBreaks->setVisible(breaks > 0);
  pnlNoBreaks->setVisible(breaks == 0);
  grdBreaks->setRowCount(breaks > 0 ? breaks + 1 : 0);
  // From four breaks (five rows) on, the label column is narrowed by the scroll bar's width so the
  // columns still fit the grid.
  const int scrollBar = breaks >= 4 ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  const int widths[] = {24, 100, 70, 105 - scrollBar};
  for (int column = 0; column < 4; ++column) grdBreaks->setColumnWidth(column, widths[column]);
  for (int row = 0; row < grdBreaks->rowCount(); ++row) {
    auto* swatch = cell(QString(), false);
    swatch->setIcon(SymbolPixmap(Renderer->symbol(row), QSize(20, 16)));
    grdBreaks->setItem(row, columnSymbol, swatch);
    QString range;
    // With breaks 10 and 20 the rows read "< 10.00", "10.00 - 20.00" and "> 20.00".
    if (row == 0) range = QStringLiteral("< ") + breakText(Renderer->breakValue(0));
    else if (row == breaks) range = QStringLiteral("> ") + breakText(Renderer->breakValue(breaks - 1));
    else range = breakText(Renderer->breakValue(row - 1)) + QStringLiteral(" - ") + breakText(Renderer->breakValue(row));
    grdBreaks->setItem(row, columnRange, cell(range, false));
    // The last class has no upper break of its own, so its break cell is the read-only "N/A".
    grdBreaks->setItem(row, columnBreak,
                       row < breaks ? cell(breakText(Renderer->breakValue(row)), true) : cell(QStringLiteral("N/A"), false));
    // Label items surviving the row count change are kept, so only new rows get an empty editable
    // label.
    if (!grdBreaks->item(row, columnLabel)) grdBreaks->setItem(row, columnLabel, cell(QString(), true));
  }
  building_ = false;
  SetRendererTag(tag);
}

void TformClassBreaksRenderer::BreakCountChanged(int count) {
  if (!Renderer) return;
  // The renderer decides the new breaks; the grid is then rebuilt from it.
  Renderer->setBreakCount(count);
  BuildGrid();
}

void TformClassBreaksRenderer::WriteBreaks() {
  if (!Renderer || building_) return;
  // Both bounds matter: the "N/A" row (index breakCount) is skipped, and a grid shorter than the
  // renderer is not read past its end; text that is not a number becomes 0.
  for (int row = 0; row < Renderer->breakCount() && row < grdBreaks->rowCount(); ++row)
    if (const QTableWidgetItem* item = grdBreaks->item(row, columnBreak))
      Renderer->setBreakValue(row, cv::toNumber(item->text(), 0));
  // The rebuild reformats the written values and refreshes the range column to match them.
  BuildGrid();
}

bool TformClassBreaksRenderer::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the grid writes the breaks back; focus moving into a cell's own editor does not.
  if (watched == grdBreaks && event->type() == QEvent::FocusOut) {
    // Focus moving into a cell editor, a child of the grid, must not rebuild the grid under the
    // editor.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !grdBreaks->isAncestorOf(focus)) WriteBreaks();
  }
  return QDialog::eventFilter(watched, event);
}

void TformClassBreaksRenderer::EditClassSymbol(int row) {
  // The row is checked against the renderer's symbol count, not the grid, so a stale row number
  // does nothing.
  if (!Renderer || row < 0 || row >= Renderer->symbolCount()) return;
  cv::mc::Symbol symbol = Renderer->symbol(row);
  // A cancelled symbol edit leaves the renderer and the grid unchanged.
  if (!EditSymbol(this, symbol, SymbolKindOfSymbol(symbol))) return;
  Renderer->setSymbol(row, symbol);
  BuildGrid();
}

void TformClassBreaksRenderer::RampClick() {
  // The ramp runs from the first class's colour to the last class's colour; with no breaks there
  // is nothing between them.
  if (!Renderer || Renderer->breakCount() < 1) return;
  Renderer->rampColours(Renderer->symbol(0).colour(), Renderer->symbol(Renderer->symbolCount() - 1).colour());
  BuildGrid();
}

void TformClassBreaksRenderer::SizeClick() {
  if (!Renderer || Renderer->breakCount() < 1) return;
  // Same as the ramp, but for symbol sizes, from the first class's size to the last class's size.
  Renderer->rampSizes(Renderer->symbol(0).size(), Renderer->symbol(Renderer->symbolCount() - 1).size());
  BuildGrid();
}

void TformClassBreaksRenderer::OkClick() {
  if (!Renderer) return;
  // A break typed just before Ok counts as well, whether or not the grid lost the focus first.
  WriteBreaks();
  // The field is taken from the combo text as shown; the tag is rebuilt from the display box and
  // the grid labels.
  Renderer->setField(cmbField->currentText());
  Renderer->setTag(RendererTag());
  accept();
}
