// Attribute indices: the file they are built into, the byte order of their keys, look-ups from a
// position, the theme's list of them, their use by find_attribute and select attribute, and
// damaged or foreign index files, which give a clear error and never a fault.
#include <QFile>

#include <limits>

#include "component/map_layer.h"
#include "document/field_index.h"
#include "document/field_index_manager.h"
#include "script/feature_lookup.h"
#include "test_layer_support.h"
#include "../support/file_bytes.h"

namespace {

class FieldIndexTest : public ScriptLayerTest {
protected:
  // A point theme with one feature per name, feature n at (n, n).
  QString points(const QString& base, const std::vector<const char*>& values, double offset = 0) {
    std::vector<std::tuple<const char*, int, const char*>> features;
    std::vector<std::string> wkts;
    wkts.reserve(values.size());
    for (std::size_t n = 0; n < values.size(); ++n)
      wkts.push_back(QStringLiteral("POINT (%1 %1)").arg(double(n) + offset).toStdString());
    for (std::size_t n = 0; n < values.size(); ++n) features.emplace_back(values[n], int(n), wkts[n].c_str());
    return makeShapefile(base, wkbPoint, features);
  }

  QString build(const QString& shapefile, const QString& field, int keyWidth = 0) {
    const QString file = path(QFileInfo(shapefile).baseName() + "_" + field + ".idx");
    const auto layer = cv::mc::MapLayer::open(shapefile);
    QString error;
    EXPECT_TRUE(layer && BuildFieldIndex(file, *layer, field, false, keyWidth, error)) << error.toStdString();
    return file;
  }

  // The keys of an index file in file order.
  static QStringList keys(const QString& file) {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const qint32 count = *reinterpret_cast<const qint32*>(bytes.constData() + 256);
    const qint32 size = *reinterpret_cast<const qint32*>(bytes.constData() + 260);
    QStringList out;
    for (qint32 n = 0; n < count; ++n) {
      const QByteArray key = bytes.mid(264 + n * size, size - 32);
      out << QString::fromUtf8(key.left(key.indexOf('\0') < 0 ? key.size() : key.indexOf('\0')));
    }
    return out;
  }

  static qint32 lookUp(GFieldIndex& index, const QString& value, qint32 from, cv::mc::Rect* box = nullptr) {
    cv::mc::Rect found;
    QString error;
    qint32 position = from;
    const GFieldIndex::Result result = index.LookUp(value, position, found, error);
    EXPECT_NE(result, GFieldIndex::Result::Failed) << error.toStdString();
    if (box) *box = found;
    return result == GFieldIndex::Result::Found ? position : -1;
  }
};

TEST_F(FieldIndexTest, KeysAreSortedAsBytesAndLookUpsWalkFromTheirPosition) {
  const QString file = build(points("keys", {"X", "B", "Y", "a", "X", "A", "C", "X"}), "NAME");
  EXPECT_EQ(keys(file), (QStringList{"A", "B", "C", "X", "X", "X", "Y", "a"}));
  GFieldIndex index;
  QString error;
  ASSERT_TRUE(index.Open(file, error)) << error.toStdString();
  EXPECT_EQ(index.FieldName, "NAME");
  EXPECT_EQ(index.RecordCount, 8);
  EXPECT_EQ(index.RecordSize, 20 + 32);

  // The three X records are 3, 4 and 5; a look-up never reports one before its position.
  EXPECT_EQ(lookUp(index, "X", 0), 3);
  EXPECT_EQ(lookUp(index, "X", 4), 4);
  EXPECT_EQ(lookUp(index, "X", 5), 5);
  EXPECT_EQ(lookUp(index, "X", 6), -1);
  EXPECT_EQ(lookUp(index, "a", 0), 7);
  EXPECT_EQ(lookUp(index, "A", 0), 0);
  EXPECT_EQ(lookUp(index, "Z", 0), -1);
  EXPECT_EQ(lookUp(index, "", 0), -1);
  // A point feature's box is its point: "C" is the feature at (6, 6).
  cv::mc::Rect box;
  ASSERT_EQ(lookUp(index, "C", 0, &box), 2);
  EXPECT_EQ(box, (cv::mc::Rect{6, 6, 6, 6}));
}

TEST_F(FieldIndexTest, EveryValueOfARealThemeIsFoundAtItsFeature) {
  const QString shapefile = testData("vector/cycle_hire.shp");
  const QString file = build(shapefile, "id");
  GFieldIndex index;
  QString error;
  ASSERT_TRUE(index.Open(file, error));
  EXPECT_EQ(index.RecordSize, 12 + 32) << "integer keys are 12 wide";
  GDALDatasetUniquePtr data(GDALDataset::Open(shapefile.toUtf8().constData(), GDAL_OF_VECTOR));
  OGRLayer* layer = data->GetLayer(0);
  ASSERT_EQ(index.RecordCount, layer->GetFeatureCount());
  for (auto& feature : *layer) {
    cv::mc::Rect box;
    ASSERT_GE(lookUp(index, QString::fromUtf8(feature->GetFieldAsString("id")), 0, &box), 0);
    const OGRPoint* point = feature->GetGeometryRef()->toPoint();
    EXPECT_EQ(box, (cv::mc::Rect{point->getX(), point->getY(), point->getX(), point->getY()}));
  }
}

TEST_F(FieldIndexTest, AValueLongerThanTheKeyIsStoredCutAndNotFoundWhole) {
  const QString file = build(points("long", {"ABCDEF", "XY"}), "NAME", 3);
  EXPECT_EQ(keys(file), (QStringList{"ABC", "XY"}));
  GFieldIndex index;
  QString error;
  ASSERT_TRUE(index.Open(file, error));
  EXPECT_EQ(lookUp(index, "ABCDEF", 0), -1);
  EXPECT_EQ(lookUp(index, "ABC", 0), 0);
}

TEST_F(FieldIndexTest, AThemeKeepsOneIndexPerField) {
  const QString shapefile = points("theme", {"a", "b"});
  ASSERT_TRUE(add(shapefile, "Theme"));
  TLayer& layer = *manager.GetLayer(0);
  const QString names = build(shapefile, "NAME"), codes = build(shapefile, "CODE");
  QString error;
  EXPECT_FALSE(AddLayerAttributeIndex(layer, path("missing.idx"), error));
  EXPECT_TRUE(error.isEmpty()) << "a missing file is skipped silently";
  EXPECT_TRUE(AddLayerAttributeIndex(layer, names, error));
  EXPECT_TRUE(layer.AttributeIndices.HasField("name"));
  // Another index of the same field, whatever its case, is refused.
  EXPECT_FALSE(layer.AttributeIndices.Add(names));
  EXPECT_TRUE(AddLayerAttributeIndex(layer, codes, error));
  QStringList fields;
  layer.AttributeIndices.FieldNames(fields);
  EXPECT_EQ(fields, (QStringList{"NAME", "CODE"}));
  EXPECT_TRUE(layer.AttributeIndices.Remove(0));
  EXPECT_FALSE(layer.AttributeIndices.Remove(1));
  EXPECT_EQ(layer.AttributeIndices.FileNames(), QStringList{codes});
  EXPECT_TRUE(QFileInfo::exists(names)) << "removing keeps the file";
}

TEST_F(FieldIndexTest, FindAttributeAndSelectAttributeUseTheIndex) {
  const QString shapefile = points("used", {"n0", "n1", "n2"});
  ASSERT_TRUE(add(shapefile, "Used"));
  TLayer& layer = *manager.GetLayer(0);
  run({"build_layer_attribute_index Used,NAME,0," + path("used.idx") + ",true,false"});
  ASSERT_TRUE(layer.AttributeIndices.HasField("NAME"));
  EXPECT_EQ(FindAttributeShape(layer, "NAME", "n1"), cv::mc::Shape::point(1, 1));
  run({"select attribute,Used,NAME,n2"});
  EXPECT_EQ(layer.Selection.Count(), 1);
  EXPECT_TRUE(layer.Selection.Contains(qint64(2)));

  // Proof that the answer comes from the index: an index of the same values at other places is
  // believed (the index is the theme's own business to keep current).
  const QString moved = build(points("moved", {"n0", "n1", "n2"}, 10), "NAME");
  layer.AttributeIndices.Clear();
  QString error;
  ASSERT_TRUE(AddLayerAttributeIndex(layer, moved, error)) << error.toStdString();
  EXPECT_EQ(FindAttributeShape(layer, "NAME", "n1"), cv::mc::Shape::point(11, 11));
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

TEST_F(FieldIndexTest, DamagedOrForeignIndexFilesGiveAClearErrorAndTheTableStillAnswers) {
  const QString shapefile = points("bad", {"n0", "n1", "n2"});
  ASSERT_TRUE(add(shapefile, "Bad"));
  TLayer& layer = *manager.GetLayer(0);
  const QString good = build(shapefile, "NAME");
  QFile in(good);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();

  // Files that cannot be added: each gives its reason and the theme keeps no index.
  writeBytes(path("truncated.idx"), bytes.left(264 + 52 + 10));
  writeBytes(path("header.idx"), bytes.left(100));
  writeBytes(path("notindex.idx"), QByteArray(400, 'x'));
  // Whole files whose records a look-up cannot trust: a box of NaN (the feature would be searched
  // for nowhere), and two keys out of order (a binary search would pass the value by).
  const qint32 size = *reinterpret_cast<const qint32*>(bytes.constData() + 260);
  QByteArray nan = bytes;
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  nan.replace(264 + size + (size - 32), 8, reinterpret_cast<const char*>(&notANumber), 8);
  writeBytes(path("nan.idx"), nan);
  QByteArray swapped = bytes;
  swapped.replace(264, size, bytes.mid(264 + size, size));
  swapped.replace(264 + size, size, bytes.mid(264, size));
  writeBytes(path("unsorted.idx"), swapped);
  const QString other = build(testData("vector/cycle_hire.shp"), "nbikes");
  const struct {
    QString file;
    const char* reason;
  } cases[] = {{path("truncated.idx"), "truncated"},
               {path("header.idx"), "shorter than its header"},
               {path("notindex.idx"), "not an attribute index"},
               {path("nan.idx"), "damaged: the box of its record 2 is not a rectangle"},
               {path("unsorted.idx"), "damaged: its record 2 is out of order"},
               {other, "field nbikes, which the theme Bad does not have"}};
  std::set<QString> distinct;
  for (const auto& c : cases) {
    dialogs.clear();
    run({"add_layer_attribute_index Bad," + c.file});
    ASSERT_EQ(messages().size(), 1) << c.reason;
    EXPECT_TRUE(messages().first().startsWith("Unable to add the attribute index\r" + c.file + "\r"));
    EXPECT_TRUE(messages().first().contains(c.reason)) << messages().first().toStdString();
    EXPECT_EQ(layer.AttributeIndices.Count(), 0) << c.reason;
  }
  // An added index damaged afterwards: the look-up reports it and the table answers instead.
  QString error;
  ASSERT_TRUE(AddLayerAttributeIndex(layer, good, error));
  dialogs.clear();
  writeBytes(good, bytes.left(264 + 52));
  EXPECT_EQ(FindAttributeShape(layer, "NAME", "n2"), cv::mc::Shape::point(2, 2));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().first().contains("truncated")) << messages().first().toStdString();
}

}  // namespace
