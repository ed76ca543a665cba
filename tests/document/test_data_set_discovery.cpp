// Data set discovery: what a folder offers, how each entry is named and classed, and the scanner
// that finds it on a worker thread.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "document/data_set_discovery.h"
#include "document/data_set_scanner.h"
#include "test_layer_support.h"

namespace {

// A dBASE III table with the given character fields and no records.
void writeDbf(const QString& path, const QStringList& fields, bool truncate = false) {
  QByteArray header(32, '\0');
  header[0] = 0x03;
  const int headerLength = 32 + 32 * int(fields.size()) + 1;
  header[8] = char(headerLength & 0xff);
  header[9] = char(headerLength >> 8);
  const int recordLength = 1 + 10 * int(fields.size());
  header[10] = char(recordLength & 0xff);
  header[11] = char(recordLength >> 8);
  for (const QString& name : fields) {
    QByteArray field(32, '\0');
    const QByteArray bytes = name.toLatin1().left(10);
    field.replace(0, bytes.size(), bytes);
    field[11] = 'C';
    field[16] = 10;
    header += field;
  }
  header += char(0x0D);
  header += char(0x1A);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(truncate ? header.left(40) : header);
}

void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (info.isDir()) copyTree(info.filePath(), to + u'/' + info.fileName());
    else QFile::copy(info.filePath(), to + u'/' + info.fileName());
  }
}

class DiscoveryTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const QString& relative) const { return dir.filePath(relative); }
  QString folder() const { return dir.path(); }

  // A folder holding one data set of every kind, and things that must not be offered.
  void fillWithEveryKind() {
    for (const char* ext : {"shp", "shx", "dbf", "prj"})
      QFile::copy(testData(QStringLiteral("vector/world.") + ext), path(QStringLiteral("world.") + ext));
    QFile::copy(testData("cad/assorted.dxf"), path("roads.dxf"));
    QFile::copy(testData("cad/smalltest.dgn"), path("Plan.DGN"));
    QFile::copy(testData("raster/lc.gif"), path("landcover.gif"));
    QFile::copy(testData("raster/L7_ETMs.tif"), path("landsat.TIF"));
    copyTree(testData("coverage/testpoly_ws"), folder());
    writeDbf(path("photos.dbf"), {"IMAGE", "XMIN", "YMIN", "XMAX", "YMAX"});
    QFile::copy(testData("maps/DOCKS.THM"), path("DOCKS.THM"));
    touch(path("site.prj"));  // no coordinate table beside it
    touch(path("survey.prj"));
    touch(path("survey Coordinates.DB"));
  }

  // Entries as "kind|file name (relative)|group|sub-kind|text|class".
  QStringList describe(const TMOFileList& list) const {
    QStringList out;
    for (const TMOFile& entry : list)
      out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(entry.Kind)
                 .arg(QDir(folder()).relativeFilePath(entry.FileName), entry.Group)
                 .arg(entry.SubKind)
                 .arg(EntryText(entry))
                 .arg(EntryClass(entry));
    return out;
  }

  QTemporaryDir dir;
};

// Every kind is offered once per data set (drawings once per class), in the order of the kinds;
// nydata-like tables without image fields, projects without coordinate tables, companion files
// and the coverage's INFO tables of coverages that are not there are not offered.
TEST_F(DiscoveryTest, AFolderOffersEveryKindItHolds) {
  fillWithEveryKind();
  QFile::copy(testData("vector/nydata.dbf"), path("nydata.dbf"));
  TMOFileList list;
  FindDataSets(folder(), DataSetMask::All, list);
  EXPECT_EQ(describe(list), QStringList({
                                "1|world.shp||0|world|8",
                                "5|roads.dxf|roads|1|point|0",
                                "5|roads.dxf|roads|2|arc|1",
                                "5|roads.dxf|roads|3|polygon|2",
                                "5|roads.dxf|roads|4|annotation|6",
                                "7|Plan.DGN|plan|1|point|0",
                                "7|Plan.DGN|plan|2|arc|1",
                                "7|Plan.DGN|plan|3|polygon|2",
                                "7|Plan.DGN|plan|4|annotation|6",
                                "0|TESTPOLY.AAT|testpoly|0|arc|1",
                                "0|TESTPOLY.PAT|testpoly|0|polygon|2",
                                "3|landcover.gif||0|landcover|8",
                                "3|landsat.TIF||0|landsat|8",
                                "2|survey.prj||0|survey|8",
                                "4|photos.dbf||0|photos|8",
                                "8|DOCKS.THM||0|docks|8",
                            }));
}

// The mask decides which kinds a scan looks for; each bit alone finds its kind only.
TEST_F(DiscoveryTest, TheMaskSelectsTheKinds) {
  fillWithEveryKind();
  struct Case {
    int mask;
    QList<int> kinds;
  } cases[] = {
      {DataSetMask::Shapefiles, {dataSetShapefile}},
      {DataSetMask::Dxf, {dataSetDxf, dataSetDxf, dataSetDxf, dataSetDxf}},
      {DataSetMask::Drawings, {dataSetDxf, dataSetDxf, dataSetDxf, dataSetDxf, dataSetDgn, dataSetDgn, dataSetDgn,
                               dataSetDgn}},
      {DataSetMask::Coverages, {dataSetCoverage, dataSetCoverage}},
      {DataSetMask::Images, {dataSetImage, dataSetImage}},
      {DataSetMask::SurveyProjects, {dataSetSurveyProject}},
      {DataSetMask::ImageCatalogs, {dataSetImageCatalog}},
      {DataSetMask::ThemeFiles, {dataSetThemeFile}},
      {0, {}},
  };
  for (const Case& c : cases) {
    TMOFileList list;
    FindDataSets(folder(), c.mask, list);
    QList<int> kinds;
    for (const TMOFile& entry : list) kinds << entry.Kind;
    EXPECT_EQ(kinds, c.kinds) << "mask " << c.mask;
  }
}

// A coverage's feature classes are named by their table: point or polygon by the polygon index,
// subclass tables with their subclass name.
TEST_F(DiscoveryTest, CoverageClassesAreNamedByTheirTable) {
  QDir().mkpath(path("parcels"));
  struct Case {
    const char* table;
    bool polygonIndex;
    const char* text;
    int cls;
  } cases[] = {
      {"PAT", false, "point", entryPoint},
      {"PAT", true, "polygon", entryPolygon},
      {"AAT", false, "arc", entryArc},
      {"NAT", false, "node", entryNode},
      {"TXT", false, "annotation", entryAnnotation},
      {"BND", false, "unknown", entryOther},
      {"PATLOTS", false, "region lots", entryRegion},
      {"RATBUS", false, "route bus", entryRoute},
      {"TATSTREETS", false, "annotation streets", entryAnnotationSubclass},
      {"XATLOTS", false, "unknown", entryOther},
  };
  for (const Case& c : cases) {
    QFile::remove(path("parcels/pax.adf"));
    if (c.polygonIndex) touch(path("parcels/pax.adf"));
    TMOFile entry;
    entry.Kind = dataSetCoverage;
    entry.FileName = folder() + QStringLiteral("/PARCELS.") + QLatin1String(c.table);
    EXPECT_EQ(EntryText(entry), QLatin1String(c.text)) << c.table;
    EXPECT_EQ(EntryClass(entry), c.cls) << c.table;
  }
}

// Drawing classes by sub-kind; an unexpected sub-kind reads "arc" but has no class.
TEST(DiscoveryNames, DrawingClassesAndPlainFiles) {
  const struct {
    int subKind;
    const char* text;
    int cls;
  } cases[] = {{1, "point", entryPoint},       {2, "arc", entryArc}, {3, "polygon", entryPolygon},
               {4, "annotation", entryAnnotation}, {0, "arc", entryOther}};
  for (const auto& c : cases) {
    TMOFile entry;
    entry.Kind = dataSetDwg;
    entry.FileName = QStringLiteral("/data/Roads.dwg");
    entry.SubKind = c.subKind;
    EXPECT_EQ(EntryText(entry), QLatin1String(c.text));
    EXPECT_EQ(EntryClass(entry), c.cls);
  }
  TMOFile shapefile;
  shapefile.FileName = QStringLiteral("/data/Main Roads.SHP");
  EXPECT_EQ(EntryText(shapefile), "main roads");
  EXPECT_EQ(EntryClass(shapefile), entryOther);
}

// The kind mask that finds a moved data set again, by its extension.
TEST(DiscoveryNames, MaskForExtension) {
  const struct {
    const char* ext;
    int mask;
  } cases[] = {{".shp", 2},  {".DXF", 224}, {".dwg", 224}, {".DGN", 224}, {".PRJ", 4},  {".dbf", 16},
               {".tif", 8},  {".ECW", 8},   {".adf", 8},   {".jpeg", 8},  {".THM", 256}, {".PAT", 1},
               {".AAT", 1},  {"", 1}};
  for (const auto& c : cases) EXPECT_EQ(MaskForExtension(QLatin1String(c.ext)), c.mask) << c.ext;
}

// Bad input: a missing folder gives nothing; a truncated or empty dBASE file is not a catalogue;
// a coverage whose INFO directory is cut short still offers its geometry's classes.
TEST_F(DiscoveryTest, BadInputGivesNothingAndNeverCrashes) {
  TMOFileList list;
  FindDataSets(path("no such folder"), DataSetMask::All, list);
  EXPECT_TRUE(list.isEmpty());

  writeDbf(path("cut.dbf"), {"IMAGE", "XMIN"}, /*truncate=*/true);
  touch(path("empty.dbf"));
  copyTree(testData("coverage/testavc_ws"), folder());
  QFile info(path("info/arc.dir"));
  ASSERT_TRUE(info.open(QIODevice::ReadWrite));
  info.resize(500);
  info.close();
  FindDataSets(folder(), DataSetMask::All, list);
  EXPECT_EQ(describe(list), QStringList({"0|TESTAVC.AAT|testavc|0|arc|1", "0|TESTAVC.PAT|testavc|0|point|0"}));
}

// A set cancel flag stops the scan before the next file.
TEST_F(DiscoveryTest, ACancelledScanStops) {
  fillWithEveryKind();
  std::atomic_bool cancel{true};
  TMOFileList list;
  FindDataSets(folder(), DataSetMask::All, list, {}, &cancel);
  EXPECT_TRUE(list.isEmpty());
}

// The scanner sends what FindDataSets finds in batches (the first entry at once), and with sub-folders it walks the whole tree.
TEST_F(DiscoveryTest, TheScannerStreamsATreeOfFolders) {
  constexpr int kFolders = 20, kFilesPerFolder = 100;
  for (int f = 0; f < kFolders; ++f)
    for (int i = 0; i < kFilesPerFolder; ++i)
      touch(path(QStringLiteral("tree/f%1/sheet%2.%3").arg(f).arg(i).arg(i % 2 ? "tif" : "txt")));

  TDataSetScanner scanner;
  TMOFileList received;
  int batches = 0;
  bool cancelled = true;
  QObject::connect(&scanner, &TDataSetScanner::found, [&](const TMOFileList& entries) {
    ++batches;
    received << entries;
  });
  QObject::connect(&scanner, &TDataSetScanner::finished, [&](bool wasCancelled) { cancelled = wasCancelled; });
  QList<QPair<int, int>> progress;
  QObject::connect(&scanner, &TDataSetScanner::progress, [&](int done, int known) { progress << qMakePair(done, known); });
  scanner.start(path("tree"), DataSetMask::Images, /*includeSubfolders=*/true);
  ASSERT_TRUE(scanner.waitForFinished());
  EXPECT_FALSE(cancelled);
  EXPECT_GE(batches, 2) << "the first entry is sent on its own, before the rest";
  EXPECT_EQ(received.size(), kFolders * kFilesPerFolder / 2);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.last(), qMakePair(kFolders + 1, kFolders + 1));

  // Without sub-folders only the folder itself (which holds none).
  received.clear();
  scanner.start(path("tree"), DataSetMask::Images);
  ASSERT_TRUE(scanner.waitForFinished());
  EXPECT_TRUE(received.isEmpty());
}

// Cancelling, or starting again, drops everything the old scan would still send.
TEST_F(DiscoveryTest, TheScannerDropsWhatACancelledScanFound) {
  for (int i = 0; i < 300; ++i) touch(path(QStringLiteral("many/m%1.shp").arg(i)));
  touch(path("one/only.shp"));
  TDataSetScanner scanner;
  QStringList received;
  QList<bool> endings;
  QObject::connect(&scanner, &TDataSetScanner::found, [&](const TMOFileList& entries) {
    for (const TMOFile& entry : entries) received << EntryText(entry);
  });
  QObject::connect(&scanner, &TDataSetScanner::finished, [&](bool cancelled) { endings << cancelled; });

  scanner.start(path("many"), DataSetMask::All);
  scanner.start(path("one"), DataSetMask::All);
  ASSERT_TRUE(scanner.waitForFinished());
  EXPECT_EQ(received, QStringList({"only"}));
  EXPECT_EQ(endings, QList<bool>({true, false}));

  received.clear();
  endings.clear();
  scanner.start(path("many"), DataSetMask::All);
  scanner.cancel();
  EXPECT_FALSE(scanner.isRunning());
  QCoreApplication::processEvents();
  EXPECT_TRUE(received.isEmpty());
  EXPECT_EQ(endings, QList<bool>({true}));
}

}  // namespace
