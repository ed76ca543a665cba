// Files the benchmarks make once per run, in a folder removed when the program ends.
#pragma once

#include <QDir>
#include <QTemporaryDir>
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
  const QByteArray source = CARTOVERIS_TEST_DATA "/vector/world.shp";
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

}  // namespace bench
