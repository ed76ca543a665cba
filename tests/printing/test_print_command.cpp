// The print command run through the interpreter: the print file's pieces and texts, both package
// formats, map books with their index shapefile, and the requests that fail.

#include <gtest/gtest.h>

#include "print_test_support.h"
#include "script/command_catalogue.h"

namespace {

// The arguments that follow the output path: an empty extra file list, a 0.05 m buffer, scale
// 1000, A4 width, height and margin in metres, paper text and orientation.
const QString kA4Point = QStringLiteral(",0.05,1000,0.21,0.297,0.015,a4,portrait");

// Print file texts end every line, the last one included, with CR LF.
QString lines(const QStringList& list) { return list.join("\r\n") + "\r\n"; }

TEST_F(PrintTest, APointOnA4MakesAZipWithEveryPieceAndTheExactTexts) {
  // The interpreter's command catalogue has to list print as a command that acts.
  EXPECT_TRUE(ScriptCommandActs("print"));
  settings->setZipMaps(true);
  const QString out = path("point.zip");
  run({"print xy,2000,2000,false," + out + "," + kA4Point});
  EXPECT_TRUE(interpreter.IsOk());
  EXPECT_EQ(messages(), QStringList());
  const TOpenedPrintFile file = openZip(out);
  ASSERT_TRUE(file.valid);
  // Entries are in the order they were packed, which is not the order of files.lst.
  EXPECT_EQ(file.names, QStringList({"view.emf", "legend.emf", "scale.wmf", "print.pdt", "print.prn", "files.lst"}));
  // 180 x 267 mm of printable paper at 1:1000 centred on the point.
  EXPECT_EQ(file.text("print.pdt"), lines({"cartoveris", "0", "0", "0", "0.2100,0.2970,0.0150",
                                           "1910.00000000,2133.50000000,2090.00000000,1866.50000000",
                                           "0.1800,0.2670", "1000.0000", "", "", "", "MAP SCALE 1:1,000",
                                           "GAUSS CONFORM PROJECTION, ", "", "GRID 1,000m SA COORDINATE SYSTEM"}));
  // Only the view gets a position on the page, 15 mm in from the corner; the legend and scale are
  // left at zero.
  EXPECT_EQ(file.text("print.prn"),
            lines({"view 0.0150,0.0150,0.1800,0.2670,true,false,false,true,view.emf",
                   "legend 0.0,0.0,0.0,0.0,false,true,false,false,legend.emf",
                   "scale 0.0,0.0,0.0,0.0,false,false,false,false,scale.wmf"}));
  EXPECT_EQ(file.text("files.lst"),
            lines({"view.emf", "scale.wmf", "legend.emf", "print.pdt", "print.prn", "files.lst"}));
  // The view and legend are drawn as enhanced metafiles, while the scale bar is the resource file
  // copied byte for byte.
  EXPECT_TRUE(isEnhancedMetafile(file.files.at("view.emf")));
  EXPECT_TRUE(isEnhancedMetafile(file.files.at("legend.emf")));
  QFile scaleBar(path("resources/scale.wmf"));
  ASSERT_TRUE(scaleBar.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.files.at("scale.wmf"), scaleBar.readAll());
  // The pieces do not stay behind in the temporary folder.
  EXPECT_EQ(QDir(manager.TemporaryFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(PrintTest, WithoutZipTheOwnPackageHoldsTheExtraFilesLast) {
  settings->setZipMaps(false);
  QFile extra(path("notes.txt"));
  ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
  extra.write("remarks");
  extra.close();
  const QString out = path("rect.pdf");
  // Here the extra file list holds notes.txt, with a buffer of 0.01 m at 1:10000, zero paper sizes
  // and feature as the paper.
  run({"print rectangle,500,500,3500,3500,false," + out + "," + path("notes.txt") + ",0.01,10000,0,0,0,feature,"});
  EXPECT_TRUE(interpreter.IsOk());
  const TOpenedPrintFile file = openPackage(out);
  ASSERT_TRUE(file.valid);
  // In the own package format, extra files come after the generated pieces.
  EXPECT_EQ(file.names, QStringList({"view.emf", "legend.emf", "scale.wmf", "print.pdt", "print.prn", "files.lst",
                                     "notes.txt"}));
  EXPECT_EQ(file.files.at("notes.txt"), QByteArray("remarks"));
  const QStringList pdt = file.text("print.pdt").split("\r\n");
  // Feature size: the rectangle grown by 100 map units (0.01 m at 1:10000) is the page.
  EXPECT_EQ(pdt.value(2), "5");
  // 0.01 m at 1:10000 is 100 map units, so 500..3500 becomes 400..3600, and 3200 map units at
  // 1:10000 are 0.32 m of page. The view has no margin.
  EXPECT_EQ(pdt.value(5), "400.00000000,3600.00000000,3600.00000000,400.00000000");
  EXPECT_EQ(pdt.value(6), "0.3200,0.3200");
  EXPECT_EQ(file.text("print.prn").split("\r\n").value(0),
            "view 0.0000,0.0000,0.3200,0.3200,false,false,false,true,view.emf");
  // Each extra file gets its own print.prn line, named after the file without its extension.
  EXPECT_EQ(file.text("print.prn").split("\r\n").value(3), "notes 0.0,0.0,0.0,0.0,false,true,true,false,notes.txt");
  // In files.lst, view, scale and legend come first, then notes.txt, and print.pdt follows it.
  EXPECT_EQ(file.text("files.lst").split("\r\n").mid(3, 2), QStringList({"notes.txt", "print.pdt"}));
}

TEST_F(PrintTest, AnExtraFileNamedLikeAPieceReplacesIt) {
  settings->setZipMaps(true);
  QDir().mkpath(path("mine"));
  QFile legend(path("mine/legend.emf"));
  ASSERT_TRUE(legend.open(QIODevice::WriteOnly));
  legend.write("my own legend");
  legend.close();
  const QString out = path("own_legend.zip");
  // The extra file sits in the slot that kA4Point leaves empty.
  run({"print xy,2000,2000,false," + out + "," + path("mine/legend.emf") + kA4Point});
  const TOpenedPrintFile file = openZip(out);
  ASSERT_TRUE(file.valid);
  // A generated piece with the same name is replaced, not duplicated, so the entry list keeps its
  // length.
  EXPECT_EQ(file.names, QStringList({"view.emf", "legend.emf", "scale.wmf", "print.pdt", "print.prn", "files.lst"}));
  EXPECT_EQ(file.files.at("legend.emf"), QByteArray("my own legend"));
}

TEST_F(PrintTest, TheProjectionFileNameGivesSpheroidAndCentralMeridian) {
  const struct {
    const char* name;
    const char* line13;
    const char* line14;
  } cases[] = {
      {"wgs84_lo29.prj", "GAUSS CONFORM PROJECTION, CENTRAL MERIDIAN 29 EAST", "WGS 1984 SPHEROID"},
      {"clarke_lo15_lo37.prj", "GAUSS CONFORM PROJECTION, CENTRAL MERIDIAN 37 EAST", "CLARKE 1880 SPHEROID"},
      {"clarke_wgs.prj", "GAUSS CONFORM PROJECTION, ", "WGS 1984 SPHEROID"},
      {"WGS_LO29.prj", "GAUSS CONFORM PROJECTION, ", ""},  // the tests are case-sensitive
  };
  for (const auto& c : cases) {
    GPrint print(manager);
    print.ReadProjectionName(path(c.name));
    print.Grid = false;
    const QStringList pdt = print.PageDescription({}).split("\r\n");
    EXPECT_EQ(pdt.value(12), c.line13) << c.name;
    EXPECT_EQ(pdt.value(13), c.line14) << c.name;
    EXPECT_EQ(pdt.value(14), "") << "no grid";
  }
}

TEST_F(PrintTest, AMapBookMakesOnePrintFilePerPageAndAnIndexRecordEach) {
  settings->setZipMaps(true);
  // The page dialog turns the map book on: at 1:5000 on A4 portrait the west parcel's 1000 x 3000
  // map units plus 250 each side need 1500 x 3500, that is 2 columns of 180 mm (900 map units) and
  // 3 rows of 267 mm (1335 map units).
  chooseMapBookInPageDialog(false);
  std::unique_ptr<GPrint> request = a4Request(cv::mc::Rect::fromPoints(500, 500, 1500, 3500), path("book.zip"));
  GPrint& print = *request;
  print.MapBookSettings.IndexShapefile = path("index.shp");
  ASSERT_EQ(print.Generate(true), GPrint::Succeeded) << print.ErrorText().toStdString();
  EXPECT_TRUE(print.MadeMapBook());
  QStringList expected;
  // Print files are numbered column by column: all the rows of column 1 come first.
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 3; ++r) expected << path(QStringLiteral("book(c%1-r%2).zip").arg(c).arg(r));
  EXPECT_EQ(print.PrintFiles(), expected);
  const TOpenedPrintFile first = openZip(expected[0]);
  ASSERT_TRUE(first.valid);
  // A map book page also carries a title piece and a map book piece, each placed in print.prn
  // after the scale line.
  EXPECT_EQ(first.names, QStringList({"view.emf", "legend.emf", "title.emf", "mapbook.emf", "scale.wmf", "print.pdt",
                                      "print.prn", "files.lst"}));
  EXPECT_TRUE(isEnhancedMetafile(first.files.at("mapbook.emf")));
  EXPECT_EQ(first.text("print.prn").split("\r\n").mid(3, 2),
            QStringList({"title 0.0,0.0,0.0,0.0,false,true,true,false,title.emf",
                         "mapbook 0.0,0.0,0.0,0.0,false,true,true,false,mapbook.emf"}));

  // The index shapefile is read back through GDAL, with one polygon record for each page.
  GDALDatasetUniquePtr index(GDALDataset::Open(path("index.shp").toUtf8().constData(), GDAL_OF_VECTOR));
  ASSERT_TRUE(index);
  OGRLayer* layer = index->GetLayer(0);
  EXPECT_EQ(layer->GetGeomType(), wkbPolygon);
  ASSERT_EQ(layer->GetFeatureCount(), 6);
  OGRFeatureDefn* fields = layer->GetLayerDefn();
  EXPECT_EQ(fields->GetFieldDefn(fields->GetFieldIndex("FILENAME"))->GetWidth(), 254);
  EXPECT_EQ(fields->GetFieldDefn(fields->GetFieldIndex("MINX"))->GetPrecision(), 8);
  int record = 0;
  for (auto& feature : *layer) {
    // Records follow the same column-first order, so record 4 is c2-r2.
    const int c = record / 3 + 1, r = record % 3 + 1;
    EXPECT_EQ(feature->GetFieldAsInteger("COL"), c);
    EXPECT_EQ(feature->GetFieldAsInteger("ROW"), r);
    EXPECT_EQ(QString(feature->GetFieldAsString("NAME")), QStringLiteral("c%1-r%2").arg(c).arg(r));
    EXPECT_EQ(QString(feature->GetFieldAsString("FILENAME")), expected[record]);
    // Pages of 900 x 1335 map units from the top left corner of the grid centred on (1000, 2000).
    EXPECT_DOUBLE_EQ(feature->GetFieldAsDouble("MINX"), 1000 - 900 + (c - 1) * 900.0);
    EXPECT_DOUBLE_EQ(feature->GetFieldAsDouble("MAXY"), 2000 + 1.5 * 1335 - (r - 1) * 1335.0);
    // Each page covers 900 x 1335 = 1 201 500 square map units.
    EXPECT_NEAR(feature->GetFieldAsDouble("AREA"), 900.0 * 1335.0, 1e-6);
    ++record;
  }
}

TEST_F(PrintTest, AControlShapefileLeavesOutThePagesItDoesNotMeet) {
  settings->setZipMaps(true);
  // Only the west parcel: the pages of column 1 meet it, those of column 2 do not.
  const QString clip = makeShapefile("clip", wkbPolygon, {{"w", 1, "POLYGON ((600 600,900 600,900 3400,600 3400,600 600))"}});
  std::unique_ptr<GPrint> request = a4Request(cv::mc::Rect::fromPoints(500, 500, 3500, 3500), path("clipped.zip"));
  GPrint& print = *request;
  print.PaperWidth = 0.21;
  print.PaperHeight = 0.297;
  print.Margin = 0.015;
  print.Overlap = 0;
  // These fields are set directly, with overlap 0, because Generate(false) shows no page dialog.
  print.MapBook = true;
  print.MapBookSettings.ClipShapefile = clip;
  ASSERT_EQ(print.Generate(false), GPrint::Succeeded) << print.ErrorText().toStdString();
  EXPECT_EQ(print.PrintFiles(), QStringList({path("clipped(c1-r1).zip"), path("clipped(c1-r2).zip"),
                                             path("clipped(c1-r3).zip")}));
}

TEST_F(PrintTest, FailuresCancelTheScriptOrEndTheLineWithAMessage) {
  settings->setZipMaps(true);
  // A scale of 0 makes no layout: the script is cancelled.
  run({"print xy,2000,2000,false," + path("zero.zip") + ",,0.05,0,0.21,0.297,0.015,a4,portrait",
       "variable default,after,ran"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(var("after"), "<unset>");
  EXPECT_FALSE(QFile::exists(path("zero.zip")));

  // A page with no printable room (the numbers left out read as 0) makes no layout either.
  interpreter.SetMode(scriptOk);
  // The empty width, height and margin read as 0, which leaves no printable room.
  run({"print xy,2000,2000,false," + path("nopaper.zip") + ",,0.05,1000,,,,a4,portrait"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);

  // A folder that does not exist: a message, and the script goes on.
  interpreter.SetMode(scriptOk);
  dialogs.clear();
  // A write error leaves the script running with one ERROR message, for both package formats, and
  // does not create the missing folder.
  for (bool zip : {true, false}) {
    settings->setZipMaps(zip);
    run({"print xy,2000,2000,false," + path("missing/out.zip") + "," + kA4Point, "variable default,after,ran"});
    EXPECT_TRUE(interpreter.IsOk());
    EXPECT_EQ(var("after"), "ran");
    ASSERT_EQ(messages("ERROR").size(), 1);
    EXPECT_TRUE(messages("ERROR")[0].startsWith("The print file " + path("missing/out.zip") + " could not be written:\r"));
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    dialogs.clear();
  }

  // A cancelled page dialog cancels the script.
  dialogs.setAnswers({"cancel"});
  // The true after the point asks for the page dialog, and a cancel there cancels the script.
  run({"print xy,2000,2000,true," + path("cancel.zip") + "," + kA4Point});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_FALSE(QFile::exists(path("cancel.zip")));
}

TEST_F(PrintTest, AFailedPrintLeavesTheOldPrintFileWhole) {
  settings->setZipMaps(false);
  const QString out = path("keep.prt");
  QFile old(out);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old print file");
  old.close();
  // Without its scale bar the own package is not written; the old file stays as it was.
  QFile::remove(path("resources/scale.wmf"));
  run({"print xy,2000,2000,false," + out + "," + kA4Point});
  EXPECT_TRUE(interpreter.IsOk());
  // The error message names the missing piece after a CR, and the existing file is kept as it was.
  EXPECT_EQ(messages("ERROR"), QStringList({"The print file " + out + " could not be written:\rscale.wmf missing."}));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old print file"));
}

TEST_F(PrintTest, SelectedExtentAndViewModesPrintTheirAreaAndClearTheSelectionWhenAsked) {
  settings->setZipMaps(true);
  TLayer* parcels = manager.GetLayer(0);
  parcels->SelectAll();
  ASSERT_EQ(parcels->Selection.Count(), 2);
  // No extra files and no buffer at 1:1000 with feature size, so the page extent is the area
  // itself.
  const QString tail = ",,0,1000,0,0,0,feature,";
  const struct {
    QString head, out;
    const char* extent;  // line 6 of print.pdt
  } cases[] = {
      {"print selected,parcels,false,false,", path("s.zip"), "500.00000000,3500.00000000,3500.00000000,500.00000000"},
      {"print extent,parcels,false,", path("e.zip"), "500.00000000,3500.00000000,3500.00000000,500.00000000"},
      {"print view,false,", path("v.zip"), "0.00000000,4000.00000000,4000.00000000,0.00000000"},
      {"print selected,parcels,true,false,", path("c.zip"), "500.00000000,3500.00000000,3500.00000000,500.00000000"},
  };
  for (const auto& c : cases) {
    run({c.head + c.out + tail});
    const TOpenedPrintFile file = openZip(c.out);
    ASSERT_TRUE(file.valid) << c.head.toStdString();
    EXPECT_EQ(file.text("print.pdt").split("\r\n").value(5), c.extent) << c.head.toStdString();
  }
  EXPECT_EQ(parcels->Selection.Count(), 0) << "the last request clears the selection";
}

}  // namespace

namespace {

TEST(PrintPackage, ReadsBackWhatItWroteAndRefusesEveryCutShortCopy) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.txt"), b = dir.filePath("b.bin");
  // One text file and one binary file that contains a zero byte, to show names and contents are
  // kept apart correctly.
  for (const auto& [file, bytes] : {std::pair{a, QByteArray("alpha")}, std::pair{b, QByteArray("\0\1\2", 3)}}) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  QString error;
  ASSERT_TRUE(WritePrintPackage(dir.filePath("p.mpr"), {a, b}, &error)) << error.toStdString();
  QFile in(dir.filePath("p.mpr"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray package = in.readAll();
  // 3456, 2 files; "a.txt\0" is 6 bytes, then its 5 bytes.
  EXPECT_EQ(package.left(14), QByteArray("\x80\x0d\0\0\x02\0\0\0\x06\0\0\0a.", 14));
  std::vector<TPackedFile> files;
  ASSERT_TRUE(ReadPrintPackage(package, files));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "a.txt");
  EXPECT_EQ(files[0].bytes, QByteArray("alpha"));
  EXPECT_EQ(files[1].bytes, QByteArray("\0\1\2", 3));
  // Each shorter prefix of the package must be refused, the empty one included.
  for (qsizetype size = 0; size < package.size(); ++size)
    EXPECT_FALSE(ReadPrintPackage(package.left(size), files)) << size;
  // A missing file writes nothing.
  EXPECT_FALSE(WritePrintPackage(dir.filePath("q.mpr"), {a, dir.filePath("gone.txt")}, &error));
  EXPECT_FALSE(QFile::exists(dir.filePath("q.mpr")));
}

}  // namespace
