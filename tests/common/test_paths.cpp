/*
 * Tests the path helpers in cv against a temporary tree holding Data/Roads/Streets.SHP and
 * Data/readme.txt, spelled in mixed case so that lookups in another case must find the real
 * spelling. resolvePath maps a path given in any case, with either separator, onto existing
 * entries. resolveOutputPath does the same for folders only. The string helpers split names
 * without touching the disk.
 */
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates an empty file: opening WriteOnly makes it, and the QFile destructor closes it. ASSERT
// here returns only from touch, not from the calling test.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class PathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path();
    // mkpath makes Data and Data/Roads in one call.
    ASSERT_TRUE(QDir(root).mkpath("Data/Roads"));
    touch(root + "/Data/Roads/Streets.SHP");
    touch(root + "/Data/readme.txt");
  }
  QTemporaryDir dir;
  QString root;
};

TEST_F(PathsTest, PathWrittenWithAnyCaseAndSeparatorFindsTheFile) {
  const QString expected = root + "/Data/Roads/Streets.SHP";
  EXPECT_EQ(cv::resolvePath(expected), expected);
  EXPECT_EQ(cv::resolvePath(root + "/DATA/roads/streets.shp"), expected);
  EXPECT_EQ(cv::resolvePath(root + "\\data\\ROADS\\Streets.shp"), expected);
  // Doubled separators collapse to one but '.' segments stay. Each segment that exists takes the
  // spelling found on disk.
  EXPECT_EQ(cv::resolvePath(root + "//data/./roads/STREETS.shp"), root + "/Data/./Roads/Streets.SHP");
  EXPECT_EQ(cv::resolvePath(root + "/data/roads/"), root + "/Data/Roads/");
}

TEST_F(PathsTest, PathThatCannotBeFoundComesBackNormalised) {
  // Data is found and takes its real spelling, Rivers is not. The rest keeps its given case, and
  // backslashes still turn into slashes.
  EXPECT_EQ(cv::resolvePath(root + "\\Data\\Rivers\\x.shp"), root + "/Data/Rivers/x.shp");
  EXPECT_EQ(cv::resolvePath(QString()), QString());
  EXPECT_EQ(cv::resolvePath("C:\\Maps\\a.map"), QString("C:/Maps/a.map"));
}

TEST_F(PathsTest, ExactCaseIsPreferredWhenSeveralNamesMatch) {
  touch(root + "/Data/README.TXT");
  // With both README.TXT and readme.txt present, each exact spelling resolves to itself.
  EXPECT_EQ(cv::resolvePath(root + "/Data/README.TXT"), root + "/Data/README.TXT");
  EXPECT_EQ(cv::resolvePath(root + "/Data/readme.txt"), root + "/Data/readme.txt");
}

// fileExists is false for a folder and directoryExists is false for a file, each after a lookup
// that ignores case.
TEST_F(PathsTest, ExistsMeansARegularFile) {
  EXPECT_TRUE(cv::fileExists(root + "/data/roads/streets.shp"));
  EXPECT_FALSE(cv::fileExists(root + "/Data/Roads"));
  EXPECT_FALSE(cv::fileExists(root + "/Data/Roads/none.shp"));
  EXPECT_FALSE(cv::fileExists(QString()));
  EXPECT_TRUE(cv::directoryExists(root + "\\DATA\\ROADS"));
  EXPECT_FALSE(cv::directoryExists(root + "/Data/readme.txt"));
}

// A file about to be written or deleted is the one named: its folders are found in any case, but
// a file whose name differs only in case is another file.
TEST_F(PathsTest, OutputPathUsesTheExistingFolderOfAnyCaseAndTheNameAsGiven) {
  EXPECT_EQ(cv::resolveOutputPath(root + "/DATA/new.map"), root + "/Data/new.map");
  // README.txt keeps its given case even though readme.txt exists, while the folder data becomes
  // Data.
  EXPECT_EQ(cv::resolveOutputPath(root + "/data/README.txt"), root + "/Data/README.txt");
  EXPECT_EQ(cv::resolveOutputPath(root + "/data/readme.txt"), root + "/Data/readme.txt");
  EXPECT_EQ(cv::resolveOutputPath(root + "/Nowhere/new.map"), root + "/Nowhere/new.map");
}

TEST(Paths, TrailingSeparator) {
  // An empty path stays empty instead of becoming "/". Backslashes become slashes, and several
  // trailing separators collapse to one.
  EXPECT_EQ(cv::withTrailingSeparator(""), QString(""));
  EXPECT_EQ(cv::withTrailingSeparator("/a/b"), QString("/a/b/"));
  EXPECT_EQ(cv::withTrailingSeparator("/a/b/"), QString("/a/b/"));
  EXPECT_EQ(cv::withTrailingSeparator("C:\\Carto\\\\"), QString("C:/Carto/"));
  EXPECT_EQ(cv::withTrailingSeparator("/"), QString("/"));
}

TEST(Paths, FileNamePartsWithEitherSeparator) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* ext;
    const char* bare;
  };
  // extractFilePath keeps the separators as given, including the trailing one. The extension is
  // only what follows the last dot of the last segment, so a dot in a folder gives "" and
  // roads.tar.gz gives .gz.
  const Case cases[] = {
      {"C:\\Data\\roads.DBF", "roads.DBF", "C:\\Data\\", ".DBF", "roads"},
      {"/data/a.b/roads", "roads", "/data/a.b/", "", "roads"},
      {"/data/roads.tar.gz", "roads.tar.gz", "/data/", ".gz", "roads.tar"},
      {"roads.shp", "roads.shp", "", ".shp", "roads"},
      {"/data/dir/", "", "/data/dir/", "", ""},
      {"mixed/sep\\x.map", "x.map", "mixed/sep\\", ".map", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cv::extractFileName(c.path), QString(c.name)) << c.path;
    EXPECT_EQ(cv::extractFilePath(c.path), QString(c.folder)) << c.path;
    EXPECT_EQ(cv::extractFileExt(c.path), QString(c.ext)) << c.path;
    EXPECT_EQ(cv::fileNameWithoutExt(c.path), QString(c.bare)) << c.path;
  }
}

TEST(Paths, ChangeFileExt) {
  EXPECT_EQ(cv::changeFileExt("/d/roads.shp", ".dbf"), QString("/d/roads.dbf"));
  EXPECT_EQ(cv::changeFileExt("/d/roads", ".prj"), QString("/d/roads.prj"));
  // An empty extension removes the old one. The dot in d.x belongs to a folder and is left alone.
  EXPECT_EQ(cv::changeFileExt("/d.x/roads.shp", ""), QString("/d.x/roads"));
  EXPECT_EQ(cv::changeFileExt("C:\\d.x\\roads", ".shx"), QString("C:\\d.x\\roads.shx"));
}

TEST(Paths, SamePathIgnoringCase) {
  EXPECT_TRUE(cv::samePathIgnoringCase("C:\\Data\\Roads.shp", "c:/data/ROADS.SHP"));
  EXPECT_FALSE(cv::samePathIgnoringCase("/data/roads.shp", "/data/road.shp"));
}

TEST(Paths, ProgramDataFolderIsNeverTheRoot) {
  const QString folder = cv::programDataDir();
  EXPECT_NE(folder, QString("/"));
  EXPECT_TRUE(folder.endsWith('/'));
  EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
}

}  // namespace
