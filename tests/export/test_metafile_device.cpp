// The metafile paint device: what a painter draws comes back from the file, read by libUEMF's own
// record checks, as the records of the format with the sizes, styles and texts asked for.

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "export/metafile_device.h"
#include "metafile_support.h"

namespace {

// A small map-like drawing: a dashed road, a lake with an island (a polygon with a hole), a
// hatched field, a turned label and a bitmap.
void drawSample(QPaintDevice& device) {
  QPainter painter(&device);
  ASSERT_TRUE(painter.isActive());
  QPen road(QColor(200, 0, 0), 3, Qt::DashLine);
  painter.setPen(road);
  painter.drawPolyline(QPolygonF({QPointF(10, 10), QPointF(100, 40), QPointF(200, 20)}));

  QPainterPath lake;
  lake.addRect(50, 100, 200, 150);
  lake.addRect(100, 150, 50, 50);
  painter.setPen(QPen(Qt::blue, 1));
  painter.setBrush(QColor(0, 128, 255));
  painter.drawPath(lake);

  painter.setBrush(QBrush(Qt::darkGreen, Qt::DiagCrossPattern));
  painter.drawRect(300, 100, 80, 80);

  painter.setPen(Qt::black);
  painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
  painter.translate(350, 250);
  painter.rotate(-90);
  painter.drawText(QPointF(0, 0), QStringLiteral("Harbour"));
  painter.resetTransform();

  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  painter.drawImage(QRect(10, 260, 16, 8), image);
}

TEST(MetafileDevice, WritesAnEnhancedMetafileWithTheRecordsOfTheDrawing) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sample.emf"));
  TMetafileDevice device(file, QSize(400, 300), 300);
  drawSample(device);
  ASSERT_TRUE(device.Written()) << device.ErrorString().toStdString();
  QFile plain(dir.filePath(QStringLiteral("plain.txt")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  EXPECT_EQ(QFileInfo(file).permissions(), QFileInfo(plain).permissions()) << "the permissions a new file gets";

  const EmfFile emf = readEmf(file);
  ASSERT_TRUE(emf.valid);
  // Bounds in pixels, frame in hundredths of a millimetre at 300 pixels per inch.
  EXPECT_EQ(emf.header.dSignature, uint32_t(U_ENHMETA_SIGNATURE));
  EXPECT_EQ(emf.header.rclBounds.right, 399);
  EXPECT_EQ(emf.header.rclBounds.bottom, 299);
  EXPECT_EQ(emf.header.rclFrame.right, 3387);
  EXPECT_EQ(emf.header.rclFrame.bottom, 2540);
  EXPECT_EQ(emf.header.nBytes, uint32_t(emf.bytes.size()));
  EXPECT_EQ(emf.header.nRecords, uint32_t(emf.records.size()));
  EXPECT_NEAR(emf.header.szlDevice.cx * 25.4 / emf.header.szlMillimeters.cx, 300, 5);

  // The dashed road: a geometric pen with the dash pattern scaled to its width.
  ASSERT_TRUE(emf.has(U_EMR_EXTCREATEPEN));
  U_EMREXTCREATEPEN pen;
  std::memcpy(&pen, emf.of(U_EMR_EXTCREATEPEN).front(), sizeof(pen));
  EXPECT_EQ(pen.elp.elpPenStyle & U_PS_STYLE_MASK, uint32_t(U_PS_USERSTYLE));
  EXPECT_EQ(pen.elp.elpWidth, 3u);
  EXPECT_EQ(pen.elp.elpColor.Red, 200);
  EXPECT_TRUE(emf.has(U_EMR_POLYLINE));

  // The lake: one poly-polygon of two rings.
  ASSERT_EQ(emf.of(U_EMR_POLYPOLYGON).size(), 1u);
  U_EMRPOLYPOLYGON lake;
  std::memcpy(&lake, emf.of(U_EMR_POLYPOLYGON).front(), sizeof(lake));
  EXPECT_EQ(lake.nPolys, 2u);

  // The field's brush is a hatch.
  bool hatched = false;
  for (const char* record : emf.of(U_EMR_CREATEBRUSHINDIRECT)) {
    U_EMRCREATEBRUSHINDIRECT brush;
    std::memcpy(&brush, record, sizeof(brush));
    hatched |= brush.lb.lbStyle == U_BS_HATCHED && brush.lb.lbHatch == U_HS_DIAGCROSS;
  }
  EXPECT_TRUE(hatched);

  // The label: its font turned 90 degrees counter-clockwise, 12 points at 300 dpi = 50 pixels.
  ASSERT_EQ(emf.of(U_EMR_EXTCREATEFONTINDIRECTW).size(), 1u);
  U_EMREXTCREATEFONTINDIRECTW font;
  std::memcpy(&font, emf.of(U_EMR_EXTCREATEFONTINDIRECTW).front(), sizeof(font));
  EXPECT_EQ(font.elfw.elfLogFont.lfEscapement, 900);
  EXPECT_EQ(font.elfw.elfLogFont.lfHeight, -50);
  ASSERT_EQ(emf.of(U_EMR_EXTTEXTOUTW).size(), 1u);
  EXPECT_EQ(emfText(emf.of(U_EMR_EXTTEXTOUTW).front()), QStringLiteral("Harbour"));

  ASSERT_EQ(emf.of(U_EMR_STRETCHDIBITS).size(), 1u);
  U_EMRSTRETCHDIBITS bitmap;
  std::memcpy(&bitmap, emf.of(U_EMR_STRETCHDIBITS).front(), sizeof(bitmap));
  EXPECT_EQ(bitmap.cDest.x, 16);
  EXPECT_EQ(bitmap.cSrc.x, 8);
}

TEST(MetafileDevice, WritesAPlaceableWindowsMetafile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("scale.wmf"));
  TMetafileDevice device(file, QSize(400, 300), 100, TMetafileDevice::Windows);
  drawSample(device);
  ASSERT_TRUE(device.Written()) << device.ErrorString().toStdString();

  const WmfFile wmf = readWmf(file);
  ASSERT_TRUE(wmf.valid);
  EXPECT_EQ(wmf.placeable.Key, 0x9AC6CDD7u);
  EXPECT_EQ(wmf.placeable.Inch, 100);
  EXPECT_EQ(wmf.placeable.Dst.right - wmf.placeable.Dst.left, 400);
  EXPECT_EQ(wmf.placeable.Dst.bottom - wmf.placeable.Dst.top, 300);
  auto has = [&](uint16_t function) {
    return std::find(wmf.functions.begin(), wmf.functions.end(), function) != wmf.functions.end();
  };
  EXPECT_TRUE(has(U_WMR_POLYLINE));
  EXPECT_TRUE(has(U_WMR_POLYPOLYGON));
  EXPECT_TRUE(has(U_WMR_POLYGON));
  EXPECT_TRUE(has(U_WMR_CREATEFONTINDIRECT));
  EXPECT_TRUE(has(U_WMR_EXTTEXTOUT));
  EXPECT_TRUE(has(U_WMR_STRETCHDIB));
}

TEST(MetafileDevice, AFolderThatCannotBeWrittenLeavesNoFileAndTheOldOneIntact) {
  QTemporaryDir dir;
  // A "folder" that is a plain file.
  const QString notAFolder = dir.filePath(QStringLiteral("plain.txt"));
  QFile plain(notAFolder);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  TMetafileDevice nowhere(notAFolder + QStringLiteral("/view.emf"), QSize(10, 10), 96);
  QPainter painter;
  EXPECT_FALSE(painter.begin(&nowhere));
  EXPECT_FALSE(nowhere.Written());
  EXPECT_TRUE(nowhere.ErrorString().contains(QStringLiteral("cannot be written"))) << nowhere.ErrorString().toStdString();

  // A picture of no size is refused before the old file is touched.
  const QString old = dir.filePath(QStringLiteral("old.emf"));
  QFile oldFile(old);
  ASSERT_TRUE(oldFile.open(QIODevice::WriteOnly));
  oldFile.write("old");
  oldFile.close();
  TMetafileDevice empty(old, QSize(0, 10), 96);
  EXPECT_FALSE(painter.begin(&empty));
  EXPECT_EQ(QFileInfo(old).size(), 3);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file stays behind";
}

TEST(MetafileDevice, AnIndependentConverterReadsTheMetafile) {
  // Converters are optional on a build machine: the test runs where one is installed.
  const QString converter = QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv"));
  const QString inkscape = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
  if (converter.isEmpty() && inkscape.isEmpty()) GTEST_SKIP() << "no EMF converter installed";
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sample.emf"));
  const QString svg = dir.filePath(QStringLiteral("sample.svg"));
  TMetafileDevice device(file, QSize(400, 300), 300);
  drawSample(device);
  ASSERT_TRUE(device.Written());
  const int status = converter.isEmpty()
                         ? QProcess::execute(inkscape, {file, QStringLiteral("--export-filename=") + svg})
                         : QProcess::execute(converter, {QStringLiteral("-i"), file, QStringLiteral("-o"), svg});
  EXPECT_EQ(status, 0);
  QFile out(svg);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_TRUE(out.readAll().contains("Harbour"));
}

}  // namespace
