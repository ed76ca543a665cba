/*
 * Font symbol chooser that lays the printable codes of a font out in a fixed grid. codeOfCell and
 * cellOfCode map between cell numbers, counted row by row, and character codes. The constructor
 * fills every cell through codeOfCell, and the current-cell and double-click handlers, chosenCode
 * and the initial selection all go back through them. The "..." button replaces the shown font
 * through ChooseFont and showFont, which also keeps the font chosenFont returns.
 */
#include "stylingwindows/font_symbol_chooser.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "stylingwindows/form_buttons.h"
#include "stylingwindows/symbol_editors.h"

namespace {

// The first range holds 93 codes (33 to 125) and the whole list 188, two short of the grid's 190
// cells.
constexpr int kFirstRangeEnd = 125;  // codes 33..125, then 161..255
constexpr int kFirstRangeCount = kFirstRangeEnd - 33 + 1;
constexpr int kCodeCount = kFirstRangeCount + (255 - 161 + 1);

}  // namespace

int TfrmFontSymbol::codeOfCell(int cell) {
  if (cell < 0 || cell >= kCodeCount) return -1;
  // Cell 92 is code 125 and cell 93 is code 161; cell 187 is code 255, and cells 188 and 189 give
  // -1.
  return cell < kFirstRangeCount ? 33 + cell : 161 + (cell - kFirstRangeCount);
}

int TfrmFontSymbol::cellOfCode(int code) {
  // Codes 126 to 160, those below 33 and those above 255 have no cell.
  if (code >= 33 && code <= kFirstRangeEnd) return code - 33;
  if (code >= 161 && code <= 255) return kFirstRangeCount + code - 161;
  return -1;
}

TfrmFontSymbol::TfrmFontSymbol(const QFont& font, int code, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFontSymbol"));
  setWindowTitle(QStringLiteral("Font Symbol"));

  auto* fontLabel = new QLabel(QStringLiteral("Font Name"), this);
  m_fontName = new QLineEdit(this);
  m_fontName->setObjectName(QStringLiteral("edtFontName"));
  m_fontName->setReadOnly(true);
  auto* fontButton = new QPushButton(QStringLiteral("..."), this);
  fontButton->setObjectName(QStringLiteral("btnFont"));
  fontButton->setToolTip(QStringLiteral("Select a different font."));
  fontButton->setFixedWidth(28);
  connect(fontButton, &QPushButton::clicked, this, &TfrmFontSymbol::changeFont);

  m_grid = new QTableWidget(kRows, kColumns, this);
  m_grid->setObjectName(QStringLiteral("grdCharacters"));
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  m_grid->horizontalHeader()->setMinimumSectionSize(kCellSize);
  m_grid->horizontalHeader()->setDefaultSectionSize(kCellSize);
  m_grid->verticalHeader()->setMinimumSectionSize(kCellSize);
  m_grid->verticalHeader()->setDefaultSectionSize(kCellSize);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setFixedWidth(kColumns * kCellSize + 2 * m_grid->frameWidth() + 20);
  m_grid->setMinimumHeight(8 * kCellSize);
  for (int cell = 0; cell < kRows * kColumns; ++cell) {
    const int c = codeOfCell(cell);
    auto* item = new QTableWidgetItem(c < 0 ? QString() : QString(QChar(char16_t(c))));
    item->setTextAlignment(Qt::AlignCenter);
    // The two cells without a code get no flags, so they cannot be selected.
    if (c < 0) item->setFlags(Qt::NoItemFlags);
    m_grid->setItem(cell / kColumns, cell % kColumns, item);
  }

  auto* codeLabel = new QLabel(QStringLiteral("Char Index"), this);
  m_charIndex = new QLineEdit(this);
  m_charIndex->setObjectName(QStringLiteral("edtCharIndex"));
  m_charIndex->setReadOnly(true);
  m_charIndex->setFixedWidth(60);
  connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    const int c = codeOfCell(row * kColumns + column);
    m_charIndex->setText(c < 0 ? QString() : QString::number(c));
  });
  connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    // Double-clicking a cell with a code accepts the dialog, the same as Ok.
    if (codeOfCell(row * kColumns + column) >= 0) accept();
  });

  auto* top = new QHBoxLayout;
  top->addWidget(fontLabel);
  top->addWidget(m_fontName, 1);
  top->addWidget(fontButton);
  auto* bottom = OkCancelRow(*this);
  bottom->insertWidget(0, codeLabel);
  bottom->insertWidget(1, m_charIndex);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_grid, 1);
  layout->addLayout(bottom);

  showFont(font);
  // A code with no cell, for example 130, selects cell 0, which is code 33.
  selectCell(std::max(0, cellOfCode(code)));
}

int TfrmFontSymbol::chosenCode() const {
  // With no current cell, row and column are both -1, giving cell -11 and code -1.
  return codeOfCell(m_grid->currentRow() * kColumns + m_grid->currentColumn());
}

void TfrmFontSymbol::showFont(const QFont& font) {
  m_font = font;
  m_fontName->setText(font.family());
  // The characters in the chosen typeface, at a size that fills the cells.
  QFont shown = font;
  // 42 * 3 / 5 is 25 in integer arithmetic, so the characters are drawn 25 pixels high.
  shown.setPixelSize(kCellSize * 3 / 5);
  m_grid->setFont(shown);
}

void TfrmFontSymbol::selectCell(int cell) {
  m_grid->setCurrentCell(cell / kColumns, cell % kColumns);
  m_grid->scrollToItem(m_grid->currentItem());
}

void TfrmFontSymbol::changeFont() {
  QFont font = m_font;
  // The font dialog starts from the current font; when ChooseFont returns false the grid keeps its
  // font.
  if (ChooseFont(this, font)) showFont(font);
}
