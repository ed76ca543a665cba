// Attribute values read from a shapefile's table without OGR are the values OGR gives: for every
// field of the sample shapefiles, and for a table made byte by byte with the dBASE corner cases
// (null numbers and dates, logicals, Latin-1 text, a deleted record, records missing at the end).
#include "source_tree.h"
#include "component/dbf_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include "component/map_layer.h"
#include "component/ogr_source.h"
#include "component/record_set.h"
#include "shapefile_fixture.h"
#include "test_data_folders.h"

using namespace cv::mc;
using namespace cv::mc::testing;

// Readable values in failure messages.
void PrintTo(const QVariant& value, std::ostream* out) {
  *out << value.typeName() << ' ' << value.toString().toStdString();
}

namespace {

// Each feature's values of fields as the layer's drawing reads them, by feature id.
std::map<qint64, QVariantList> drawnValues(const MapLayer& layer, const QStringList& fields) {
  std::map<qint64, QVariantList> values;
  EXPECT_TRUE(layer.visitFeatures(everywhere, fields, [&](const FeatureGeometry& g, const QVariantList& v) {
    values[g.fid] = v;
  })) << layer.lastError().toStdString();
  return values;
}

// The same values one OGR feature at a time (null for a record OGR does not return).
QVariantList ogrValues(OGRLayer& layer, qint64 fid, const QStringList& fields) {
  std::unique_ptr<OGRFeature> f(layer.GetFeature(fid));
  QVariantList values;
  for (const QString& name : fields) {
    const int i = f ? f->GetFieldIndex(name.toUtf8().constData()) : -1;
    values.append(i >= 0 ? fieldValue(*f, i) : QVariant());
  }
  return values;
}

void expectValuesAsOgrReadsThem(const QString& shp) {
  SCOPED_TRACE(shp.toStdString());
  QString error;
  auto layer = MapLayer::open(shp, {}, &error);
  ASSERT_TRUE(layer) << error.toStdString();
  QStringList fields;
  for (const FieldInfo& f : layer->fields()) fields << f.name;
  fields << QStringLiteral("no_such_field");
  const auto drawn = drawnValues(*layer, fields);
  ASSERT_FALSE(drawn.empty());

  GDALDatasetUniquePtr dataset(GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR));
  ASSERT_TRUE(dataset);
  OGRLayer* ogr = dataset->GetLayer(0);
  for (const auto& [fid, values] : drawn) {
    const QVariantList expected = ogrValues(*ogr, fid, fields);
    ASSERT_EQ(values.size(), expected.size());
    for (int i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].isNull(), expected[i].isNull()) << "record " << fid << " " << fields[i].toStdString();
      EXPECT_EQ(values[i], expected[i]) << "record " << fid << " " << fields[i].toStdString() << ": "
                                        << values[i].toString().toStdString() << " / "
                                        << expected[i].toString().toStdString();
    }
  }
}

// A dBASE table of the given fields (name, type, width, decimals) and records (each a text per
// field, padded; a record starting with "*" is deleted), with language driver ldid. declared
// overrides the record count in the header.
struct DbfField {
  const char* name;
  char type;
  int width, decimals;
};

QByteArray dbfTable(const std::vector<DbfField>& fields, const std::vector<std::vector<QByteArray>>& records,
                    uchar ldid, int declared = -1) {
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.width;
  const int headerLength = 32 + 32 * int(fields.size()) + 1;
  QByteArray out(32, '\0');
  out[0] = 0x03;
  out[1] = char(124), out[2] = 1, out[3] = 1;
  const quint32 count = declared >= 0 ? quint32(declared) : quint32(records.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = char((count >> (8 * i)) & 0xFF);
  out[8] = char(headerLength & 0xFF), out[9] = char(headerLength >> 8);
  out[10] = char(recordLength & 0xFF), out[11] = char(recordLength >> 8);
  out[29] = char(ldid);
  for (const auto& f : fields) {
    QByteArray d(32, '\0');
    d.replace(0, int(qstrlen(f.name)), f.name);
    d[11] = f.type;
    d[16] = char(f.width);
    d[17] = char(f.decimals);
    out += d;
  }
  out += char(0x0D);
  for (const auto& record : records) {
    const bool deleted = !record.empty() && record[0] == "*";
    out += deleted ? '*' : ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      QByteArray value = i + (deleted ? 1 : 0) < record.size() ? record[i + (deleted ? 1 : 0)] : QByteArray();
      value = value.left(fields[i].width);
      // Numbers are right-aligned, everything else left-aligned, as dBASE writes them.
      const bool number = fields[i].type == 'N' || fields[i].type == 'F';
      const QByteArray pad(fields[i].width - value.size(), ' ');
      out += number ? pad + value : value + pad;
    }
  }
  return out;
}

}  // namespace

TEST(DbfReaderTest, SampleShapefilesReadAsOgrReadsThem) {
  for (const char* name : {"world", "NY8_utm18", "railroads", "cycle_hire", "cycle_hire_by_area", "fylk-val-ll"})
    expectValuesAsOgrReadsThem(vectors + "/" + name + ".shp");
}

TEST(DbfReaderTest, CornerCasesOfTheFormatReadAsOgrReadsThem) {
  QTemporaryDir dir;
  const QString shp = dir.filePath("corners.shp");
  std::vector<QByteArray> points;
  for (int i = 0; i < 8; ++i) points.push_back(fixture::pointRecord(i, i));
  ASSERT_TRUE(fixture::write(fixture::shapefileOf(points, 1, Rect::fromPoints(0, 0, 7, 7)), shp));
  const std::vector<DbfField> fields = {{"NAME", 'C', 12, 0}, {"SMALL", 'N', 6, 0},  {"BIG", 'N', 15, 0},
                                        {"REAL", 'N', 12, 3}, {"FLOAT", 'F', 10, 2}, {"WHEN", 'D', 8, 0},
                                        {"FLAG", 'L', 1, 0}};
  const std::vector<std::vector<QByteArray>> records = {
      {"  padded  ", "42", "123456789012", "-1.250", "3.5", "20240229", "T"},
      {"Z\xFCrich", "", "", "", "", "", "?"},                       // blanks are null
      {"", "*****", "************", "*", "", "00000000", "F"},      // asterisks are null
      {"*", "deleted", "1", "1", "1", "1", "20000101", "T"},         // a deleted record
      {QByteArray("ab\0cd", 5), "+7", "-5", "12abc", "1e3", "12/31/1999", "y"},    // a NUL ends a text
      {"last", "2147483647", "99999999999999", "0.5", "0", "19991231", "n"},
  };
  QByteArray table = dbfTable(fields, records, 0x57, 8);  // says 8 records, holds 6
  table.chop(3);                                           // and the sixth is cut short
  QFile dbf(dir.filePath("corners.dbf"));
  ASSERT_TRUE(dbf.open(QIODevice::WriteOnly));
  dbf.write(table);
  dbf.close();

  expectValuesAsOgrReadsThem(shp);

  // The values themselves, as the drawing sees them.
  auto layer = MapLayer::open(shp);
  ASSERT_TRUE(layer);
  const auto drawn = drawnValues(*layer, {"NAME", "SMALL", "REAL", "WHEN"});
  ASSERT_EQ(drawn.size(), 8u);
  EXPECT_EQ(drawn.at(0), (QVariantList{"padded", 42, -1.25, QDate(2024, 2, 29)}));
  EXPECT_EQ(drawn.at(1)[0].toString(), QString::fromUtf8("Z\xC3\xBCrich"));  // Latin-1 (language driver 0x57)
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(drawn.at(1)[i].isNull()) << i;
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(drawn.at(2)[i].isNull()) << i;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(drawn.at(3)[i].isNull()) << "deleted " << i;
  EXPECT_EQ(drawn.at(4)[0].toString(), "ab");
  for (qint64 missing : {5, 6, 7})
    for (const QVariant& v : drawn.at(missing)) EXPECT_TRUE(v.isNull()) << "record past the end " << missing;
}

TEST(DbfReaderTest, DamagedHeadersAreRefusedAndShortTablesHoldFewerRecords) {
  QString error;
  DbfReader reader;
  EXPECT_FALSE(reader.openMemory(QByteArray(10, ' '), error));
  EXPECT_FALSE(error.isEmpty());
  QByteArray noRecordLength = dbfTable({{"A", 'C', 4, 0}}, {}, 0);
  noRecordLength[10] = noRecordLength[11] = 0;
  EXPECT_FALSE(reader.openMemory(noRecordLength, error));

  QByteArray table = dbfTable({{"A", 'C', 4, 0}}, {{"one"}, {"two"}}, 0, 1000000);
  ASSERT_TRUE(reader.openMemory(table, error)) << error.toStdString();
  EXPECT_EQ(reader.recordCount(), 2);
  QVariantList values;
  reader.readValues(1, {{0, DbfReader::ValueKind::Text}, {7, DbfReader::ValueKind::Text}}, values);
  EXPECT_EQ(values, (QVariantList{"two", QVariant()}));
  reader.readValues(2, {{0, DbfReader::ValueKind::Text}}, values);
  EXPECT_TRUE(values[0].isNull());
  // A header whose field list runs past the end of the file.
  table.truncate(40);
  EXPECT_FALSE(reader.openMemory(table, error));
}

TEST(DbfReaderTest, AValueWrittenThroughARecordSetIsDrawnAtOnce) {
  QTemporaryDir dir;
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
    QFile::copy(vectors + "/cycle_hire" + ext, dir.filePath(QStringLiteral("cycle_hire") + ext));
    QFile::setPermissions(dir.filePath(QStringLiteral("cycle_hire") + ext), QFile::ReadOwner | QFile::WriteOwner);
  }
  auto layer = MapLayer::open(dir.filePath("cycle_hire.shp"));
  ASSERT_TRUE(layer);
  const qint64 first = drawnValues(*layer, {"nbikes"}).begin()->first;
  auto records = layer->records();
  records->moveFirst();
  ASSERT_EQ(records->currentId(), first);
  ASSERT_TRUE(records->edit());
  ASSERT_TRUE(records->setValue("nbikes", 1234));
  ASSERT_TRUE(records->update()) << records->lastError().toStdString();
  EXPECT_EQ(drawnValues(*layer, {"nbikes"}).at(first), QVariantList{1234});
}
