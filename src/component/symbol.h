#pragma once
// The symbol of points, lines and areas: a value type (copies share only the custom symbol object).

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <memory>

namespace cv::mc {

class CustomSymbol;

// Symbol type codes.
enum SymbolType { symbolMarker = 0, symbolLine = 1, symbolFill = 2 };

// Style codes, one list per symbol type.
enum MarkerStyle { markerCircle = 0, markerSquare = 1, markerTriangle = 2, markerCross = 3, markerFont = 4 };
enum LineStyle { lineSolid = 0, lineDash = 1, lineDot = 2, lineDashDot = 3, lineDashDotDot = 4 };
enum FillStyle {
  fillSolid = 0,
  fillTransparent = 1,
  fillHorizontal = 2,
  fillVertical = 3,
  fillUpwardDiagonal = 4,
  fillDownwardDiagonal = 5,
  fillCross = 6,
  fillDiagonalCross = 7,
  fillLightGray = 8,
  fillGray = 9,
  fillDarkGray = 10
};

// Sizes are in pixels of a 96 dpi screen (line width, marker diameter, outline width of fills);
// a font-character marker's size is its point size. Drawing at another resolution scales them.
class Symbol {
public:
  Symbol() = default;
  explicit Symbol(SymbolType type) : type_(type) {}

  int symbolType() const { return type_; }
  // Codes other than 0, 1 and 2 are ignored: the type stays what it was.
  void setSymbolType(int type);
  int size() const { return size_; }
  void setSize(int size) { size_ = size < 0 ? 0 : size; }
  int style() const { return style_; }
  void setStyle(int style) { style_ = style; }
  QColor colour() const { return colour_; }
  void setColour(const QColor& colour) { colour_ = colour; }
  QColor outlineColour() const { return outlineColour_; }
  void setOutlineColour(const QColor& colour) { outlineColour_ = colour; }
  // Markers and fills only: draw the outline.
  bool outline() const { return outline_; }
  void setOutline(bool on) { outline_ = on; }
  // Font-character markers (marker style 4).
  QFont font() const { return font_; }
  void setFont(const QFont& font) { font_ = font; }
  int characterIndex() const { return characterIndex_; }
  void setCharacterIndex(int index) { characterIndex_ = index; }
  // Markers: degrees counter-clockwise.
  double rotation() const { return rotation_; }
  void setRotation(double degrees) { rotation_ = degrees; }
  // A custom symbol draws in place of the built-in style.
  std::shared_ptr<CustomSymbol> customSymbol() const { return custom_; }
  void setCustomSymbol(std::shared_ptr<CustomSymbol> custom) { custom_ = std::move(custom); }

  bool operator==(const Symbol&) const;

private:
  int type_ = symbolMarker;
  int size_ = 5;
  int style_ = 0;
  QColor colour_ = QColor(0, 0, 255);
  QColor outlineColour_ = QColor(0, 0, 0);
  bool outline_ = true;
  QFont font_ = QFont(QStringLiteral("Arial"), 10);
  int characterIndex_ = -1;
  double rotation_ = 0;
  std::shared_ptr<CustomSymbol> custom_;
};

}  // namespace cv::mc

Q_DECLARE_METATYPE(cv::mc::Symbol)
