/*
 * Reads attribute files into name/value entries, holding the SHAPE line apart, and fills shape
 * tokens in values with measures of a feature's shape. ReadAttributeFile reads the text lines and
 * passes them to ParseAttributeLines. ReplaceShapeTokens walks the token table in order, checks
 * the shape's kind and formats the measure with the map's settings; the direction tokens take
 * their angle from LineAngleDegrees.
 */
#include "editing/attribute_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/numberformat.h"
#include "common/textcodec.h"

TAttributeFile ParseAttributeLines(const QStringList& lines) {
  TAttributeFile file;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) continue;
    // Splits at the first "=", so "NAME=a=b" gives the value "a=b"; the name is kept untrimmed.
    TAttributeLine entry{line.left(equals), line.mid(equals + 1)};
    // The name is compared trimmed and upper-cased, so " shape =" is the SHAPE line too; a later
    // SHAPE line overwrites an earlier one.
    if (entry.name.trimmed().toUpper() == QLatin1String("SHAPE"))
      file.shapeText = entry.value;
    else
      file.values.push_back(std::move(entry));
  }
  return file;
}

bool ReadAttributeFile(const QString& path, TAttributeFile& file, QString* error) {
  QStringList lines;
  // When the read fails, file is left as it was.
  if (!cv::readTextFile(path, lines, error)) return false;
  file = ParseAttributeLines(lines);
  return true;
}

double LineAngleDegrees(const cv::mc::Shape& line) {
  // Takes the first vertex of the first part and the last vertex of the last part, so a line of
  // several parts is measured across all of them.
  if (line.parts().empty() || line.parts().front().empty() || line.parts().back().empty()) return 0;
  const cv::mc::Point a = line.parts().front().front();
  const cv::mc::Point b = line.parts().back().back();
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double d = std::hypot(dx, dy);
  if (d == 0) return 0;
  // acos gives 0 to pi; the clamp keeps rounding from pushing dx/d past ±1. For dy < 0 the angle
  // is mirrored: dx=0, dy=-1 gives pi/2, then 3pi/2, which is 270 degrees.
  double angle = std::acos(std::clamp(dx / d, -1.0, 1.0));
  if (dy < 0) angle = 2 * std::numbers::pi - angle;
  return angle * 180 / std::numbers::pi;
}

namespace {

enum class Kind { Area, Point, Line };

struct Token {
  const char* text;
  const char* name;
  Kind kind;
};

// The order of this table decides which token wins when a value holds several; only the first one
// found is replaced.
const Token kTokens[] = {
    {"[SHAPE.AREA]", "AREA", Kind::Area},
    {"[SHAPE.PERIMETER]", "PERIMETER", Kind::Area},
    {"[SHAPE.X]", "X", Kind::Point},
    {"[SHAPE.Y]", "Y", Kind::Point},
    {"[SHAPE.LENGTH]", "LENGTH", Kind::Line},
    {"[SHAPE.DIRECTION]", "DIRECTION", Kind::Line},
    {"[SHAPE.DEGREES]", "DEGREES", Kind::Line},
    {"[SHAPE.DIRECTIONSOUTH]", "DIRSOUTH", Kind::Line},
    {"[SHAPE.DEGREESSOUTH]", "DEGSOUTH", Kind::Line},
};

bool isOfKind(const cv::mc::Shape& shape, Kind kind) {
  using namespace cv::mc;
  switch (kind) {
    case Kind::Area: return shape.type() == shapePolygon || shape.type() == shapeRectangle || shape.type() == shapeEllipse;
    case Kind::Point: return shape.type() == shapePoint;
    case Kind::Line: return shape.type() == shapeLine;
  }
  return false;
}

// "0." followed by the given number of zeros.
QString fixedPattern(int decimals) { return QStringLiteral("0.") + QString(std::max(decimals, 0), u'0'); }

}  // namespace

QString ReplaceShapeTokens(const QString& value, const cv::mc::Shape& shape, const TMeasureSettings& settings,
                           QString* tokenName) {
  if (tokenName) tokenName->clear();
  for (const Token& token : kTokens) {
    const QString text = QLatin1String(token.text);
    if (!value.contains(text)) continue;
    const QString name = QLatin1String(token.name);
    if (tokenName) *tokenName = name;
    // tokenName is already set, so a caller can tell a token was found but not filled because the
    // shape is of another kind.
    if (!isOfKind(shape, token.kind)) return value;
    QString measure;
    // The absolute area is used, so the ring orientation's sign does not show; negative decimal
    // counts give the pattern "0.".
    if (name == QLatin1String("AREA"))
      measure = cv::formatFloat(fixedPattern(settings.areaDecimals), std::abs(shape.area()) * settings.areaFactor);
    else if (name == QLatin1String("PERIMETER") || name == QLatin1String("LENGTH"))
      measure = cv::formatFloat(fixedPattern(settings.distanceDecimals),
                                (name == QLatin1String("LENGTH") ? shape.length() : shape.perimeter()) * settings.distanceFactor);
    else if (name == QLatin1String("X") || name == QLatin1String("Y"))
      measure = cv::formatFloat(fixedPattern(settings.coordinateDecimals), name == QLatin1String("X") ? shape.x() : shape.y());
    else {
      // DIRECTION and DEGREES subtract 90 and the SOUTH forms add 90, with no wrap into 0 to 360:
      // a line pointing east (0) gives -90, or 90 for the SOUTH forms.
      const bool south = name.endsWith(QLatin1String("SOUTH"));
      measure = cv::formatFloat(QStringLiteral("0.000#######"), LineAngleDegrees(shape) + (south ? 90 : -90));
    }
    // Every occurrence of this one token is replaced; any other tokens in the value stay as
    // written.
    return QString(value).replace(text, measure);
  }
  return value;
}
