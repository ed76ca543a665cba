#pragma once
// Attribute files: FIELD=value lines that give a new or changed feature its values, the line
// "SHAPE" its shape as shape text. Values may hold shape tokens ("[SHAPE.AREA]", ...) that are
// replaced by a measure of the feature's shape before they are stored.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "component/geometry_types.h"

struct TAttributeLine {
  QString name;   // as written; compared without regard to case
  QString value;  // everything after the first "="
};

struct TAttributeFile {
  std::vector<TAttributeLine> values;  // every line but the SHAPE line, in order
  std::optional<QString> shapeText;    // the SHAPE line's value, when there is one
};

// Blank lines, and lines without "=", are skipped.
TAttributeFile ParseAttributeLines(const QStringList& lines);
// False with error set when the file cannot be read.
bool ReadAttributeFile(const QString& path, TAttributeFile& file, QString* error = nullptr);

// The map's measuring settings the tokens are formatted with.
struct TMeasureSettings {
  double areaFactor = 1.0;
  double distanceFactor = 1.0;
  int areaDecimals = 4;
  int distanceDecimals = 4;
  int coordinateDecimals = 2;
};

// Replaces every occurrence of the first shape token that the value holds (tokens tried in the
// order AREA, PERIMETER, X, Y, LENGTH, DIRECTION, DEGREES, DIRECTIONSOUTH, DEGREESSOUTH) by that
// measure of shape (in map coordinates), when the shape is of the token's kind; otherwise the
// value stays as written. tokenName receives the name of the token found ("AREA", ..., "DIRSOUTH",
// "DEGSOUTH"), empty when there is none.
QString ReplaceShapeTokens(const QString& value, const cv::mc::Shape& shape, const TMeasureSettings& settings,
                           QString* tokenName = nullptr);

// Direction of a line from its first vertex to its last, counter-clockwise from east, in degrees
// (0 up to 360); 0 for a line of zero length.
double LineAngleDegrees(const cv::mc::Shape& line);
