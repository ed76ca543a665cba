/*
 * Provides a combo box that lists, for one symbol type, the built-in styles at positions 0 to
 * builtInCount-1 and the library's symbols after them, and draws every row with a small sample of
 * its symbol. fill rebuilds the rows, the sample symbols (one per row, in row order) and the
 * library system names together, so one position indexes all three. Rows in the drop-down are
 * drawn by EntryDelegate and the closed box by paintEvent, both through paintEntry.
 */
#include "stylingwindows/symbol_style_list.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "component/colour.h"
#include "document/layer_types.h"
#include "styling/symbol_swatch.h"
#include "symbology/custom_symbols.h"

namespace {

class EntryDelegate : public QStyledItemDelegate {
public:
  explicit EntryDelegate(TSymbolStyleList* list) : QStyledItemDelegate(list), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    m_list->paintEntry(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The 26 extra pixels cover the 2 pixel margin, the 16 pixel swatch and the gap before the
    // text, which starts 24 pixels in; rows are at least 20 high to fit the swatch.
    return QSize(size.width() + 26, std::max(size.height(), 20));
  }

private:
  TSymbolStyleList* m_list;
};

// Maps a symbol type to the shape code PaintSymbolSwatch takes; anything other than line or fill
// is drawn as a point.
int swatchKind(int symbolType) {
  switch (symbolType) {
    case cv::mc::symbolLine: return shapeArc;
    case cv::mc::symbolFill: return shapePolygon;
    default: return shapePoint;
  }
}

}  // namespace

QStringList TSymbolStyleList::builtInStyles(int symbolType) {
  switch (symbolType) {
    case cv::mc::symbolLine: return {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"};
    case cv::mc::symbolFill:
      return {"Solid", "Transparent", "Horizontal", "Vertical", "Upward Diagonal", "Downward Diagonal",
              "Cross", "Diagonal Cross", "Light Gray", "Gray", "Dark Gray"};
    default: return {"Circle", "Square", "Triangle", "Cross", "Symbol"};
  }
}

TSymbolStyleList::TSymbolStyleList(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new EntryDelegate(this));
  setMaxVisibleItems(16);
}

void TSymbolStyleList::fill(int symbolType, const QFont& font) {
  m_symbolType = symbolType;
  const QStringList builtIn = builtInStyles(symbolType);
  m_builtInCount = int(builtIn.size());
  QStringList names;
  switch (symbolType) {
    case cv::mc::symbolLine:
      names = cv::sym::LineNames();
      m_systemNames = cv::sym::LineSystemNames();
      break;
    case cv::mc::symbolFill:
      names = cv::sym::FillNames();
      m_systemNames = cv::sym::FillSystemNames();
      break;
    default:
      names = cv::sym::MarkerNames();
      m_systemNames = cv::sym::MarkerSystemNames();
      break;
  }
  // Samples: markers the letter A (for "Symbol") in size 5, library markers size 8, in blue;
  // lines size 1, library lines 4, in black; fills outlined, size 1, black, library fills grey.
  m_samples.clear();
  // Example: fills with 11 built-in styles and 3 library names make 14 samples, and positions 11
  // to 13 use system names 0 to 2.
  for (int p = 0; p < m_builtInCount + names.size(); ++p) {
    const bool library = p >= m_builtInCount;
    cv::mc::Symbol sample{cv::mc::SymbolType(symbolType)};
    // Library samples start from style 0 and draw through the custom symbol attached below.
    sample.setStyle(library ? 0 : p);
    sample.setOutline(true);
    sample.setOutlineColour(Qt::black);
    if (symbolType == cv::mc::symbolMarker) {
      sample.setFont(font);
      sample.setCharacterIndex(65);
      sample.setSize(library ? 8 : 5);
      sample.setColour(cv::mc::colourFromValue(cv::mc::colours::blue));
    } else if (symbolType == cv::mc::symbolLine) {
      sample.setSize(library ? 4 : 1);
      sample.setColour(Qt::black);
    } else {
      sample.setSize(1);
      sample.setColour(cv::mc::colourFromValue(library ? cv::mc::colours::grey : cv::mc::colours::black));
    }
    if (library) sample.setCustomSymbol(cv::sym::CreateLibrarySymbol(m_systemNames[p - m_builtInCount]));
    m_samples.push_back(sample);
  }
  // Blocking signals keeps clear, addItems and the reset to -1 from emitting currentIndexChanged
  // to listeners.
  const QSignalBlocker blocker(this);
  clear();
  addItems(builtIn + names);
  setCurrentIndex(-1);
}

// Built-in and out-of-range positions give an empty name; for example, position 13 with 11
// built-ins gives system name 2.
QString TSymbolStyleList::systemNameAt(int position) const {
  const int i = position - m_builtInCount;
  return i >= 0 && i < m_systemNames.size() ? m_systemNames[i] : QString();
}

int TSymbolStyleList::libraryPosition(const QString& name) const {
  // Only library rows are searched, by display text; the first match wins and -1 means none.
  for (int p = m_builtInCount; p < count(); ++p)
    if (itemText(p) == name) return p;
  return -1;
}

void TSymbolStyleList::paintEntry(QPainter& painter, const QRect& rect, int position, bool selected) const {
  // Also covers -1, the empty selection, which draws nothing.
  if (position < 0 || position >= int(m_samples.size())) return;
  const QColor background = palette().color(selected ? QPalette::Highlight : QPalette::Base);
  painter.save();
  painter.fillRect(rect, background);
  // The 16 pixel swatch is centred vertically, so in a 20 pixel row it starts 2 pixels down.
  const QRect sample(rect.left() + 2, rect.top() + (rect.height() - 16) / 2, 16, 16);
  PaintSymbolSwatch(painter, sample, swatchKind(m_symbolType), m_samples[size_t(position)], QString(), background);
  painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
  // Text starts 22 pixels after the swatch's left edge; its width is clamped at zero for narrow
  // rectangles.
  painter.drawText(QRect(sample.left() + 22, rect.top(), std::max(0, rect.right() - sample.left() - 22), rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, itemText(position));
  painter.restore();
}

void TSymbolStyleList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The frame is drawn without its text so paintEntry can draw the swatch and name into the edit
  // field; with no selection the field stays empty.
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  paintEntry(painter, field, currentIndex(), false);
}
