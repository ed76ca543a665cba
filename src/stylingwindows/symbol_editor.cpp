/*
 * Edits the given symbol in place: each control's change handler writes straight into the symbol
 * and repaints a preview that paints from a reference to that same symbol. showSymbol loads the
 * controls from the symbol with m_showing set, so the value-changed handlers return early instead
 * of writing the loaded values back. The list type comes from the geometry kind when it is a
 * point, multipoint, line or polygon kind, and from the symbol otherwise. That type decides which
 * boxes are enabled and what the style list holds. chooseEntry turns a list position into either a
 * built-in style or a library custom symbol.
 */
#include "stylingwindows/symbol_editor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "component/custom_symbol.h"
#include "component/symbol_painter.h"
#include "document/layer_types.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/form_buttons.h"
#include "stylingwindows/symbol_editors.h"
#include "stylingwindows/symbol_style_list.h"
#include "symbology/custom_symbols.h"

namespace {

// The symbol as the map draws it: a marker in the middle, a line across, a fill over a square.
class SymbolPreview : public QWidget {
public:
  // Holds a reference rather than a copy, so each repaint shows the symbol as the editor has just
  // changed it; the referenced symbol has to stay alive as long as this widget.
  SymbolPreview(const cv::mc::Symbol& symbol, QWidget* parent) : QWidget(parent), m_symbol(symbol) {
    setObjectName(QStringLiteral("pbPreview"));
    setFixedSize(96, 96);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);
    const cv::mc::SymbolPainter symbolPainter(m_symbol);
    // A 14 pixel margin on each side leaves a 68 by 68 area inside the 96 pixel widget.
    const QRectF inner = QRectF(rect()).adjusted(14, 14, -14, -14);
    switch (m_symbol.symbolType()) {
      case cv::mc::symbolLine: {
        // Four points make a zigzag from the bottom-left corner up to the top middle, down to the
        // bottom middle and up to the top-right corner, so the line shows on rising, vertical and
        // falling runs.
        const QPointF line[] = {inner.bottomLeft(), QPointF(inner.center().x(), inner.top()),
                                QPointF(inner.center().x(), inner.bottom()), inner.topRight()};
        symbolPainter.drawPolyline(painter, line, 4);
        break;
      }
      case cv::mc::symbolFill: {
        QPainterPath area;
        area.addRect(inner);
        symbolPainter.drawArea(painter, area);
        break;
      }
      // Markers, and any type other than line or fill, are drawn once at the centre.
      default: symbolPainter.drawMarker(painter, inner.center()); break;
    }
  }

private:
  const cv::mc::Symbol& m_symbol;
};

// Builds a named spin box limited to minimum..maximum, with step as the arrow increment.
QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum, int step = 1) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(minimum, maximum);
  box->setSingleStep(step);
  return box;
}

// The buddy makes the label's & mnemonic move focus to that control.
QLabel* label(QWidget* parent, const char* name, const char* text, QWidget* buddy) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setBuddy(buddy);
  return l;
}

// The positions of the first library fill (its size is a pattern number) and of the hatch (the
// one fill whose index the user sets).
constexpr int kPatternFillPosition = 11;
// With 11 built-in fills at positions 0 to 10, position 11 is the first library row and 18 the
// eighth.
constexpr int kHatchFillPosition = 18;
// Built-in list positions are style codes (chooseEntry stores the position as the style), so the
// font-character marker sits at its own style code.
constexpr int kFontMarkerPosition = cv::mc::markerFont;

}  // namespace

// buildControls must run before showSymbol, which writes into the controls it creates.
TformSymbolEditor::TformSymbolEditor(cv::mc::Symbol& symbol, int symbolKind, QWidget* parent)
    : QDialog(parent), m_symbol(symbol), m_symbolKind(symbolKind), m_font(symbol.font()) {
  setObjectName(QStringLiteral("formSymbolEditor"));
  setWindowTitle(QStringLiteral("Symbol Editor"));
  buildControls();
  showSymbol();
}

// Asks the style list rather than the symbol, because the geometry kind can give the list a type
// other than the symbol's own.
bool TformSymbolEditor::isMarkerKind() const { return m_styles->symbolType() == cv::mc::symbolMarker; }

void TformSymbolEditor::buildControls() {
  m_styles = new TSymbolStyleList(this);
  m_styles->setObjectName(QStringLiteral("cmbStyle"));
  // Sizes run 1 to 30 and rotations 0 to 360 in steps of 15.
  m_size = spinBox(this, "edtSize", 1, 30);
  m_sizeLabel = label(this, "lblSize", "&Size", m_size);
  m_rotation = spinBox(this, "edtRotation", 0, 360, 15);
  m_rotationLabel = label(this, "lblRotation", "&Rotation", m_rotation);
  m_colour = new TColourPanel(this);
  m_colour->setObjectName(QStringLiteral("pnlColour"));
  m_colour->setToolTip(QStringLiteral("The color of the symbol."));
  m_outline = new QCheckBox(QStringLiteral("Outline S&ymbol"), this);
  m_outline->setObjectName(QStringLiteral("chkOutline"));
  m_outlineColour = new TColourPanel(this);
  m_outlineColour->setObjectName(QStringLiteral("pnlOutlineColour"));
  m_outlineColour->setToolTip(QStringLiteral("The outline color of the symbol."));
  m_outlineColourLabel = label(this, "lblOutlineColour", "Ou&tline Colour", m_outlineColour);
  m_index = spinBox(this, "edtIndex", 0, cv::sym::kMaxSymbolIndex);
  m_index->setToolTip(QStringLiteral("The index of the custom symbol."));
  m_indexLabel = label(this, "lblIndex", "&Index", m_index);
  m_selectSymbol = new QPushButton(QStringLiteral("Select Symbol"), this);
  m_selectSymbol->setObjectName(QStringLiteral("btnSelectSymbol"));
  m_preview = new SymbolPreview(m_symbol, this);

  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(label(this, "lblStyle", "Symbol Sty&le", m_styles), row, 0);
  grid->addWidget(m_styles, row++, 1, 1, 2);
  grid->addWidget(m_sizeLabel, row, 0);
  grid->addWidget(m_size, row++, 1);
  grid->addWidget(m_rotationLabel, row, 0);
  grid->addWidget(m_rotation, row++, 1);
  grid->addWidget(label(this, "lblColour", "&Colour", m_colour), row, 0);
  grid->addWidget(m_colour, row++, 1);
  grid->addWidget(m_outline, row++, 0, 1, 2);
  grid->addWidget(m_outlineColourLabel, row, 0);
  grid->addWidget(m_outlineColour, row++, 1);
  grid->addWidget(m_indexLabel, row, 0);
  grid->addWidget(m_index, row++, 1);
  grid->addWidget(m_selectSymbol, row++, 0, 1, 2);
  // The preview spans column 2 over rows 1 to 5, beside the size through outline colour rows.
  grid->addWidget(m_preview, 1, 2, 5, 1, Qt::AlignCenter);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(OkCancelRow(*this));

  // Every change goes to the symbol at once.
  auto changed = [this] { m_preview->update(); };
  // Style changes go through chooseEntry, which also does nothing while m_showing is set.
  connect(m_styles, &QComboBox::currentIndexChanged, this, &TformSymbolEditor::chooseEntry);
  connect(m_size, &QSpinBox::valueChanged, this, [this, changed](int size) {
    if (m_showing) return;
    m_symbol.setSize(size);
    changed();
  });
  connect(m_rotation, &QSpinBox::valueChanged, this, [this, changed](int degrees) {
    if (m_showing) return;
    m_symbol.setRotation(degrees);
    changed();
  });
  // The index reaches only a custom symbol; with a built-in style the box keeps its value, and
  // chooseEntry applies it when it later creates a library symbol.
  connect(m_index, &QSpinBox::valueChanged, this, [this, changed](int index) {
    if (m_showing || !m_symbol.customSymbol()) return;
    m_symbol.customSymbol()->setIndex(index);
    changed();
  });
  connect(m_outline, &QCheckBox::toggled, this, [this, changed](bool on) {
    if (m_showing) return;
    m_symbol.setOutline(on);
    changed();
  });
  connect(m_colour, &TColourPanel::colourChanged, this, [this, changed](const QColor& colour) {
    m_symbol.setColour(colour);
    changed();
  });
  connect(m_outlineColour, &TColourPanel::colourChanged, this, [this, changed](const QColor& colour) {
    m_symbol.setOutlineColour(colour);
    changed();
  });
  connect(m_selectSymbol, &QPushButton::clicked, this, &TformSymbolEditor::selectSymbol);
}

void TformSymbolEditor::showSymbol() {
  m_showing = true;
  int listType = m_symbol.symbolType();
  // Example: a fill symbol opened for shapeArc gets the line list; kinds outside these four keep
  // the symbol's own type.
  if (m_symbolKind == shapePoint || m_symbolKind == shapeMultiPoint) listType = cv::mc::symbolMarker;
  else if (m_symbolKind == shapeArc) listType = cv::mc::symbolLine;
  else if (m_symbolKind == shapePolygon) listType = cv::mc::symbolFill;

  m_size->setValue(m_symbol.size());
  // Every type-specific box is first disabled or hidden, then only those for the list type are
  // turned back on, so a box from an earlier type is not left active.
  for (QWidget* w : {static_cast<QWidget*>(m_rotation), static_cast<QWidget*>(m_rotationLabel),
                     static_cast<QWidget*>(m_outline), static_cast<QWidget*>(m_outlineColour),
                     static_cast<QWidget*>(m_outlineColourLabel)})
    w->setEnabled(false);
  m_selectSymbol->hide();
  m_index->hide();
  m_indexLabel->hide();
  if (listType == cv::mc::symbolMarker) {
    m_rotation->setEnabled(true);
    m_rotationLabel->setEnabled(true);
    // Rotation is rounded to the nearest degree, halves away from zero, so 22.5 shows as 23.
    m_rotation->setValue(int(std::lround(m_symbol.rotation())));
    m_font = m_symbol.font();
  } else if (listType == cv::mc::symbolFill) {
    m_outline->setEnabled(true);
    m_outline->setChecked(m_symbol.outline());
    m_outlineColour->setEnabled(true);
    m_outlineColourLabel->setEnabled(true);
    m_outlineColour->setColour(m_symbol.outlineColour());
  }
  m_colour->setColour(m_symbol.colour());

  // fill rebuilds the rows with signals blocked and clears the selection, so the current row is
  // set after it.
  m_styles->fill(listType, m_font);
  if (const auto custom = m_symbol.customSymbol()) {
    // Custom symbols are found by their display name among the library rows; no match gives -1, an
    // empty selection.
    const int position = m_styles->libraryPosition(custom->name());
    m_styles->setCurrentIndex(position);
    m_index->setValue(custom->index());
    if (listType == cv::mc::symbolFill) showFillRules(position);
  } else {
    const int style = m_symbol.style();
    // A built-in style outside the list's range also leaves no row selected.
    m_styles->setCurrentIndex(style >= 0 && style < m_styles->builtInCount() ? style : -1);
    // Select Symbol is offered only for a font-character marker that has no custom symbol.
    if (listType == cv::mc::symbolMarker && style == cv::mc::markerFont) m_selectSymbol->show();
  }
  m_showing = false;
}

void TformSymbolEditor::showFillRules(int position) {
  // Example: position 11 relabels the size box "&Style"; position 18 shows the index box; any
  // other position restores "&Size" and hides the index.
  m_sizeLabel->setText(position == kPatternFillPosition ? QStringLiteral("&Style") : QStringLiteral("&Size"));
  m_index->setVisible(position == kHatchFillPosition);
  m_indexLabel->setVisible(position == kHatchFillPosition);
}

void TformSymbolEditor::chooseEntry(int position) {
  // Ignored while controls are being loaded and when no row is selected.
  if (m_showing || position < 0) return;
  if (isMarkerKind()) m_selectSymbol->setVisible(position == kFontMarkerPosition);
  // A built-in position becomes the style and drops any custom symbol. A library position creates
  // the library symbol by system name, carrying the index box's value, and leaves the symbol
  // unchanged when creation returns nothing.
  if (position < m_styles->builtInCount()) {
    m_symbol.setStyle(position);
    m_symbol.setCustomSymbol(nullptr);
  } else if (auto custom = cv::sym::CreateLibrarySymbol(m_styles->systemNameAt(position))) {
    custom->setIndex(m_index->value());
    m_symbol.setCustomSymbol(std::move(custom));
  }
  if (m_styles->symbolType() == cv::mc::symbolFill) showFillRules(position);
  m_preview->update();
}

void TformSymbolEditor::selectSymbol() {
  // The chooser starts from the saved font at the size box's point size.
  QFont font = m_font;
  font.setPointSize(m_size->value());
  int code = m_symbol.characterIndex();
  if (!ChooseFontCharacter(this, font, code)) return;
  m_font = font;
  m_symbol.setFont(font);
  m_symbol.setCharacterIndex(code);
  // A font with no point size (Qt reports -1 for pixel-sized fonts) leaves the symbol's size as it
  // was.
  if (font.pointSize() > 0) {
    m_symbol.setSize(font.pointSize());
    // The blocker keeps the size handler from writing the same value again.
    const QSignalBlocker blocker(m_size);
    m_size->setValue(font.pointSize());
  }
  m_preview->update();
}
