#pragma once
// What a metafile records: pens, brushes, fonts and the drawing records, all in device pixels.
// The enhanced (EMF) and the old Windows (WMF) formats each have a recorder.

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

struct TMetafilePen {
  bool visible = true;
  QColor colour = Qt::black;
  int width = 1;
  QVector<int> dashes;  // on and off lengths in pixels; empty for a solid line
  Qt::PenCapStyle cap = Qt::RoundCap;
  Qt::PenJoinStyle join = Qt::RoundJoin;
  bool operator==(const TMetafilePen&) const = default;
};

struct TMetafileBrush {
  Qt::BrushStyle style = Qt::NoBrush;  // NoBrush, SolidPattern or one of the six hatches
  QColor colour = Qt::black;
  bool operator==(const TMetafileBrush&) const = default;
};

struct TMetafileFont {
  QString family;
  int pixelHeight = 12;  // character height (without internal leading)
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  bool operator==(const TMetafileFont&) const = default;
};

class TMetafileRecorder {
public:
  virtual ~TMetafileRecorder() = default;
  // Opens file for a picture of size pixels at dpi pixels per inch. False, with error set, when
  // the file cannot be created.
  virtual bool Start(const QString& file, QSize size, double dpi, QString* error) = 0;
  // Writes the records out and closes the file.
  virtual bool Finish(QString* error) = 0;

  virtual void SetPen(const TMetafilePen& pen) = 0;
  virtual void SetBrush(const TMetafileBrush& brush) = 0;
  virtual void SetFont(const TMetafileFont& font) = 0;
  virtual void SetWindingFill(bool winding) = 0;
  // Clips to a rectangle; none lifts the clip.
  virtual void SetClip(const std::optional<QRect>& clip) = 0;

  // Open lines, outlined with the pen.
  virtual void Polylines(const std::vector<QPolygon>& lines) = 0;
  // Closed rings filled with the brush and outlined with the pen; inner rings make holes.
  virtual void Polygons(const std::vector<QPolygon>& rings) = 0;
  // Text from its baseline's left end; advances holds each UTF-16 unit's width in pixels.
  virtual void Text(QPoint baseline, const QString& text, const QVector<int>& advances, const QColor& colour) = 0;
  // A bitmap stretched over target.
  virtual void Image(const QRect& target, const QImage& image) = 0;
};
