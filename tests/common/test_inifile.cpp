/*
 * Exercises cv::IniFile on real files in a fresh temporary folder. writeBytes lays down exact
 * bytes, an IniFile is opened on the path, and reads, writes and edits are checked both through
 * the object and through readBytes of the file it leaves. Lookups of sections and names are
 * expected to ignore case while keeping the spelling and order found in the file. Every write
 * rewrites the file with CRLF line ends. When a write cannot reach disk, the failure tests expect
 * false, a non-empty lastError, the change kept in memory and the old file left byte for byte.
 */
#include "common/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../support/file_bytes.h"
#include "../support/file_size_limit.h"

namespace {

// Each test gets its own temporary folder. path names a file in it that no test has created yet,
// so tests that skip writeBytes start from a missing file.
class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test before its body runs if the temporary folder could not be
    // made.
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("services.ini");
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(IniFileTest, ReadsValuesWithoutRegardToCase) {
  // The input mixes CRLF and LF endings, pads names and values with spaces, and has a value
  // holding '=' and an empty value. The expectations show spaces are trimmed from both ends and
  // only the first '=' splits name from value.
  writeBytes(path,
             "; services\r\n"
             "[Cartoveris]\r\n"
             "  TempDir = C:\\Temp\\  \r\n"
             "Printing DPI=300\r\n"
             "Name=a=b\r\n"
             "Empty=\r\n"
             "[Other]\n"
             "TempDir=other\n");
  cv::IniFile ini(path);
  EXPECT_TRUE(ini.sectionExists("CARTOVERIS"));
  EXPECT_FALSE(ini.sectionExists("Missing"));
  EXPECT_EQ(ini.readString("cartoveris", "tempdir", "x"), QString("C:\\Temp\\"));
  EXPECT_EQ(ini.readInteger("Cartoveris", "PRINTING DPI", 600), 300);
  EXPECT_EQ(ini.readString("Cartoveris", "Name", ""), QString("a=b"));
  // An empty value still counts as present, so readString gives the empty text here rather than
  // the default it gives for Absent.
  EXPECT_TRUE(ini.valueExists("Cartoveris", "Empty"));
  EXPECT_EQ(ini.readString("Cartoveris", "Empty", "def"), QString(""));
  EXPECT_EQ(ini.readString("Cartoveris", "Absent", "def"), QString("def"));
  EXPECT_EQ(ini.readString("Other", "TempDir", ""), QString("other"));
  // sections and valueNames return the spelling and order from the file, not the case used in the
  // query.
  EXPECT_EQ(ini.sections(), (QStringList{"Cartoveris", "Other"}));
  EXPECT_EQ(ini.valueNames("cartoveris"), (QStringList{"TempDir", "Printing DPI", "Name", "Empty"}));
}

TEST_F(IniFileTest, MalformedNumbersAndBooleansGiveTheDefault) {
  // Each value is malformed for its reader in a different way: trailing letters, a number too
  // large, a comma as decimal point, and boolean spellings other than 0 and TRUE.
  writeBytes(path,
             "[S]\r\nint=12x\r\nbig=99999999999\r\nreal=1,5\r\ngood=2.5\r\n"
             "b1=TRUE\r\nb0=0\r\nbx=yes\r\nb2=2\r\n");
  cv::IniFile ini(path);
  EXPECT_EQ(ini.readInteger("S", "int", 7), 7);
  // 99999999999 is rejected rather than cut down, so the default 7 comes back.
  EXPECT_EQ(ini.readInteger("S", "big", 7), 7);
  EXPECT_EQ(ini.readFloat("S", "real", 1.0), 1.0);
  EXPECT_EQ(ini.readFloat("S", "good", 1.0), 2.5);
  EXPECT_TRUE(ini.readBool("S", "b1", false));
  EXPECT_FALSE(ini.readBool("S", "b0", true));
  // Reading bx with opposite defaults shows "yes" is not taken as a boolean: each call returns its
  // own default.
  EXPECT_TRUE(ini.readBool("S", "bx", true));
  EXPECT_FALSE(ini.readBool("S", "bx", false));
  EXPECT_FALSE(ini.readBool("S", "b2", false));
}

TEST_F(IniFileTest, MissingFileIsAnEmptyStoreAndWritingCreatesItsFolders) {
  // Neither a nor a/b exists yet, so the write has to create both folder levels.
  const QString nested = dir.filePath("a/b/Cartoveris.ini");
  cv::IniFile ini(nested);
  EXPECT_TRUE(ini.sections().isEmpty());
  EXPECT_EQ(ini.readString("S", "x", "d"), QString("d"));
  ASSERT_TRUE(ini.writeString("Cartoveris", "WorkDir", "/w/")) << ini.lastError().toStdString();
  // A new file holds only the one section and value, each line ended by CRLF, with no blank line
  // before the header.
  EXPECT_EQ(readBytes(nested), QByteArray("[Cartoveris]\r\nWorkDir=/w/\r\n"));
}

TEST_F(IniFileTest, RewritingKeepsOrderCommentsAndSpelling) {
  writeBytes(path,
             "; top comment\r\n"
             "[One]\r\n"
             "A=1\r\n"
             "; note about B\r\n"
             "b=2\r\n"
             "\r\n"
             "[Two]\r\n"
             "C=3\r\n");
  cv::IniFile ini(path);
  // writeString matches [One] and b without regard to case and keeps the file's spelling b.
  // writeInteger appends New after the last value of One, before its blank line. Three is not in
  // the file, so it is added at the end after a blank line.
  ASSERT_TRUE(ini.writeString("one", "B", "20"));
  ASSERT_TRUE(ini.writeInteger("ONE", "New", 5));
  ASSERT_TRUE(ini.writeBool("Three", "Flag", true));
  ASSERT_TRUE(ini.writeFloat("Two", "Scale", 1.25));
  EXPECT_EQ(readBytes(path), QByteArray("; top comment\r\n"
                                        "[One]\r\n"
                                        "A=1\r\n"
                                        "; note about B\r\n"
                                        "b=20\r\n"
                                        "New=5\r\n"
                                        "\r\n"
                                        "[Two]\r\n"
                                        "C=3\r\n"
                                        "Scale=1.25\r\n"
                                        "\r\n"
                                        "[Three]\r\n"
                                        "Flag=1\r\n"));
  // A second IniFile on the same path proves the rewritten file reads back, not only the in-memory
  // copy.
  cv::IniFile again(path);
  EXPECT_EQ(again.readFloat("Two", "Scale", 0), 1.25);
  EXPECT_TRUE(again.readBool("Three", "Flag", false));
}

// Names given twice: the first value of the first section of the name is read, also after writes
// that change where the values lie.
TEST_F(IniFileTest, TheFirstOfRepeatedNamesIsRead) {
  writeBytes(path, "[A]\r\nK=1\r\nk=2\r\n[a]\r\nK=3\r\nL=4\r\n");
  cv::IniFile ini(path);
  EXPECT_EQ(ini.readString("a", "K", ""), QString("1"));
  EXPECT_EQ(ini.readString("A", "L", "absent"), QString("absent"));  // only the first [A] is read
  // Writing J adds a line inside the first [A], which moves the lines after it. Writing k must
  // then still update the first K line, as the read of K giving 5 shows.
  ASSERT_TRUE(ini.writeString("A", "J", "0"));
  ASSERT_TRUE(ini.writeString("A", "k", "5"));
  EXPECT_EQ(ini.readString("A", "K", ""), QString("5"));
  EXPECT_EQ(ini.readString("A", "J", ""), QString("0"));
  // After deleteValue no value named K is read from the section under either spelling.
  ASSERT_TRUE(ini.deleteValue("A", "K"));
  EXPECT_EQ(ini.readString("A", "K", "absent"), QString("absent"));
}

TEST_F(IniFileTest, DeleteEraseAndRename) {
  // [Old\Sub] begins with the name Old, so the rename must touch only the exact section, as the
  // final bytes show.
  writeBytes(path, "[Old]\r\nA=1\r\nB=2\r\n[Old\\Sub]\r\nC=3\r\n[Keep]\r\nD=4\r\n");
  cv::IniFile ini(path);
  ASSERT_TRUE(ini.deleteValue("old", "a"));
  EXPECT_FALSE(ini.valueExists("Old", "A"));
  ASSERT_TRUE(ini.renameSection("OLD", "New"));
  EXPECT_FALSE(ini.sectionExists("Old"));
  EXPECT_EQ(ini.valueNames("New"), QStringList{"B"});
  // A failed rename changes nothing: [Old\Sub] is still in the final bytes.
  EXPECT_FALSE(ini.renameSection("Old\\Sub", "Keep"));  // the target exists
  EXPECT_FALSE(ini.renameSection("Absent", "Other"));
  ASSERT_TRUE(ini.eraseSection("keep"));
  // Erasing Keep removes its header together with its value line.
  EXPECT_EQ(readBytes(path), QByteArray("[New]\r\nB=2\r\n[Old\\Sub]\r\nC=3\r\n"));
  // nothing to remove is no failure
  EXPECT_TRUE(ini.deleteValue("Absent", "x"));
  EXPECT_TRUE(ini.eraseSection("Absent"));
}

TEST_F(IniFileTest, LineBreaksInAValueDoNotSplitTheFile) {
  cv::IniFile ini(path);
  // The value holds both CR and LF. A fresh read must still find exactly one section and one name,
  // so neither break ends a line in the file.
  ASSERT_TRUE(ini.writeString("S", "Text", "line1\rline2\nline3"));
  cv::IniFile again(path);
  EXPECT_EQ(again.valueNames("S"), QStringList{"Text"});
  EXPECT_EQ(again.sections(), QStringList{"S"});
  // Names holding '=' or made only of spaces are refused, since reading trims spaces and splits at
  // the first '=', so neither would read back as the same name.
  EXPECT_FALSE(ini.writeString("S", "a=b", "x"));
  EXPECT_FALSE(ini.writeString("S", " ", "x"));
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFileAndMemoryChanges) {
  writeBytes(path, "[S]\r\nA=1\r\n");
  cv::IniFile ini(path);
  // the folder becomes unwritable: a file now stands where the temporary file would go
  const QString blocked = dir.filePath("blocked");
  ASSERT_TRUE(QDir(dir.path()).mkdir("blocked"));
  writeBytes(blocked + "/x.ini", "[S]\r\nA=1\r\n");
  cv::IniFile stuck(blocked + "/x.ini");
  // Owner read and execute only: the folder can be listed and entered, but no file can be created
  // in it.
  ASSERT_TRUE(QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const bool written = stuck.writeString("S", "A", "2");
  // Write permission is given back before any check, so QTemporaryDir can still remove the folder
  // even when an expectation below fails.
  QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
  // A process whose rights bypass permission checks, such as root, writes anyway; the test is
  // skipped then.
  if (written)
    GTEST_SKIP() << "running with rights that ignore folder permissions";
  EXPECT_FALSE(stuck.lastError().isEmpty());
  // The new value stays readable from memory while the file on disk keeps its old bytes.
  EXPECT_EQ(stuck.readString("S", "A", ""), QString("2"));
  EXPECT_EQ(readBytes(blocked + "/x.ini"), QByteArray("[S]\r\nA=1\r\n"));
}

// Settings are saved through the same writer: a disk that fills up keeps the old file whole.
TEST_F(IniFileTest, FullDiskKeepsTheOldFileAndMemoryChanges) {
  const QByteArray old = "[S]\r\nA=1\r\n";
  writeBytes(path, old);
  cv::IniFile ini(path);
  bool written = true;
  {
    // The limit holds only inside this block, so the reads after it are unaffected. The old file
    // is 10 bytes, within 12, but the rewrite with 200 x's is not.
    FileSizeLimit full(12);
    ASSERT_TRUE(full.active());
    written = ini.writeString("S", "B", QString(200, QChar('x')));
  }
  EXPECT_FALSE(written);
  // lastError must report the short write, checked by a fragment of its text.
  EXPECT_TRUE(ini.lastError().contains("bytes could be written")) << ini.lastError().toStdString();
  EXPECT_EQ(ini.readString("S", "B", ""), QString(200, QChar('x')));
  EXPECT_EQ(readBytes(path), old);
}

TEST_F(IniFileTest, FolderThatIsAFileFailsWithMemoryChanged) {
  writeBytes(dir.filePath("plain"), "not a folder");
  // plain is an ordinary file, so the folders plain/sub cannot be made below it.
  cv::IniFile ini(dir.filePath("plain/sub/x.ini"));
  EXPECT_FALSE(ini.writeString("S", "A", "1"));
  EXPECT_FALSE(ini.lastError().isEmpty());
  EXPECT_EQ(ini.readString("S", "A", ""), QString("1"));
  // The blocking file keeps its content; the failed write does not replace it with a folder.
  EXPECT_EQ(readBytes(dir.filePath("plain")), QByteArray("not a folder"));
}

TEST_F(IniFileTest, PathThatIsAFolderCannotBeWritten) {
  // The store's path is the temporary folder itself. The write must fail without removing or
  // replacing that folder.
  cv::IniFile ini(dir.path());
  EXPECT_FALSE(ini.writeString("S", "A", "1"));
  EXPECT_FALSE(ini.lastError().isEmpty());
  EXPECT_EQ(ini.readString("S", "A", ""), QString("1"));
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(IniFileTest, BinaryJunkReadsWithoutCrashing) {
  QByteArray junk;
  // 4096 bytes of varied values with no line structure come first, then a valid section on its own
  // line. The reader must skip the junk and still find A, and a rewrite must succeed.
  for (int i = 0; i < 4096; ++i)
    junk.append(char((i * 7919) % 256));
  junk.append("\r\n[S]\r\nA=1\r\n");
  writeBytes(path, junk);
  cv::IniFile ini(path);
  EXPECT_EQ(ini.readString("S", "A", ""), QString("1"));
  EXPECT_TRUE(ini.writeString("S", "B", "2"));
}

}  // namespace
