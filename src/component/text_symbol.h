#pragma once
// The text symbol of labels and map text: a value type.

#include <QColor>
#include <QFont>
#include <QMetaType>

namespace cv::mc {

// Alignment codes: horizontal 3 left, 4 right, 5 centre; vertical 1 top, 2 bottom, 5 centre, 6 baseline.
enum HorizontalAlignment { alignLeft = 3, alignRight = 4, alignCenter = 5 };
enum VerticalAlignment { alignTop = 1, alignBottom = 2, alignMiddle = 5, alignBaseline = 6 };

class TextSymbol {
public:
  QFont font() const { return font_; }
  void setFont(const QFont& font) { font_ = font; }
  QColor colour() const { return colour_; }
  void setColour(const QColor& colour) { colour_ = colour; }
  // Text height in map units; 0 draws the text at the font's own point size.
  double height() const { return height_; }
  void setHeight(double height) { height_ = height; }
  // Degrees counter-clockwise.
  double rotation() const { return rotation_; }
  void setRotation(double degrees) { rotation_ = degrees; }
  // Fitted text is stretched along its line (or over its height field's width) instead of being
  // drawn at its natural width.
  bool fitted() const { return fitted_; }
  void setFitted(bool on) { fitted_ = on; }
  // Alignment codes; other values are kept and drawn as centre (horizontal) and baseline (vertical).
  int horizontalAlignment() const { return horizontal_; }
  void setHorizontalAlignment(int code) { horizontal_ = code; }
  int verticalAlignment() const { return vertical_; }
  void setVerticalAlignment(int code) { vertical_ = code; }

  bool operator==(const TextSymbol&) const = default;

private:
  QFont font_ = QFont(QStringLiteral("Arial"), 10);
  QColor colour_ = QColor(0, 0, 0);
  double height_ = 0;
  double rotation_ = 0;
  bool fitted_ = false;
  int horizontal_ = alignCenter;
  int vertical_ = alignMiddle;
};

}  // namespace cv::mc

Q_DECLARE_METATYPE(cv::mc::TextSymbol)
