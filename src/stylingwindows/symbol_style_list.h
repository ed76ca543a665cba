#pragma once
// The Symbol Editor's style list: the built-in styles of a symbol type followed by the library's
// custom symbols of that type, each entry drawn as a 16 by 16 sample and its name 22 pixels to
// the right.

#include <QComboBox>
#include <QFont>
#include <vector>

#include "component/symbol.h"

class TSymbolStyleList : public QComboBox {
  Q_OBJECT
public:
  explicit TSymbolStyleList(QWidget* parent = nullptr);

  // Fills the list for a symbol type (0 marker, 1 line, 2 fill); markers' samples use font.
  void fill(int symbolType, const QFont& font);
  int symbolType() const { return m_symbolType; }
  // The number of built-in entries: positions below it are style codes, the rest library symbols.
  int builtInCount() const { return m_builtInCount; }
  // The library system name at position p, empty for a built-in entry.
  QString systemNameAt(int position) const;
  // The position of the library symbol with the display name, -1 when none.
  int libraryPosition(const QString& name) const;

  // Draws the entry at position into rect, on the highlight colour when selected.
  void paintEntry(QPainter& painter, const QRect& rect, int position, bool selected) const;

  // The built-in style names of a symbol type, in the order of their codes.
  static QStringList builtInStyles(int symbolType);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int m_symbolType = cv::mc::symbolMarker;
  int m_builtInCount = 0;
  QStringList m_systemNames;
  std::vector<cv::mc::Symbol> m_samples;
};
