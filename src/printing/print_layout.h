#pragma once
// The page layout of a print request: paper codes and their sizes, the page grid that covers the
// requested area at a scale (one page, or a map book of columns and rows that overlap), and each
// page's map extent. Paper sizes are metres of paper; extents are map units.

#include <QString>

#include "component/geometry_types.h"

// Paper codes as print files write them.
enum TPaperCode {
  paperA4 = 0,
  paperA3 = 1,
  paperA2 = 2,
  paperA1 = 3,
  paperA0 = 4,
  paperFeature = 5,      // the page is the requested area itself
  paperUserDefined = 6,  // width, height and margin as given
};

struct TPaperSize {
  double width = 0, height = 0, margin = 0;
};

// "a4" ... "a0" give 0 to 4 (compared without case); "feature" and any other text give 5.
int PaperCodeFromText(const QString& text);
// "landscape" gives 1, anything else 0 (portrait).
int OrientationFromText(const QString& text);
// The ISO size of codes 0 to 4, width and height swapped for landscape; false for other codes.
bool StandardPaperSize(int code, int orientation, TPaperSize& size);

struct TPrintLayoutRequest {
  cv::mc::Rect area;  // the requested area; a point is a rectangle of no size
  int paper = paperFeature;
  double scale = 0;
  // Map units of a metre on the ground: 1 for a map in metres, the degrees of a metre along the
  // meridian at the area's centre for a geographic map.
  double unitsPerMetre = 1;
  double buffer = 0;  // paper added around the area on every side
  TPaperSize page;
  double overlap = 0;  // paper shared by neighbouring map book pages
  bool mapBook = false;
  bool singleRow = false;
};

// More pages than this make no map book anyone could print; such a layout fails.
constexpr int kMaxMapBookPages = 10000;

struct TPrintLayout {
  bool valid = false;     // false: a scale that is not positive or a page with no printable room
  double scale = 0;       // map units a metre of paper covers
  double overlap = 0;
  double mapWidth = 0;    // printable map size on paper, metres
  double mapHeight = 0;
  int columns = 1;
  int rows = 1;
  cv::mc::Rect grid;      // the page grid (one page: the page itself) in map units
  cv::mc::Rect grown;     // the requested area grown by the buffer
  bool fits = false;      // the grown area fits one page (always for feature size and map books)
  double shareUsed = 0;   // percent of the page grid the grown area takes

  // The map extent of the page in column c and row r (from 1; columns left to right, rows top to
  // bottom).
  cv::mc::Rect PageExtent(int column, int row) const;
  int PageCount() const { return columns * rows; }
};

TPrintLayout ComputePrintLayout(const TPrintLayoutRequest& request);
