#pragma once
// Editing tests: small shapefiles made by the test, added to a layer manager as themes that allow
// editing, changed through script lines, and read back with OGR.

#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../document/test_layer_support.h"
#include "common/textcodec.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/text_encodings.h"

// The shape text of the square with corners (x0, y0) and (x1, y1).
inline QString square(double x0, double y0, double x1, double y1) {
  return ShapeToText(cv::mc::Shape::polygon({{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}}));
}

// One feature as OGR reads it back: its geometry as WKT and its NAME and CODE.
struct StoredFeature {
  std::string wkt;
  std::string name;
  int code = 0;
  double area = 0;
  double minX = 0, minY = 0;  // corner of the envelope
  bool operator==(const StoredFeature&) const = default;
};

inline void PrintTo(const StoredFeature& f, std::ostream* out) {
  *out << "{" << f.name << ", " << f.code << ", " << f.wkt << "}";
}

// A shapefile's files and their folder made unchangeable for the life of the object: read-only
// for an ordinary user, immutable (chattr +i) for root, whom permissions do not stop.
class ReadOnlyDataSet {
public:
  explicit ReadOnlyDataSet(const QString& shp) {
    for (const char* ext : {".shp", ".shx", ".dbf"}) paths_ << QString(shp).replace(".shp", ext);
    paths_ << QFileInfo(shp).absolutePath();
    for (const QString& p : paths_) change(p, true);
  }
  ~ReadOnlyDataSet() {
    for (const QString& p : paths_) change(p, false);
  }

private:
  static void change(const QString& path, bool readOnly) {
    if (geteuid() == 0) {
      QProcess::execute("chattr", {readOnly ? "+i" : "-i", path});
    } else {
      const bool folder = QFileInfo(path).isDir();
      QFile::setPermissions(path, readOnly ? (QFile::ReadOwner | (folder ? QFile::ExeOwner : QFile::Permissions()))
                                           : (QFile::ReadOwner | QFile::WriteOwner | (folder ? QFile::ExeOwner : QFile::Permissions())));
    }
  }
  QStringList paths_;
};

class EditingTest : public ScriptLayerTest {
protected:
  // A theme of the features (name, code, WKT) that allows editing.
  TLayer* theme(const QString& base, OGRwkbGeometryType type,
                const std::vector<std::tuple<const char*, int, const char*>>& features) {
    const QString file = makeShapefile(base, type, features);
    EXPECT_TRUE(add(file, base));
    TLayer* layer = manager.FindLayer(base, false);
    EXPECT_NE(layer, nullptr);
    if (layer) layer->AllowEditing = true;
    return layer;
  }

  // Two unit squares side by side: "west" (0,0)-(10,10) and "east" (10,0)-(20,10).
  TLayer* parcels() {
    return theme("parcels", wkbPolygon,
                 {{"west", 1, "POLYGON ((0 0,0 10,10 10,10 0,0 0))"},
                  {"east", 2, "POLYGON ((10 0,10 10,20 10,20 0,10 0))"}});
  }

  QString writeLines(const QString& name, const QStringList& lines) {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream(&file) << lines.join(u'\n') << u'\n';
    return path(name);
  }

  // Every feature of the shapefile as OGR reads it, by NAME (FID order within a name).
  static std::multimap<std::string, StoredFeature> stored(const QString& shp) {
    std::multimap<std::string, StoredFeature> out;
    GDALDatasetUniquePtr data(GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!data) return out;
    OGRLayer* layer = data->GetLayer(0);
    for (auto& feature : *layer) {
      StoredFeature f;
      if (const OGRGeometry* g = feature->GetGeometryRef()) {
        f.wkt = g->exportToWkt();
        OGREnvelope envelope;
        g->getEnvelope(&envelope);
        f.minX = envelope.MinX;
        f.minY = envelope.MinY;
        if (wkbFlatten(g->getGeometryType()) == wkbPolygon) f.area = static_cast<const OGRPolygon*>(g)->get_Area();
        if (wkbFlatten(g->getGeometryType()) == wkbMultiPolygon) f.area = static_cast<const OGRMultiPolygon*>(g)->get_Area();
      }
      f.name = feature->GetFieldAsString("NAME");
      f.code = feature->GetFieldAsInteger("CODE");
      out.emplace(f.name, f);
    }
    return out;
  }

  // The vertices of a line, or of a polygon's outer ring, written as WKT.
  static std::vector<cv::mc::Point> vertices(const std::string& wkt) {
    std::vector<cv::mc::Point> points;
    OGRGeometry* geometry = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &geometry) != OGRERR_NONE || !geometry) return points;
    const std::unique_ptr<OGRGeometry> owned(geometry);
    const OGRSimpleCurve* curve = nullptr;
    if (wkbFlatten(geometry->getGeometryType()) == wkbLineString) curve = geometry->toLineString();
    if (wkbFlatten(geometry->getGeometryType()) == wkbPolygon) curve = geometry->toPolygon()->getExteriorRing();
    for (int i = 0; curve && i < curve->getNumPoints(); ++i) points.push_back({curve->getX(i), curve->getY(i)});
    return points;
  }

  static qint64 storedCount(const QString& shp) {
    GDALDatasetUniquePtr data(GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    return data ? data->GetLayer(0)->GetFeatureCount(TRUE) : -1;
  }

  static QString shapefileOf(const TLayer& layer) { return layer.MapLayer()->source(); }
};

// An editing test over the two parcels, with their shapefile and its features as first stored.
class ParcelsTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    layer = parcels();
    ASSERT_NE(layer, nullptr);
    shp = shapefileOf(*layer);
    before = stored(shp);
  }

  TLayer* layer = nullptr;
  QString shp;
  std::multimap<std::string, StoredFeature> before;
};
