#pragma once
// The image control behind ECW themes: opens a compressed image through GDAL (any raster GDAL
// can read, whatever its extension), converts cells to world coordinates, and draws a view of
// it into a painter with an optional transparent colour.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>
#include <memory>

#include "component/geometry_types.h"

class QPainter;

class TEcwImage {
public:
  TEcwImage();
  ~TEcwImage();
  TEcwImage(const TEcwImage&) = delete;
  TEcwImage& operator=(const TEcwImage&) = delete;

  // False with ErrorText set when GDAL cannot read the file.
  bool Open(const QString& file);
  bool IsOpen() const;
  QString ErrorText() const { return error_; }
  int Width() const;
  int Height() const;
  int BandCount() const;
  // World coordinates of a cell corner (x to the right, y down in cells).
  cv::mc::Point CellToWorld(double column, double row) const;

  void SetTransparent(bool on) { transparent_ = on; }
  bool Transparent() const { return transparent_; }
  void SetTransparentColour(int red, int green, int blue) { transparentColour_ = QColor(red, green, blue); }
  QColor TransparentColour() const { return transparentColour_; }

  // The bands to show, the world rectangle and the device size of the next Read.
  void SetView(const QVector<int>& bands, const cv::mc::Rect& world, const QSize& device);
  // True when no picture was read for the current view.
  bool NoData() const { return view_.isNull(); }
  // Reads the view's picture; false when nothing of the image lies in the view.
  bool Read();
  // Draws the picture read last at the device origin.
  void Draw(QPainter& painter) const;
  const QImage& Picture() const { return view_; }

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  QString error_;
  bool transparent_ = false;
  QColor transparentColour_ = Qt::white;
  QVector<int> bands_;
  cv::mc::Rect world_;
  QSize device_;
  QImage view_;
};
