#include "export/degree_sheets.h"

namespace {

struct SheetBox {
  double xmin, xmax, y1, y2;
};

bool isDigitIn(QChar c, char low, char high) { return c >= QLatin1Char(low) && c <= QLatin1Char(high); }

// "Mapping" sheets: a degree square named by its latitude and longitude (two digits each), halved
// by a letter, halved again by a second letter, then cut into a 5 x 5 grid by a number from 1 to 25.
bool isValidMappingName(const QString& name) {
  const qsizetype n = name.size();
  if (n < 5 || n > 8) return false;
  for (int i = 0; i < 4; ++i)
    if (!isDigitIn(name[i], '0', '9')) return false;
  if (name.left(2).toInt() <= 0 || name.mid(2, 2).toInt() <= 0) return false;
  if (!isDigitIn(name[4], 'A', 'D')) return false;
  if (n >= 6 && !isDigitIn(name[5], 'A', 'D')) return false;
  if (n >= 7) {
    const QString number = name.mid(6);
    for (QChar c : number)
      if (!isDigitIn(c, '0', '9')) return false;
    const int value = number.toInt();
    if (value < 1 || value > 25) return false;
  }
  return true;
}

// Moves the corner by a quarter letter: "B" east, "C" one step further from the equator, "D" both.
void applyQuarter(QChar letter, double size, double& lon, double& lat) {
  if (letter == u'B' || letter == u'D') lon += size;
  if (letter == u'C' || letter == u'D') lat += size;
}

SheetBox mappingBox(const QString& name) {
  double lat = name.left(2).toInt();
  double lon = name.mid(2, 2).toInt();
  double size = 0.5;
  applyQuarter(name[4], size, lon, lat);
  if (name.size() >= 6) {
    size = 0.25;
    applyQuarter(name[5], size, lon, lat);
  }
  if (name.size() >= 7) {
    const int n = name.mid(6).toInt();
    size = 0.05;
    lon += ((n - 1) % 5) * size;
    lat += ((n - 1) / 5) * size;
  }
  return {lon, lon + size, -lat, -(lat + size)};
}

// "Survey" sheets: a pair of letters and a hemisphere letter name a block, a letter a cell of its
// 5 x 5 grid (I left out), then digits cut the cell into 2 x 2, 2 x 2, 3 x 3, 2 x 2 and 2 x 2 grids.
bool isValidSurveyName(const QString& name) {
  const qsizetype n = name.size();
  if (n < 3 || n > 9) return false;
  if (!isDigitIn(name[0], 'A', 'R') || !isDigitIn(name[1], 'A', 'V')) return false;
  if (name[2] != u'N' && name[2] != u'S') return false;
  if (n >= 4 && (!isDigitIn(name[3], 'A', 'Z') || name[3] == u'I')) return false;
  for (int i = 4; i < n; ++i)
    if (!isDigitIn(name[i], '1', i == 6 ? '9' : '4')) return false;
  return true;
}

SheetBox surveyBox(const QString& name) {
  double a = 99 - name[0].unicode();
  double b = name[1].unicode() - 54;
  double size = 1;
  if (name[2] == u'S') a += 0.5;
  if (name.size() >= 4) {
    int index = name[3].unicode() - 'A';
    if (name[3] > u'I') --index;  // the grid has no I
    size = 0.2;
    a += (index / 5) * 0.1;
    b += (index % 5) * 0.2;
  }
  // Sizes and grid widths of the digit positions 5 to 9.
  static const struct {
    double size;
    int columns;
  } steps[] = {{0.1, 2}, {0.05, 2}, {1.0 / 60, 3}, {1.0 / 120, 2}, {1.0 / 240, 2}};
  for (int i = 4; i < name.size(); ++i) {
    const int d = name[i].digitValue();
    const auto& step = steps[i - 4];
    size = step.size;
    a += ((d - 1) / step.columns) * size / 2;
    b += ((d - 1) % step.columns) * size;
  }
  return {a, a + size / 2, -b, -(b + size)};
}

}  // namespace

std::optional<TSheetSeries> SheetSeriesFromWord(const QString& word) {
  const QString lower = word.toLower();
  if (lower == QLatin1String("survey")) return sheetSurvey;
  if (lower == QLatin1String("mapping")) return sheetMapping;
  return std::nullopt;
}

bool IsValidSheetName(int series, const QString& name) {
  const QString upper = name.toUpper();
  if (series == sheetSurvey) return isValidSurveyName(upper);
  if (series == sheetMapping) return isValidMappingName(upper);
  return false;
}

cv::mc::Shape SheetShape(int series, const QString& name) {
  if (!IsValidSheetName(series, name)) return {};
  const QString upper = name.toUpper();
  const SheetBox box = series == sheetSurvey ? surveyBox(upper) : mappingBox(upper);
  return cv::mc::Shape::polygon(
      {{{box.xmin, box.y1}, {box.xmax, box.y1}, {box.xmax, box.y2}, {box.xmin, box.y2}, {box.xmin, box.y1}}});
}
