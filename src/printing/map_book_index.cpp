/*
 * Produces a map book's index picture, its page clip test and its index shapefile.
 * WriteMapBookIndexPicture draws a heading band and a grid of columns by rows labelled cells into
 * a metafile, highlighting the cell of the current page. TMapBookClip opens the first layer of a
 * control shapefile and tells whether a page rectangle touches any of its shapes; without a usable
 * file every page passes. TMapBookIndexShapefile collects one record per page, can put the
 * existing file's records in front, and writes them all to temporary files that are then renamed
 * over the target.
 */
#include "printing/map_book_index.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>

#include "common/paths.h"
#include "component/colour.h"
#include "component/ogr_source.h"
#include "export/metafile_device.h"
#include "printing/print_file.h"

namespace {

// Point sizes are turned into pixels at this resolution, and the metafile is made at it too.
constexpr double kScreenDpi = 96.0;

// Adds a quarter to a measured length as padding; e.g. 40 becomes 50.
int scaled(int length) { return int(std::lround(length * 1.25)); }

GDALDatasetUniquePtr openVector(const QString& file, bool update) {
  return cv::mc::openGdalDataset(file, GDAL_OF_VECTOR | (update ? GDAL_OF_UPDATE : 0));
}

// Five points, the first repeated at the end to close the ring around the page.
OGRPolygon pagePolygon(const cv::mc::Rect& page) {
  OGRLinearRing ring;
  ring.addPoint(page.left, page.bottom);
  ring.addPoint(page.left, page.top);
  ring.addPoint(page.right, page.top);
  ring.addPoint(page.right, page.bottom);
  ring.addPoint(page.left, page.bottom);
  OGRPolygon polygon;
  polygon.addRing(&ring);
  return polygon;
}

}  // namespace

bool WriteMapBookIndexPicture(const QString& file, const TMapBookSettings& settings, double paperWidth,
                              double paperHeight, int columns, int rows, int column, int row, QString* error) {
  QFont font(settings.IndexFontName);
  // Point size to pixels at 96 per inch; e.g. 12 points become 16 pixels.
  font.setPixelSize(std::max(1, int(std::lround(settings.IndexFontSize * kScreenDpi / 72.0))));
  const QFontMetrics metrics(font);
  const QString heading = QStringLiteral("Map Book Index");
  // Cells are sized for the sample text "C99-R99" plus the padding.
  const int cw = scaled(metrics.horizontalAdvance(QStringLiteral("C99-R99")));
  const int ch = scaled(metrics.height());
  const int hw = scaled(metrics.horizontalAdvance(heading));
  const int hh = scaled(metrics.height());

  // Cells keep the paper's shape and are large enough for their label and, all together, for the
  // heading.
  int cellWidth = cw, cellHeight = ch;
  if (paperWidth > 0 && paperHeight > 0) {
    // Grows whichever side falls short of the paper's proportion. E.g. cw 100, ch 25 on 210 by 297
    // paper: 25/297 ≈ 0.084 is less than 100/210 ≈ 0.476, so cellHeight becomes 297/210 × 100 ≈
    // 141.
    if (ch / paperHeight > cw / paperWidth)
      cellWidth = int(std::lround(paperWidth / paperHeight * ch));
    else
      cellHeight = int(std::lround(paperHeight / paperWidth * cw));
    // If the cells together are narrower than the heading, they widen to share its width and their
    // height follows the paper's proportion again.
    if (columns * cellWidth < hw) {
      cellWidth = int(std::lround(double(hw) / columns));
      cellHeight = int(std::lround(paperHeight / paperWidth * cellWidth));
    }
  }
  // The heading band sits above the cells; each side is at least 1 pixel.
  const QSize size(std::max(1, columns * cellWidth), std::max(1, hh + rows * cellHeight));

  TMetafileDevice device(file, size, kScreenDpi);
  QPainter painter;
  // A device that cannot be painted on reports its reason through error.
  if (!painter.begin(&device)) {
    if (error) *error = device.ErrorString();
    return false;
  }
  painter.setFont(font);
  const QPen outline(cv::mc::colourFromValue(0), 0);
  auto band = [&](const QRect& rect, int colour, const QString& text, int textTop) {
    painter.setPen(outline);
    painter.setBrush(cv::mc::colourFromValue(colour));
    painter.drawRect(rect);
    painter.setPen(Qt::black);
    const int x = rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
    painter.drawText(QPoint(x, textTop + metrics.ascent()), text);
  };
  band(QRect(0, 0, size.width(), hh), settings.TitleColour, heading,
       (hh - int(std::lround(hh / 1.25))) / 2);
  for (int c = 1; c <= columns; ++c)
    for (int r = 1; r <= rows; ++r) {
      const QRect cell((c - 1) * cellWidth, hh + (r - 1) * cellHeight, cellWidth, cellHeight);
      const bool current = c == column && r == row;
      // Labels count from 1; only the cell at column and row gets the highlight colour. ch / 2.5
      // is half the unpadded text height, which centres the label in its cell.
      band(cell, current ? settings.HighlightColour : settings.CellColour, QStringLiteral("c%1-r%2").arg(c).arg(r),
           cell.top() + cellHeight / 2 - int(std::lround(ch / 2.5)));
    }
  painter.end();
  // Success is what the device reports once painting has ended.
  if (device.Written()) return true;
  if (error) *error = device.ErrorString();
  return false;
}

struct TMapBookClip::Data {
  GDALDatasetUniquePtr dataSet;
  OGRLayer* layer = nullptr;
};

TMapBookClip::TMapBookClip(const QString& file) {
  // A blank or missing file leaves data_ null, so Active is false and Meets passes every page.
  if (file.trimmed().isEmpty() || !cv::fileExists(file)) return;
  auto data = std::make_unique<Data>();
  data->dataSet = openVector(cv::resolvePath(file), false);
  // A file that does not open or has no layer is treated as no file at all.
  if (!data->dataSet || data->dataSet->GetLayerCount() < 1) return;
  data->layer = data->dataSet->GetLayer(0);
  data_ = std::move(data);
}

TMapBookClip::~TMapBookClip() = default;

bool TMapBookClip::Active() const { return data_ != nullptr; }

bool TMapBookClip::Meets(const cv::mc::Rect& page) const {
  if (!data_) return true;
  const OGRPolygon polygon = pagePolygon(page);
  // The rectangle filter narrows the candidates; Intersects then tests each shape against the
  // exact page polygon. The filter is cleared afterwards, so later reads of the layer see every
  // feature again.
  data_->layer->SetSpatialFilterRect(page.left, page.bottom, page.right, page.top);
  data_->layer->ResetReading();
  bool meets = false;
  for (auto& feature : *data_->layer) {
    const OGRGeometry* shape = feature->GetGeometryRef();
    if (shape && shape->Intersects(&polygon)) {
      meets = true;
      break;
    }
  }
  data_->layer->SetSpatialFilter(nullptr);
  return meets;
}

TMapBookIndexShapefile::TMapBookIndexShapefile(const QString& file, bool append)
    : file_(cv::resolveOutputPath(file)), append_(append) {}

void TMapBookIndexShapefile::Add(const cv::mc::Rect& page, int column, int row, const QString& printFile) {
  // Records are only kept in memory until Commit.
  records_.append({page, column, row, QStringLiteral("c%1-r%2").arg(column).arg(row), printFile});
}

bool TMapBookIndexShapefile::readExisting(QString* error) {
  // A missing file leaves nothing to append to and is not an error.
  if (!cv::fileExists(file_)) return true;
  GDALDatasetUniquePtr data = openVector(file_, false);
  if (!data || data->GetLayerCount() < 1) {
    if (error) *error = QStringLiteral("The index shapefile ") + file_ + QStringLiteral(" cannot be read.");
    return false;
  }
  QVector<Record> existing;
  for (auto& feature : *data->GetLayer(0)) {
    Record record;
    OGREnvelope box;
    if (const OGRGeometry* shape = feature->GetGeometryRef()) shape->getEnvelope(&box);
    // Only the bounding box of each old shape is kept as its page; the old MINX to MAXY and AREA
    // fields are not read.
    record.page = cv::mc::Rect::fromPoints(box.MinX, box.MinY, box.MaxX, box.MaxY);
    // A field the old file lacks reads as empty text or 0.
    auto text = [&](const char* field) {
      const int index = feature->GetFieldIndex(field);
      return index < 0 ? QString() : QString::fromUtf8(feature->GetFieldAsString(index));
    };
    auto number = [&](const char* field) {
      const int index = feature->GetFieldIndex(field);
      return index < 0 ? 0 : feature->GetFieldAsInteger(index);
    };
    record.column = number("COL");
    record.row = number("ROW");
    record.name = text("NAME");
    record.printFile = text("FILENAME");
    existing.append(record);
  }
  // Old records come first, so the new pages follow them in the written file.
  records_ = existing + records_;
  return true;
}

bool TMapBookIndexShapefile::Commit(QString* error) {
  if (append_ && !readExisting(error)) return false;
  const QFileInfo target(file_);
  // The temporary files sit in the target's folder under a dot-prefixed name, so renaming them
  // moves nothing across folders.
  const QString base = target.absolutePath() + QStringLiteral("/.") + target.completeBaseName();
  const QString temporary = base + QStringLiteral("-writing.shp");
  const char* const parts[] = {"shp", "shx", "dbf", "cpg"};
  // Deletes the four temporary companions; used before writing and on every failure.
  auto removeTemporary = [&] {
    for (const char* part : parts) QFile::remove(cv::changeFileExt(temporary, u'.' + QLatin1String(part)));
  };
  auto failed = [&](const QString& why) {
    removeTemporary();
    if (error) *error = QStringLiteral("The index shapefile ") + file_ + QStringLiteral(" could not be written: ") + why;
    return false;
  };
  // Leftovers of an earlier failed run are cleared before writing.
  removeTemporary();
  {
    GDALDriver* driver = cv::mc::gdalDriver("ESRI Shapefile");
    if (!driver) return failed(QStringLiteral("no shapefile driver."));
    GDALDatasetUniquePtr data(driver->Create(QFile::encodeName(temporary).constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!data) return failed(QString::fromUtf8(CPLGetLastErrorMsg()));
    OGRLayer* layer = data->CreateLayer(QFile::encodeName(target.completeBaseName()).constData(), nullptr,
                                        wkbPolygon, nullptr);
    if (!layer) return failed(QString::fromUtf8(CPLGetLastErrorMsg()));
    auto field = [&](const char* name, OGRFieldType type, int width, int precision) {
      OGRFieldDefn definition(name, type);
      definition.SetWidth(width);
      definition.SetPrecision(precision);
      return layer->CreateField(&definition) == OGRERR_NONE;
    };
    // Any field that cannot be created fails the whole write, with GDAL's last error message as
    // the reason.
    if (!field("MINX", OFTReal, 19, 8) || !field("MINY", OFTReal, 19, 8) || !field("MAXX", OFTReal, 19, 8) ||
        !field("MAXY", OFTReal, 19, 8) || !field("COL", OFTInteger, 11, 0) || !field("ROW", OFTInteger, 11, 0) ||
        !field("NAME", OFTString, 50, 0) || !field("FILENAME", OFTString, 254, 0) || !field("AREA", OFTReal, 19, 8))
      return failed(QString::fromUtf8(CPLGetLastErrorMsg()));
    for (const Record& record : records_) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField("MINX", record.page.left);
      feature.SetField("MINY", record.page.bottom);
      feature.SetField("MAXX", record.page.right);
      feature.SetField("MAXY", record.page.top);
      feature.SetField("COL", record.column);
      feature.SetField("ROW", record.row);
      feature.SetField("NAME", record.name.toUtf8().constData());
      feature.SetField("FILENAME", record.printFile.toUtf8().constData());
      // Width times height of the page in map units; e.g. 1000 by 500 gives 500000.
      feature.SetField("AREA", record.page.width() * record.page.height());
      const OGRPolygon polygon = pagePolygon(record.page);
      feature.SetGeometry(&polygon);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) return failed(QString::fromUtf8(CPLGetLastErrorMsg()));
    }
    data.reset();  // closing writes the headers
  }
  // rename() replaces each old file in one step; the companions follow the main file.
  for (const char* part : parts) {
    const QString from = cv::changeFileExt(temporary, u'.' + QLatin1String(part));
    const QString to = cv::changeFileExt(file_, u'.' + QLatin1String(part));
    // A part the driver did not create is skipped, leaving any old file of that kind in place.
    if (!QFileInfo::exists(from)) continue;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
      return failed(QStringLiteral("it cannot be renamed."));
  }
  return true;
}
