// Files the benchmarks make once per run, in a folder removed when the program ends.
#pragma once

#include "source_tree.h"
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <cpl_error.h>
#include <gdal_utils.h>
#include <ogrsf_frmts.h>

namespace bench {

inline QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

// The sample world.shp with a vertex at least every `step` degrees, made at the first call (a
// program asks for one step only); empty when it cannot be made.
inline QString densifiedWorld(const char* step) {
  static QString path;
  if (!path.isEmpty()) return path;
  GDALAllRegister();
  const QByteArray source = cvtest::testDataTree(QStringLiteral("/vector/world.shp")).toUtf8();
  const QByteArray target = QDir(scratch().path()).filePath("world_dense.shp").toUtf8();
  GDALDatasetH in = GDALOpenEx(source.constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (!in) return {};
  char* args[] = {const_cast<char*>("-segmentize"), const_cast<char*>(step), nullptr};
  GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(args, nullptr);
  CPLPushErrorHandler(CPLQuietErrorHandler);  // population values wider than the field are not drawn
  GDALDatasetH out = GDALVectorTranslate(target.constData(), nullptr, 1, &in, options, nullptr);
  CPLPopErrorHandler();
  GDALVectorTranslateOptionsFree(options);
  GDALClose(in);
  if (!out) return {};
  GDALClose(out);
  path = QString::fromUtf8(target);
  return path;
}

// A point shapefile "<name>.shp" of `count` points on a grid 1000 wide (point n at n mod 1000,
// n div 1000) with the given fields, `fill` setting each feature's values; empty when it cannot be
// made.
inline QString pointGrid(const char* name, std::initializer_list<OGRFieldDefn*> fields, int count,
                         const std::function<void(OGRFeature&, int)>& fill) {
  GDALAllRegister();
  const QString file = QDir(scratch().path()).filePath(QString::fromUtf8(name) + QStringLiteral(".shp"));
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDatasetUniquePtr ds(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayer* layer = ds ? ds->CreateLayer(name, nullptr, wkbPoint, nullptr) : nullptr;
  if (!layer) return {};
  for (OGRFieldDefn* field : fields)
    if (layer->CreateField(field) != OGRERR_NONE) return {};
  if (layer->StartTransaction() != OGRERR_NONE) return {};
  for (int i = 0; i < count; ++i) {
    OGRFeature feature(layer->GetLayerDefn());
    fill(feature, i);
    OGRPoint point(i % 1000, i / 1000);
    feature.SetGeometry(&point);
    if (layer->CreateFeature(&feature) != OGRERR_NONE) return {};
  }
  if (layer->CommitTransaction() != OGRERR_NONE) return {};
  return file;
}

}  // namespace bench
