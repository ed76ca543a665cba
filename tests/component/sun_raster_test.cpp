// Sun raster files whose header promises more than the file holds are refused before anything is
// set aside for them; sound files, plain and run-length encoded, read their pixels.
#include "source_tree.h"
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include "component/sun_raster_reader.h"

using namespace cv::mc;

namespace {

// A Sun raster header (type 2 is run-length encoded) followed by body.
QByteArray sunRaster(quint32 width, quint32 height, quint32 depth, quint32 type, const QByteArray& map, const QByteArray& body,
                     quint32 mapType = 0) {
  QByteArray out(32, 0);
  const quint32 words[8] = {0x59a66a95, width, height, depth, quint32(body.size()), type, mapType, quint32(map.size())};
  for (int i = 0; i < 8; ++i) qToBigEndian<quint32>(words[i], out.data() + 4 * i);
  return out + map + body;
}

QImage read(const QByteArray& bytes, QString* error) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return readSunRaster(buffer, "test.ras", error);
}

// Runs of 256 bytes of one value, as many as fit in size bytes (3 bytes each).
QByteArray runs(qint64 size) {
  QByteArray out;
  for (qint64 i = 0; i + 3 <= size; i += 3) out.append("\x80\xff\x07", 3);
  return out;
}

}  // namespace

TEST(SunRasterTest, HeadersPromisingMoreThanTheFileHoldsAreRefused) {
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* error;
  };
  const Case cases[] = {
      {"65535 x 65535 run-length encoded, 6 MB of runs", sunRaster(65535, 65535, 24, 2, {}, runs(6 << 20)), "too large"},
      {"a width and height whose product overflows", sunRaster(0xffffffff, 0xffffff06, 8, 2, {}, runs(30)), "too large"},
      {"a 62-byte file of 8000 x 8000 run-length encoded", sunRaster(8000, 8000, 24, 2, {}, runs(30)), "truncated"},
      {"8000 x 8000 plain with 1 KB of pixels", sunRaster(8000, 8000, 8, 1, {}, QByteArray(1024, 'x')), "truncated"},
      {"runs that end before the pixels do", sunRaster(1000, 1000, 8, 2, {}, runs(3 * 1000)), "truncated"},
      {"a colour map past the end", sunRaster(4, 4, 8, 1, {}, QByteArray(16, 'x')).left(28) + QByteArray("\x00\x00\x03\x00", 4), "truncated"},
      {"a colour map larger than any", sunRaster(4, 4, 8, 1, QByteArray(3 << 20, 0), QByteArray(16, 'x'), 1), "kind"},
      {"depth 7", sunRaster(4, 4, 7, 1, {}, QByteArray(64, 'x')), "kind"},
      {"no pixels at all", sunRaster(0, 4, 8, 1, {}, {}), "kind"},
      {"not a Sun raster", QByteArray(64, 'x'), "not a Sun raster"},
      {"too short", QByteArray("\x59\xa6\x6a\x95", 4), "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    EXPECT_TRUE(read(c.bytes, &error).isNull());
    EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
  }
}

// Ends the program with 0 when both files are refused as truncated while the address space is held
// to 256 MB more than the program uses: asking for what the headers declare would fail there.
[[noreturn]] void readUnderMemoryLimit(const QByteArray& a, const QByteArray& b) {
  QFile statm("/proc/self/statm");
  statm.open(QIODevice::ReadOnly);
  const rlim_t used = statm.readAll().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
  const rlimit limit{used + (256 << 20), used + (256 << 20)};
  setrlimit(RLIMIT_AS, &limit);
  QString errorA, errorB;
  const bool refused = read(a, &errorA).isNull() && read(b, &errorB).isNull();
  std::exit(refused && errorA.contains("too large") && errorB.contains("truncated") ? 0 : 1);
}

// A header declaring 12 GB (or 256 MB) of pixels in a 62-byte file is refused without asking for them.
TEST(SunRasterDeathTest, RefusesWithoutAllocatingWhatTheHeaderDeclares) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory leaves no address space to hold to a limit";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(readUnderMemoryLimit(sunRaster(65535, 65535, 24, 2, {}, runs(30)), sunRaster(8000, 8000, 32, 2, {}, runs(30))),
              ::testing::ExitedWithCode(0), "");
}

TEST(SunRasterTest, ReadsPlainAndRunLengthEncodedPixels) {
  // 3 x 2, 8 bits with a colour map of three entries (reds, greens, blues), rows padded to 16 bits.
  const QByteArray map("\xff\x00\x00" "\x00\xff\x00" "\x00\x00\xff", 9);
  const QByteArray plain("\x00\x01\x02\x00" "\x02\x02\x02\x00", 8);
  // The same pixels encoded: a literal, a run of three 2s, and 0x80 0x00 standing for one 0x80.
  const QByteArray encoded("\x00\x01\x02\x00" "\x80\x02\x02" "\x00", 8);
  for (const auto& [type, body] : {std::pair{1u, plain}, std::pair{2u, encoded}}) {
    SCOPED_TRACE(type);
    QString error;
    const QImage image = read(sunRaster(3, 2, 8, type, map, body, 1), &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 255));
  }
  QString error;
  const QImage escaped = read(sunRaster(2, 1, 8, 2, {}, QByteArray("\x80\x00\x05\x00", 4)), &error);
  ASSERT_FALSE(escaped.isNull()) << error.toStdString();
  EXPECT_EQ(escaped.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
  EXPECT_EQ(escaped.pixel(1, 0), qRgb(5, 5, 5));
}

TEST(SunRasterTest, FileAndMemoryGiveTheSameImage) {
  const QString path = cvtest::testDataTree(QStringLiteral("/raster/l7_rgb.ras"));
  QString error;
  const QImage fromFile = readSunRaster(path, &error);
  ASSERT_FALSE(fromFile.isNull()) << error.toStdString();
  EXPECT_EQ(fromFile.size(), QSize(349, 352));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(read(file.readAll(), &error), fromFile);
  EXPECT_TRUE(readSunRaster(path + ".missing", &error).isNull());
  EXPECT_TRUE(error.contains("Cannot open"));
}
