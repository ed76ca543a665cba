#pragma once
// A paint device that writes what a QPainter draws on it as a metafile: an enhanced metafile
// (EMF) or a placeable Windows metafile (WMF), readable by other programs. Lines, poly-polygons
// with holes, solid and hatched fills, pens with width, colour and dashes, text with font, size,
// angle and colour, and bitmaps become the metafile's own records, in pixels of the resolution
// given. The file is written when the painter ends: to a temporary file in the same folder that
// then replaces the file, so a failure leaves no half-written file under its name.

#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>

class TMetafileEngine;

class TMetafileDevice : public QPaintDevice {
public:
  enum Format { Enhanced, Windows };
  // A picture of size pixels at dpi pixels per inch, to be written to file.
  TMetafileDevice(const QString& file, QSize size, double dpi, Format format = Enhanced);
  ~TMetafileDevice() override;
  TMetafileDevice(const TMetafileDevice&) = delete;
  TMetafileDevice& operator=(const TMetafileDevice&) = delete;

  QPaintEngine* paintEngine() const override;
  // Whether the painter's end wrote the file; the reason when it did not.
  bool Written() const;
  QString ErrorString() const;

  const QString& FileName() const { return file_; }
  QSize Size() const { return size_; }
  double Dpi() const { return dpi_; }
  Format FileFormat() const { return format_; }

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  QString file_;
  QSize size_;
  double dpi_;
  Format format_;
  std::unique_ptr<TMetafileEngine> engine_;
};
