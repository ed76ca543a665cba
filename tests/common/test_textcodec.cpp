/*
 * Checks the text codec: decodeText reads bytes as UTF-8 when they are valid UTF-8 and as
 * Windows-1252 otherwise, encodeText writes Windows-1252 unless some character has no byte there,
 * and splitLines breaks text at any line ending. readTextFile and writeTextFile join these with
 * file access. The tests check that a file read and written again keeps its bytes, and that a
 * failed read or write leaves the caller's list and the file on disk as they were.
 */
#include "common/textcodec.h"

#include "../support/file_bytes.h"
#include "../support/file_size_limit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TextCodec, DecodesValidUtf8AsUtf8AndSkipsTheBom) {
  EXPECT_EQ(cv::decodeText("caf\xC3\xA9"), QStringLiteral("caf\u00E9"));
  // The three leading bytes are the UTF-8 byte order mark; an empty array decodes to a null
  // QString.
  EXPECT_EQ(cv::decodeText("\xEF\xBB\xBFrem x"), QStringLiteral("rem x"));
  EXPECT_EQ(cv::decodeText(QByteArray()), QString());
}

TEST(TextCodec, DecodesAnythingElseAsWindows1252) {
  struct Case {
    unsigned char byte;
    char16_t expected;
  };
  const Case cases[] = {
      {0x80, 0x20AC}, {0x92, 0x2019}, {0x9B, 0x203A}, {0x9F, 0x0178}, {0xE9, 0x00E9},
      // the five bytes Windows-1252 leaves undefined keep their own code point
      {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
  };
  for (const Case& c : cases) {
    // A lone high byte between two ASCII letters makes the array invalid UTF-8 and forces the
    // Windows-1252 path; the size check catches a byte that is dropped or expanded.
    const QByteArray bytes = QByteArray("a") + char(c.byte) + "b";
    const QString text = cv::decodeText(bytes);
    ASSERT_EQ(text.size(), 3) << int(c.byte);
    EXPECT_EQ(text.at(1).unicode(), c.expected) << std::hex << int(c.byte);
  }
}

TEST(TextCodec, Byte155IsTheEncodedComma) {
  const QString text = cv::decodeText("add_layer a\x9B" "b");
  EXPECT_EQ(text, QStringLiteral("add_layer a") + cv::kEncodedComma + QStringLiteral("b"));
  EXPECT_EQ(cv::encodeText(text), QByteArray("add_layer a\x9B" "b"));
  // U+009B is accepted too and is written as the same byte
  EXPECT_EQ(cv::encodeText(QStringLiteral("a\u009Bb")), QByteArray("a\x9B" "b"));
}

TEST(TextCodec, EveryByteRoundTripsThroughWindows1252) {
  QByteArray all;
  // Starting at 1, the array holds every non-zero byte once; the high bytes in a row are not valid
  // UTF-8, so each byte must come back unchanged, the five undefined ones included.
  for (int b = 1; b < 256; ++b)
    all.append(char(b));
  const QString text = cv::decodeText(all);
  EXPECT_EQ(cv::encodeText(text), all);
}

TEST(TextCodec, EncodesUtf8OnlyWhenSomeCharacterDoesNotFit) {
  EXPECT_EQ(cv::encodeText(QStringLiteral("caf\u00E9 \u20AC")), QByteArray("caf\xE9 \x80"));
  // U+0080 is not a Windows-1252 character (byte 0x80 is the euro sign)
  EXPECT_EQ(cv::encodeText(QStringLiteral("\u00E9\u0080")), QByteArray("\xC3\xA9\xC2\x80"));
  // The choice is made for the whole string: one character outside Windows-1252 makes even U+00E9
  // come out as two UTF-8 bytes.
  EXPECT_EQ(cv::encodeText(QStringLiteral("\u00E9\u4E2D")), QByteArray("\xC3\xA9\xE4\xB8\xAD"));
}

TEST(TextCodec, SplitsLinesAtCrLfLfAndLoneCr) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  // A final line ending adds no empty line, but each further ending does. CR then LF is one ending
  // and LF then CR is two, so "a\n\rb" has an empty middle line.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\n", {"a", ""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cv::splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(TextCodec, WindowsFileLoadsAndSavesBackByteIdentical) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Every byte here has a Windows-1252 character and the file is not valid UTF-8, so it decodes as
  // Windows-1252 and encodes back to the same bytes. writeTextFile ends each line, the last one
  // too, with CRLF.
  const QByteArray original =
      "rem Stra\xDF" "e und Caf\xE9\r\n"
      "add_layer C:\\Data\\roads.shp,Roads\x9B$Main,true\r\n"
      "\r\n"
      "set x,\x80\x81\x8D\x8F\x90\x9D\r\n";
  const QString path = dir.filePath("old.map");
  writeBytes(path, original);

  QStringList lines;
  QString error;
  ASSERT_TRUE(cv::readTextFile(path, lines, &error)) << error.toStdString();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines.at(0), QStringLiteral("rem Stra\u00DFe und Caf\u00E9"));
  EXPECT_EQ(lines.at(2), QString());

  const QString copy = dir.filePath("copy.map");
  ASSERT_TRUE(cv::writeTextFile(copy, lines, &error)) << error.toStdString();
  EXPECT_EQ(readBytes(copy), original);
}

TEST(TextCodec, Utf8FileWithForeignTextStaysUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath("names.txt");
  const QStringList lines{QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430"), "x"};
  ASSERT_TRUE(cv::writeTextFile(path, lines));
  // The first line has no Windows-1252 form, so the whole file is written as UTF-8 with no byte
  // order mark.
  EXPECT_EQ(readBytes(path), QByteArray("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\r\nx\r\n"));
  QStringList read;
  ASSERT_TRUE(cv::readTextFile(path, read));
  EXPECT_EQ(read, lines);
}

TEST(TextCodec, ReadFailureLeavesLinesAndReportsTheFile) {
  QTemporaryDir dir;
  QStringList lines{"kept"};
  QString error;
  // On failure the output list is not touched and the error text names the file.
  EXPECT_FALSE(cv::readTextFile(dir.filePath("missing.map"), lines, &error));
  EXPECT_EQ(lines, QStringList{"kept"});
  EXPECT_TRUE(error.contains("missing.map"));
  // a folder is not a text file
  EXPECT_FALSE(cv::readTextFile(dir.path(), lines, &error));
  EXPECT_EQ(lines, QStringList{"kept"});
}

TEST(TextCodec, ReadFindsTheFileWhateverTheCaseOfItsPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("Data"));
  writeBytes(dir.filePath("Data/Roads.MAP"), "rem one\r\n");
  QStringList lines;
  // The path uses backslashes and a different letter case from the file on disk.
  ASSERT_TRUE(cv::readTextFile(dir.path() + "\\DATA\\roads.map", lines));
  EXPECT_EQ(lines, QStringList{"rem one"});
}

TEST(TextCodec, FailedWriteKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.map");
  writeBytes(path, "old\r\n");
  // a file name that is a folder cannot be replaced
  EXPECT_FALSE(cv::writeTextFile(dir.filePath("no/such/folder/x.map"), {"new"}));
  QString error;
  // Writing to the directory itself fails with a reason, and keep.map keeps its old bytes.
  EXPECT_FALSE(cv::writeTextFile(dir.path(), {"new"}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
}

// A disk that fills up part-way: the write is cut short, the old file stays byte for byte and the
// reason names the shortfall; no temporary file is left behind.
TEST(TextCodec, ShortWriteKeepsTheOldFileAndSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath("attributes.txt");
  const QByteArray old = "KEY=old\r\n";
  writeBytes(path, old);
  QStringList lines;
  for (int i = 0; i < 4000; ++i) lines << QStringLiteral("KEY%1=value number %1").arg(i);
  for (const rlim_t limit : {rlim_t(0), rlim_t(100), rlim_t(8192), rlim_t(8193)}) {
    QString error;
    bool written = true;
    {
      // The inner block ends the limit object's lifetime before the checks, so the read-back and
      // the final write run without it.
      FileSizeLimit full(limit);
      ASSERT_TRUE(full.active());
      written = cv::writeTextFile(path, lines, &error);
    }
    EXPECT_FALSE(written) << limit;
    EXPECT_TRUE(error.contains("attributes.txt")) << error.toStdString();
    EXPECT_TRUE(error.contains("bytes could be written")) << error.toStdString();
    EXPECT_EQ(readBytes(path), old) << limit;
    // Only the original file remains, so the failed write left no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"attributes.txt"}) << limit;
  }
  // With room again the same write succeeds.
  ASSERT_TRUE(cv::writeTextFile(path, lines));
  QStringList back;
  ASSERT_TRUE(cv::readTextFile(path, back));
  EXPECT_EQ(back, lines);
}

}  // namespace
