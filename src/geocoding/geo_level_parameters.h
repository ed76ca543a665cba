#pragma once
// One level parameter line of a geocode index: how the nodes of one tree level are keyed, ordered
// and located. The line is comma-separated without quoting:
//   1 not read; 2 key expression; 3 growth step of a children list; 4 empty key allowed;
//   5 duplicate siblings allowed; 6 entries located; 7 numeric order; 8 image of the nodes.
// A boolean is true only when it reads exactly "true"; an integer that does not convert, or a
// missing field, gives the default.

#include <QString>

struct TGeoLevelParameters {
  QString Expression;
  int Growth = 1;
  bool AllowEmpty = false;
  bool Duplicates = false;
  bool Located = false;
  bool Numeric = false;
  int Image = 0;

  static TGeoLevelParameters fromLine(const QString& line);
};
