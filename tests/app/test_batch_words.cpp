// Script words run the way a user runs them: each in a fresh `cartoveris --batch` process that has
// done nothing before (no theme loaded, no library registered, no resource folder set up). A word
// that works only after something else prepared the process fails here.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../support/batch_process.h"
#include "source_tree.h"

namespace {

// The field names of a dBASE table, read from its header: 32-byte descriptors after the first 32
// bytes, up to the terminator 0x0D.
QStringList dbaseFieldNames(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QStringList names;
  for (qsizetype at = 32; at + 32 <= bytes.size() && bytes[at] != '\x0D'; at += 32)
    names << QString::fromLatin1(bytes.mid(at, 11).constData());
  return names;
}

class BatchWordsTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString path(const QString& name) const { return dir.filePath(name); }

  // A copy of a data set of the tests' data (every file of that name) in the temporary folder.
  QString copyData(const QString& folder, const QString& base) const {
    const QDir from(cvtest::testDataTree("/" + folder));
    for (const QFileInfo& file : from.entryInfoList({base + ".*"}, QDir::Files))
      EXPECT_TRUE(QFile::copy(file.filePath(), path(file.fileName())));
    return path(base);
  }

  BatchRun run(const QStringList& lines) const {
    const QString script = path("words.scr");
    EXPECT_TRUE(writeScriptFile(script, lines));
    return runBatchProgram(QStringLiteral(CARTOVERIS_PROGRAM), dir, {script});
  }

  QTemporaryDir dir;
};

TEST_F(BatchWordsTest, AddFieldAndDropFieldChangeTheTableOfAFreshProcess) {
  const QString world = copyData("vector", "world") + ".shp";
  const QString table = path("world.dbf");
  const QStringList before = dbaseFieldNames(table);
  ASSERT_FALSE(before.isEmpty());
  ASSERT_FALSE(before.contains("CI"));

  BatchRun added = run({"add_field " + world + ",CI,integer,0"});
  ASSERT_TRUE(added.finished);
  EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
  EXPECT_TRUE(dbaseFieldNames(table).contains("CI")) << dbaseFieldNames(table).join(' ').toStdString();

  BatchRun dropped = run({"drop_field " + world + ",CI"});
  EXPECT_EQ(dropped.exitCode, 0) << dropped.err.toStdString();
  EXPECT_EQ(dbaseFieldNames(table), before);
}

TEST_F(BatchWordsTest, LoginDatabaseOpensAFolderAndAGeoPackageInAFreshProcess) {
  copyData("vector", "world");
  const QString geoPackage = copyData("vector", "nc") + ".gpkg";
  const struct {
    const char* what;
    QString database;
    bool opens;
  } cases[] = {
      {"a folder of dBASE tables", dir.path(), true},
      {"a GeoPackage file", geoPackage, true},
      {"a file that does not exist", path("missing.gpkg"), false},
  };
  for (const auto& c : cases) {
    const BatchRun login = run({"login_database " + c.database + ",false,,"});
    ASSERT_TRUE(login.finished) << c.what;
    EXPECT_EQ(login.err.contains("ERROR: Unable to connect to the datbase!"), !c.opens)
        << c.what << ": " << login.err.toStdString();
  }
}

// A print of a fresh installation carries the scale bar the program ships, zipped or not.
TEST_F(BatchWordsTest, APrintOfAFreshInstallationCarriesTheShippedScaleBar) {
  const QString world = copyData("vector", "world") + ".shp";
  for (const bool zipped : {true, false}) {
    if (!zipped) {
      // The user has turned zipping off (Setup).
      QDir().mkpath(path("config/Cartoveris"));
      QFile settings(path("config/Cartoveris/Cartoveris.ini"));
      ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
      settings.write("[Cartoveris]\r\nZipMaps=false\r\n");
    }
    const QString out = path(zipped ? "page.zip" : "page.prt");
    const BatchRun print = run({"add_layer " + world + ",0,true,3,,false,,,0,false",
                                "print xy,10,50,false," + out + ",,0.05,1000000,0.21,0.297,0.015,a4,portrait"});
    ASSERT_TRUE(print.finished);
    EXPECT_EQ(print.exitCode, 0) << print.err.toStdString();
    EXPECT_FALSE(print.err.contains("missing")) << print.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(out)) << (zipped ? "zipped" : "own package");
    QFile package(out);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray bytes = package.readAll();
    // The file name stands in both formats' directories; the placeable metafile's key follows it.
    EXPECT_TRUE(bytes.contains("scale.wmf")) << (zipped ? "zipped" : "own package");
    if (zipped) {
      QProcess list;
      list.start("unzip", {"-l", out});
      ASSERT_TRUE(list.waitForFinished());
      EXPECT_TRUE(list.readAllStandardOutput().contains("scale.wmf"));
    } else {
      EXPECT_TRUE(bytes.contains(QByteArray::fromHex("d7cdc69a"))) << "a placeable metafile in the package";
    }
  }
}

}  // namespace
