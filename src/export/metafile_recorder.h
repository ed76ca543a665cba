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
#include <cstdint>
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

// The hatch style number both formats give a Qt hatch pattern (horizontal, vertical, forward and
// backward diagonal, cross, diagonal cross).
uint32_t MetafileHatch(Qt::BrushStyle style);

// Keeps the pen, brush, font, fill mode, text colour and clip the metafile has selected, so that
// each is written only when it changes; the formats write the records.
class TMetafileRecorder {
public:
  virtual ~TMetafileRecorder() = default;
  // Opens file for a picture of size pixels at dpi pixels per inch. False, with error set, when
  // the file cannot be created.
  virtual bool Start(const QString& file, QSize size, double dpi, QString* error) = 0;
  // Writes the records out and closes the file.
  virtual bool Finish(QString* error) = 0;

  void SetPen(const TMetafilePen& pen);
  void SetBrush(const TMetafileBrush& brush);
  void SetFont(const TMetafileFont& font);
  void SetWindingFill(bool winding);
  void SetTextColour(const QColor& colour);
  // Clips to a rectangle; none lifts the clip.
  void SetClip(const std::optional<QRect>& clip);

  // Open lines, outlined with the pen.
  virtual void Polylines(const std::vector<QPolygon>& lines) = 0;
  // Closed rings filled with the brush and outlined with the pen; inner rings make holes.
  virtual void Polygons(const std::vector<QPolygon>& rings) = 0;
  // Text from its baseline's left end; advances holds each UTF-16 unit's width in pixels.
  virtual void Text(QPoint baseline, const QString& text, const QVector<int>& advances, const QColor& colour) = 0;
  // A bitmap stretched over target.
  virtual void Image(const QRect& target, const QImage& image) = 0;

protected:
  // Each creates an object in the metafile's object table and gives its handle.
  virtual uint32_t CreatePen(const TMetafilePen& pen) = 0;
  virtual uint32_t CreateBrush(const TMetafileBrush& brush) = 0;
  virtual uint32_t CreateFont(const TMetafileFont& font) = 0;
  virtual void SelectObject(uint32_t handle) = 0;
  virtual void DeleteObject(uint32_t& handle) = 0;
  virtual void WriteFillMode(bool winding) = 0;
  virtual void WriteTextColour(const QColor& colour) = 0;
  // Saves the device state and clips to clip; RestoreState goes back to the saved state.
  virtual void WriteClip(const QRect& clip) = 0;
  virtual void RestoreState() = 0;

  const std::optional<TMetafilePen>& CurrentPen() const { return pen_; }
  const std::optional<TMetafileFont>& CurrentFont() const { return font_; }

private:
  // Selects the new object and deletes the one it replaces.
  void ReplaceObject(uint32_t& current, uint32_t handle);

  std::optional<TMetafilePen> pen_;
  std::optional<TMetafileBrush> brush_;
  std::optional<TMetafileFont> font_;
  std::optional<QColor> textColour_;
  std::optional<QRect> clip_;
  bool winding_ = false;
  uint32_t penHandle_ = 0, brushHandle_ = 0, fontHandle_ = 0;
};
