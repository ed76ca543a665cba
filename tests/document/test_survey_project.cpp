// Survey projects: Paradox tables written here with pxlib become shapefiles.

#include "document/paradox_table.h"
#include "document/survey_project.h"
#include "test_layer_support.h"

#include <QtEndian>

#include "../support/paradox_file.h"

namespace {

using namespace paradox;

// Packs coordinate IDs as consecutive 4-byte little-endian integers, the form a polygon's PLIST
// blob takes in writeSurvey; {1, 2} gives the eight bytes 01 00 00 00 02 00 00 00.
QByteArray idList(std::initializer_list<qint32> ids) {
  QByteArray bytes;
  for (qint32 id : ids) {
    char le[4];
    // qToLittleEndian fixes the byte order whatever the host's, so the blob reads the same on
    // every machine.
    qToLittleEndian(id, le);
    bytes.append(le, 4);
  }
  return bytes;
}

// A shapefile read back: its shapes as WKT and one attribute per record.
struct ReadBack {
  // One WKT text per feature, in file order, with "none" for a feature without geometry so that
  // indices still match records.
  QStringList shapes;
  QStringList attribute;
  OGREnvelope extent;
};

// Opens the file through GDAL's vector drivers and walks layer 0 feature by feature. A failed open
// is recorded as a test failure and gives an empty result, so later comparisons fail instead of
// dereferencing a null dataset.
ReadBack readShapefile(const QString& file, const char* field) {
  ReadBack result;
  GDALDatasetUniquePtr data(GDALDataset::Open(QFile::encodeName(file).constData(), GDAL_OF_VECTOR));
  EXPECT_TRUE(data) << file.toStdString();
  if (!data) return result;
  OGRLayer* layer = data->GetLayer(0);
  // Passing TRUE lets OGR scan the features when the extent is not stored.
  EXPECT_EQ(layer->GetExtent(&result.extent, TRUE), OGRERR_NONE);
  for (auto& feature : *layer) {
    const OGRGeometry* shape = feature->GetGeometryRef();
    // A placeholder for a missing geometry keeps the shape and attribute lists the same length,
    // which the line check relies on for record 2.
    result.shapes << (shape ? QString::fromStdString(shape->exportToWkt()) : QStringLiteral("none"));
    result.attribute << QString::fromUtf8(feature->GetFieldAsString(field));
  }
  return result;
}

// A big-endian 32-bit value of a shapefile header (the file length is at byte 24).
qint32 bigEndianAt(const QString& file, int offset) {
  // Gives -1 when the file cannot be opened or is shorter than offset + 4 bytes, a value no header
  // field checked here takes.
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  return bytes.size() >= offset + 4 ? qFromBigEndian<qint32>(bytes.constData() + offset) : -1;
}

// Reads the four little-endian doubles at bytes 36, 44, 52 and 60 of a shapefile header, which are
// the Xmin, Ymin, Xmax and Ymax of the bounding box; a file shorter than 68 bytes gives fewer
// values.
std::vector<double> headerBox(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.read(68);
  std::vector<double> box;
  for (int at = 36; at + 8 <= bytes.size(); at += 8) box.push_back(qFromLittleEndian<double>(bytes.constData() + at));
  return box;
}

// Each column is a name, a pxlib field type and a byte width. The coordinate table holds an
// integer ID, the X and Y reals and a ten-character code that is copied to the point attributes.
const std::vector<Column> kCoordinateColumns = {{"ID", pxfLong, 4}, {"X", pxfNumber, 8}, {"Y", pxfNumber, 8},
                                                {"CODE", pxfAlpha, 10}};
// Each line record joins two coordinates by their IDs.
const std::vector<Column> kLineColumns = {{"FROM_ID", pxfLong, 4}, {"TO_ID", pxfLong, 4}};
// PLIST holds a polygon's coordinate IDs as packed by idList.
const std::vector<Column> kPolygonColumns = {{"NAME", pxfAlpha, 8}, {"PLIST", pxfBLOb, 40}};

class SurveyProjectTest : public LayerTest {
protected:
  // Registers GDAL's drivers before readShapefile opens any output, and creates the out directory
  // whose emptiness the failure test checks.
  void SetUp() override {
    LayerTest::SetUp();
    GDALAllRegister();
    QDir().mkpath(path("out"));
  }

  // A project naming the tables that are given (an empty name leaves the key out).
  QString writeProject(const QString& coordinates, const QString& lines, const QString& polygons) {
    // The project is an INI-style text with CRLF line ends; its Name value Site is what the themes
    // in the manager test are named after.
    QFile file(path("Site.PRJ"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text = "[Project]\r\nName=Site\r\n";
    // Each key holds the table's path under the test directory, in UTF-8.
    if (!coordinates.isEmpty()) text += "CrdFile=" + path(coordinates).toUtf8() + "\r\n";
    if (!lines.isEmpty()) text += "LineFile=" + path(lines).toUtf8() + "\r\n";
    if (!polygons.isEmpty()) text += "PolyFile=" + path(polygons).toUtf8() + "\r\n";
    file.write(text);
    // The returned path is what ConvertProject and CountProject are given.
    return file.fileName();
  }

  // Four coordinates stored out of ID order, two lines (one naming no coordinate), three polygons.
  QString writeSurvey() {
    // The coordinates are stored in the order 1, 3, 2, 4 to show that the output follows the
    // table, not the IDs.
    writeTable(path("CRD.DB"), kCoordinateColumns,
               {{1, 1000.0, 2000.0, "A"}, {3, 1000.0, 2100.0, "C"}, {2, 1100.0, 2000.0, "B"}, {4, 1100.0, 2100.0, "D"}});
    writeTable(path("LINE.DB"), kLineColumns, {{1, 4}, {2, 99}});
    // "open" lacks its closing ID, "closed" repeats ID 1 at the end, and "gap" names the unknown
    // ID 99 between known ones.
    writeTable(path("POLY.DB"), kPolygonColumns,
               {{"open", idList({1, 2, 3})}, {"closed", idList({1, 2, 3, 1})}, {"gap", idList({1, 2, 99, 4})}});
    return writeProject("CRD.DB", "LINE.DB", "POLY.DB");
  }

  // Problems() is read after each conversion.
  TInfo2Shp converter;
};

TEST_F(SurveyProjectTest, ConvertsPointsLinesAndPolygonsAtTheNegatedExchangedPositions) {
  const QString project = writeSurvey();
  std::vector<std::pair<int, int>> progress;
  // The callback receives the converter itself, the current position and the total of the current
  // stage; each call is recorded for the count and end checks below.
  converter.OnProgress = [&](TInfo2Shp* sender, int position, int count) {
    EXPECT_EQ(sender, &converter);
    progress.emplace_back(position, count);
  };
  // False is expected here, where two problems are reported, even though all three shapefiles are
  // written; the clean inputs of later tests give true.
  EXPECT_FALSE(converter.ConvertProject(project, path("out/P.SHP"), path("out/A.SHP"), path("out/L.SHP")));

  const ReadBack points = readShapefile(path("out/P.SHP"), "CODE");
  // Each (X, Y) becomes (-Y, -X): ID 3 at (1000, 2100) is written as POINT (-2100 -1000).
  EXPECT_EQ(points.shapes, (QStringList{"POINT (-2000 -1000)", "POINT (-2100 -1000)", "POINT (-2000 -1100)",
                                        "POINT (-2100 -1100)"}));
  EXPECT_EQ(points.attribute, (QStringList{"A", "C", "B", "D"}));  // the table copied in its order

  const ReadBack lines = readShapefile(path("out/L.SHP"), "TO_ID");
  EXPECT_EQ(lines.shapes, (QStringList{"LINESTRING (-2000 -1000,-2100 -1100)", "none"}));
  EXPECT_EQ(lines.attribute, (QStringList{"4", "99"}));

  const ReadBack polygons = readShapefile(path("out/A.SHP"), "NAME");
  EXPECT_EQ(polygons.attribute, (QStringList{"open", "closed", "gap"}));
  ASSERT_EQ(polygons.shapes.size(), 3);
  // 1, 2, 3 is closed with 1 again; 1, 2, 3, 1 is already closed; the unknown 99 is left out.
  for (int i : {0, 1}) {
    std::unique_ptr<OGRGeometry> ring;
    OGRGeometry* shape = nullptr;
    // createFromWkt allocates the geometry; handing it to the unique_ptr before the ASSERT frees
    // it on every exit.
    OGRGeometryFactory::createFromWkt(polygons.shapes[i].toUtf8().constData(), nullptr, &shape);
    ring.reset(shape);
    ASSERT_TRUE(ring);
    const OGRLinearRing* exterior = ring->toPolygon()->getExteriorRing();
    // Three distinct vertices plus the closing repeat of the first.
    ASSERT_EQ(exterior->getNumPoints(), 4) << polygons.shapes[i].toStdString();
    EXPECT_TRUE(exterior->get_IsClosed());
    OGRPoint second;
    exterior->getPoint(1, &second);
    EXPECT_TRUE((second.getX() == -2000 && second.getY() == -1100) || (second.getX() == -2100 && second.getY() == -1000));
  }
  // The gap polygon's WKT holds four coordinate pairs, so three commas.
  EXPECT_EQ(polygons.shapes[2].count(u','), 3) << polygons.shapes[2].toStdString();  // 1, 2, 4 and the closing 1
  EXPECT_FALSE(polygons.shapes[2].contains("-2100 -1000")) << polygons.shapes[2].toStdString();  // not ID 3

  // One problem is for the line naming 99 and one for the polygon naming 99.
  EXPECT_EQ(converter.Problems().size(), 2);
  EXPECT_TRUE(converter.Problems().join(u'\n').contains("Line record 2")) << converter.Problems().join(u'\n').toStdString();
  EXPECT_TRUE(converter.Problems().join(u'\n').contains("Polygon record 3"));
  // Four coordinates loaded, then 4 points, 2 lines and 3 polygons written.
  EXPECT_EQ(progress.size(), 4u + 4u + 2u + 3u);
  // Positions start at 1: the first call is coordinate 1 of 4 and the last is polygon 3 of 3.
  EXPECT_EQ(progress.front(), std::make_pair(1, 4));
  EXPECT_EQ(progress.back(), std::make_pair(3, 3));
  // No temporary file is left beside the results.
  EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).filter("~").size(), 0);
}

TEST_F(SurveyProjectTest, HeadersGiveTheFileLengthInWordsAndTheBoundingBox) {
  writeTable(path("CRD.DB"), kCoordinateColumns, {{1, 1000.0, 2000.0, "A"}, {2, 1100.0, 2300.0, "B"}});
  writeTable(path("LINE.DB"), kLineColumns, {});
  const QString project = writeProject("CRD.DB", "LINE.DB", {});
  // An empty polygon path asks for no polygon output, and with no problems the call returns true.
  EXPECT_TRUE(converter.ConvertProject(project, path("out/p.shp"), {}, path("out/l.shp")));
  // 9994 is the shapefile file code, stored big-endian at byte 0.
  EXPECT_EQ(bigEndianAt(path("out/p.shp"), 0), 9994);
  // The length is in 16-bit words. The 100-byte header is 50 words, and each point record is an
  // 8-byte record header plus 20 bytes of content, which is 28 bytes or 14 words, so two points
  // give 78.
  EXPECT_EQ(bigEndianAt(path("out/p.shp"), 24), 50 + 14 * 2);
  // Each index record is 8 bytes, which is 4 words.
  EXPECT_EQ(bigEndianAt(path("out/p.shx"), 24), 50 + 4 * 2);
  // (1000, 2000) and (1100, 2300) become (-2000, -1000) and (-2300, -1100), so Xmin is -2300, Ymin
  // -1100, Xmax -2000 and Ymax -1000.
  EXPECT_EQ(headerBox(path("out/p.shp")), (std::vector<double>{-2300, -1100, -2000, -1000}));
  // An empty line table still gives a line shapefile: only its header.
  EXPECT_EQ(bigEndianAt(path("out/l.shp"), 24), 50);
  // 100 bytes is the header alone.
  EXPECT_EQ(QFileInfo(path("out/l.shp")).size(), 100);
  EXPECT_EQ(bigEndianAt(path("out/l.shx"), 24), 50);
}

TEST_F(SurveyProjectTest, NoCoordinatesGiveAnAllZeroBox) {
  writeTable(path("CRD.DB"), kCoordinateColumns, {});
  EXPECT_TRUE(converter.ConvertProject(writeProject("CRD.DB", {}, {}), path("out/p.shp"), {}, {}));
  // Only the 50-word header is written.
  EXPECT_EQ(bigEndianAt(path("out/p.shp"), 24), 50);
  EXPECT_EQ(headerBox(path("out/p.shp")), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(SurveyProjectTest, AMissingLineTableWritesOnlyPointsAndPolygons) {
  writeSurvey();
  const QString project = writeProject("CRD.DB", "GONE.DB", "POLY.DB");
  // The result is not checked here, only which files exist.
  converter.ConvertProject(project, path("out/p.shp"), path("out/a.shp"), path("out/l.shp"));
  EXPECT_TRUE(QFileInfo::exists(path("out/p.shp")));
  EXPECT_TRUE(QFileInfo::exists(path("out/a.shp")));
  // Nothing is written for the line output when its table is missing.
  EXPECT_FALSE(QFileInfo::exists(path("out/l.shp")));
  EXPECT_TRUE(converter.Problems().join(u'\n').contains("GONE.DB"));
}

TEST_F(SurveyProjectTest, CountsEachTableAndZeroForMissingOnes) {
  // Starting at -1 lets the sum check below see that the failed call writes the counts.
  int coordinates = -1, polygons = -1, lines = -1;
  EXPECT_FALSE(converter.CountProject(path("none.PRJ"), coordinates, polygons, lines));
  EXPECT_EQ(coordinates + polygons + lines, 0);
  writeSurvey();
  // A missing line table counts as 0 and does not make the call fail.
  EXPECT_TRUE(converter.CountProject(writeProject("CRD.DB", "GONE.DB", "POLY.DB"), coordinates, polygons, lines));
  EXPECT_EQ(std::make_tuple(coordinates, polygons, lines), std::make_tuple(4, 3, 0));
}

// Damaged input: a clear problem, no crash, and nothing written in place of the output.
TEST_F(SurveyProjectTest, BadTablesAndProjectsAreReportedNotConverted) {
  writeSurvey();
  QFile truncated(path("CRD.DB"));
  const qint64 full = truncated.size();
  ASSERT_TRUE(truncated.resize(full - 100));
  // A file with no table structure at all.
  QFile text(path("TEXT.DB"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a table at all\n");
  text.close();
  // A readable table that lacks X and Y.
  writeTable(path("NOXY.DB"), {{"ID", pxfLong, 4}}, {{1}});

  struct Case {
    const char* coordinates;
    const char* expected;
  } cases[] = {{"CRD.DB", "truncated"}, {"TEXT.DB", "cannot be read"}, {"NOXY.DB", "has no field X"},
               {"", "names no coordinate table"}, {"GONE.DB", "does not exist"}};
  // Each case keeps LINE.DB and POLY.DB, so only the coordinate table is at fault; the empty name
  // leaves CrdFile out of the project.
  for (const Case& c : cases) {
    const QString project = writeProject(c.coordinates, "LINE.DB", "POLY.DB");
    EXPECT_FALSE(converter.ConvertProject(project, path("out/p.shp"), path("out/a.shp"), path("out/l.shp")));
    EXPECT_TRUE(converter.Problems().join(u'\n').contains(c.expected)) << c.coordinates << ": "
                                                                       << converter.Problems().join(u'\n').toStdString();
    // A failed conversion leaves no output, complete or partial, in out.
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), 0) << c.coordinates;
  }
  // A project file that does not exist also fails.
  EXPECT_FALSE(converter.ConvertProject(path("missing.PRJ"), path("out/p.shp"), {}, {}));
}

TEST_F(SurveyProjectTest, AddingAProjectLoadsItsShapefilesAsThemes) {
  const QString project = writeSurvey();
  // The manager hands project files to this converter.
  manager.ProjectConverter = &converter;
  // The queued answers are the output paths the manager asks for when it adds the project.
  dialogs.setAnswers({path("out/c.SHP"), path("out/l.SHP"), path("out/a.SHP")});
  ASSERT_TRUE(manager.AddLayerFile(project, false, false, false, 0, {}, {}, false, false, shapeArc, true));
  QStringList names;
  for (int i = 0; i < manager.LayerCount(); ++i) names << manager.GetLayer(i)->Name();
  EXPECT_EQ(names, (QStringList{"Site Coordinates", "Site Lines", "Site Polygons"}));
  // The unknown coordinates are said, after the themes were added.
  QStringList messages;
  // Collects the text of every dialog the manager showed.
  for (const auto& record : dialogs.records()) messages << record.text;
  EXPECT_TRUE(messages.join(u'\n').contains("Line record 2")) << messages.join(u'\n').toStdString();
}

}  // namespace
