// PNG files written by the component: readable by any PNG reader with the same pixels.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "component/png_writer.h"

using namespace cv::mc;

namespace {

// A picture with flat areas, gradients and antialiased edges, opaque or with transparent parts.
QImage picture(bool transparent) {
  QImage image(157, 61, QImage::Format_ARGB32_Premultiplied);
  image.fill(transparent ? QColor(Qt::transparent) : QColor(Qt::white));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ramp(0, 0, 157, 0);
  ramp.setColorAt(0, QColor(255, 0, 0));
  ramp.setColorAt(1, QColor(0, 0, 255, 128));
  p.fillRect(QRect(0, 0, 157, 20), ramp);
  p.setBrush(QColor(30, 160, 60));
  p.drawEllipse(QPointF(80, 40), 30, 15);
  p.end();
  image.setDotsPerMeterX(11811);  // 300 dpi
  image.setDotsPerMeterY(5906);
  return image;
}

bool samePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      // Fully transparent pixels have no colour to compare.
      if (qAlpha(p) != qAlpha(q) || (qAlpha(p) > 0 && (qRed(p) != qRed(q) || qGreen(p) != qGreen(q) || qBlue(p) != qBlue(q))))
        return false;
    }
  return true;
}

}  // namespace

TEST(PngWriterTest, PicturesReadBackWithTheSamePixelsAndResolution) {
  QTemporaryDir dir;
  for (const bool transparent : {false, true}) {
    for (const int level : {-1, 0, 1, 9}) {
      const QImage image = picture(transparent);
      const QString path = dir.filePath(QStringLiteral("p_%1_%2.png").arg(transparent).arg(level));
      QString error;
      ASSERT_TRUE(writePng(image, path, level, &error)) << error.toStdString();
      const QImage back(path, "png");
      ASSERT_FALSE(back.isNull()) << path.toStdString();
      EXPECT_EQ(back.hasAlphaChannel(), transparent);
      EXPECT_TRUE(samePixels(image, back)) << "level " << level << (transparent ? " with alpha" : "");
      EXPECT_EQ(back.dotsPerMeterX(), 11811);
      EXPECT_EQ(back.dotsPerMeterY(), 5906);
    }
  }
  // Higher levels compress this picture at least as well as none.
  EXPECT_LT(QFile(dir.filePath("p_0_9.png")).size(), QFile(dir.filePath("p_0_0.png")).size());
}

TEST(PngWriterTest, FailuresLeaveTheOldFileAndSayWhy) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(writePng(QImage(), dir.filePath("empty.png"), -1, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("empty.png")));
  error.clear();
  EXPECT_FALSE(writePng(picture(false), dir.filePath("no_such_folder/p.png"), -1, &error));
  EXPECT_TRUE(error.contains("no_such_folder")) << error.toStdString();

  // An empty picture does not replace a good file.
  const QString good = dir.filePath("good.png");
  ASSERT_TRUE(writePng(picture(false), good));
  const qint64 size = QFile(good).size();
  EXPECT_FALSE(writePng(QImage(), good));
  EXPECT_EQ(QFile(good).size(), size);
  EXPECT_FALSE(QImage(good).isNull());
}
