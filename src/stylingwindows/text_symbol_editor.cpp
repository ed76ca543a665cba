/*
 * Implements the text symbol editor dialog. The constructor copies each property of the given
 * symbol into its own control, and the chosen font is kept in m_font rather than read from any
 * widget. store() reads every control back into a symbol and is the only place the symbol is
 * written. The two alignment tables tie combo box positions to alignment codes in both directions.
 */
#include "stylingwindows/text_symbol_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/fields.h"
#include "common/numberformat.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/form_buttons.h"
#include "stylingwindows/symbol_editors.h"

namespace {

// The alignment lists: their texts and the codes they stand for, in list order.
struct Choice {
  const char* text;
  int code;
};
// List position and code are tied only by array order. Reordering these entries changes both what
// the lists show for a code and what store() writes back.
constexpr Choice kHorizontal[] = {{"Left", cv::mc::alignLeft}, {"Right", cv::mc::alignRight}, {"Center", cv::mc::alignCenter}};
constexpr Choice kVertical[] = {{"Top", cv::mc::alignTop},
                                {"Bottom", cv::mc::alignBottom},
                                {"Center", cv::mc::alignMiddle},
                                {"Baseline", cv::mc::alignBaseline}};

template <size_t N>
int positionOf(const Choice (&choices)[N], int code) {
  // A linear scan where the first match wins. A code absent from the table gives -1.
  for (size_t i = 0; i < N; ++i)
    if (choices[i].code == code) return int(i);
  return -1;
}

// The code of a list position; anything unchosen gives the fallback.
template <size_t N>
int codeAt(const Choice (&choices)[N], int position, int fallback) {
  // For example, position -1 (no item selected) or 7 gives the fallback. So store() writes
  // alignCenter or alignBaseline when the list shows nothing.
  return position >= 0 && position < int(N) ? choices[position].code : fallback;
}

template <size_t N>
QComboBox* choiceList(QWidget* parent, const char* name, const Choice (&choices)[N]) {
  // Items are added in table order, so item i stands for choices[i].code.
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  for (const Choice& c : choices) list->addItem(QString::fromLatin1(c.text));
  return list;
}

QLineEdit* numberEdit(QWidget* parent, const char* name, double value) {
  auto* edit = new QLineEdit(cv::formatFloat(QStringLiteral("0.0#####"), value), parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QLabel* label(QWidget* parent, const char* text, QWidget* buddy) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setBuddy(buddy);
  return l;
}

}  // namespace

int TformTextSymbolEditor::horizontalPosition(int code) { return positionOf(kHorizontal, code); }
int TformTextSymbolEditor::verticalPosition(int code) { return positionOf(kVertical, code); }

TformTextSymbolEditor::TformTextSymbolEditor(const cv::mc::TextSymbol& symbol, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formTextSymbolEditor"));
  setWindowTitle(QStringLiteral("Text Symbol Editor"));

  m_fontPanel = new QPushButton(QStringLiteral("ABCabc123"), this);
  m_fontPanel->setObjectName(QStringLiteral("pnlFont"));
  m_fontPanel->setMinimumSize(180, 48);
  // The font dialog edits a copy. m_font and the panel change only when ChooseFont reports
  // success, so Cancel keeps the previous font.
  connect(m_fontPanel, &QPushButton::clicked, this, [this] {
    QFont font = m_font;
    if (ChooseFont(this, font)) showFont(font);
  });
  m_colour = new TColourPanel(this);
  m_colour->setObjectName(QStringLiteral("pnlColour"));
  m_colour->setColour(symbol.colour());
  m_height = numberEdit(this, "edtHeight", symbol.height());
  m_rotation = numberEdit(this, "edtRotation", symbol.rotation());
  m_fitted = new QCheckBox(QStringLiteral("&Fitted Text"), this);
  m_fitted->setObjectName(QStringLiteral("chkFitted"));
  m_fitted->setChecked(symbol.fitted());
  m_horizontal = choiceList(this, "cmbHorizontal", kHorizontal);
  // A code the list does not hold makes horizontalPosition return -1. setCurrentIndex(-1) then
  // leaves the list with no selection, and store() writes the fallback code.
  m_horizontal->setCurrentIndex(horizontalPosition(symbol.horizontalAlignment()));
  m_vertical = choiceList(this, "cmbVertical", kVertical);
  m_vertical->setCurrentIndex(verticalPosition(symbol.verticalAlignment()));
  // showFont sets m_font, so the font stored on Ok is the symbol's own until another is chosen.
  showFont(symbol.font());

  auto* fields = new QFormLayout;
  fields->addRow(label(this, "Font &Height", m_height), m_height);
  fields->addRow(label(this, "Font &Rotation", m_rotation), m_rotation);
  fields->addRow(m_fitted);
  auto* alignment = new QGroupBox(QStringLiteral("Alignment"), this);
  alignment->setObjectName(QStringLiteral("grpAlignment"));
  auto* alignmentFields = new QFormLayout(alignment);
  alignmentFields->addRow(label(this, "&Horizontal", m_horizontal), m_horizontal);
  alignmentFields->addRow(label(this, "&Vertical", m_vertical), m_vertical);

  auto* top = new QHBoxLayout;
  top->addWidget(m_fontPanel, 1);
  top->addWidget(m_colour);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(fields);
  layout->addWidget(alignment);
  layout->addLayout(OkCancelRow(*this));
}

void TformTextSymbolEditor::setHeightEnabled(bool enabled) { m_height->setEnabled(enabled); }

void TformTextSymbolEditor::showFont(const QFont& font) {
  m_font = font;
  // The panel shows the typeface in black, at a size that fits it.
  QFont shown = font;
  // Only the panel's copy is capped. A 36 point font is shown at 20 while m_font keeps 36.
  if (shown.pointSizeF() > 20) shown.setPointSizeF(20);
  m_fontPanel->setFont(shown);
  QPalette palette = m_fontPanel->palette();
  // The sample text is always black, whatever the symbol's colour, which is shown separately in
  // m_colour.
  palette.setColor(QPalette::ButtonText, Qt::black);
  m_fontPanel->setPalette(palette);
  m_fontPanel->setToolTip(QStringLiteral("%1, %2 pt").arg(font.family()).arg(font.pointSize()));
}

// Every field is written even when unchanged. The height is read from its edit even while
// setHeightEnabled(false) has disabled it.
void TformTextSymbolEditor::store(cv::mc::TextSymbol& symbol) const {
  symbol.setFont(m_font);
  symbol.setColour(m_colour->colour());
  // Text that toNumber cannot read yields 0 rather than the symbol's previous height or rotation.
  symbol.setHeight(cv::toNumber(m_height->text(), 0));
  symbol.setRotation(cv::toNumber(m_rotation->text(), 0));
  symbol.setFitted(m_fitted->isChecked());
  symbol.setHorizontalAlignment(codeAt(kHorizontal, m_horizontal->currentIndex(), cv::mc::alignCenter));
  symbol.setVerticalAlignment(codeAt(kVertical, m_vertical->currentIndex(), cv::mc::alignBaseline));
}
