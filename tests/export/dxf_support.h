#pragma once
// Reads a DXF file back through GDAL's own DXF reader: every entity as OGR gives it.

#include <QString>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <vector>

struct ReadEntity {
  QString layer;
  QString subclass;  // the DXF entity name as OGR reports it (POLYLINE, CIRCLE, TEXT ...)
  QString text;
  std::unique_ptr<OGRGeometry> geometry;
};

inline std::vector<ReadEntity> readDxf(const QString& file, bool* opened = nullptr) {
  GDALAllRegister();
  std::vector<ReadEntity> entities;
  const char* const drivers[] = {"DXF", nullptr};
  GDALDatasetUniquePtr data(
      GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
  if (opened) *opened = data != nullptr;
  if (!data) return entities;
  OGRLayer* layer = data->GetLayer(0);
  for (auto& feature : *layer) {
    ReadEntity entity;
    entity.layer = QString::fromUtf8(feature->GetFieldAsString("Layer"));
    entity.subclass = QString::fromUtf8(feature->GetFieldAsString("SubClasses"));
    entity.text = QString::fromUtf8(feature->GetFieldAsString("Text"));
    if (const OGRGeometry* g = feature->GetGeometryRef()) entity.geometry.reset(g->clone());
    entities.push_back(std::move(entity));
  }
  return entities;
}
