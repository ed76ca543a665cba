#pragma once

#include "component/new_shapefile.h"
#include "document/paradox_table.h"

#include <QString>
#include <QVector>
#include <memory>

class GDALDataset;
class OGRGeometry;
class OGRLayer;

// Writes one shapefile whose attribute table copies a survey table's fields. The files are written
// in the target's working folder and put in place of it by Commit(), checked whole (see
// cv::mc::NewShapefile); a writer destroyed without a successful Commit() removes its files and
// leaves the target as it was.
// Binary fields have no dBASE counterpart and are left out of the copy.
class TSurveyShapefileWriter {
public:
  // geometryType is an OGRwkbGeometryType (point, line string or polygon).
  TSurveyShapefileWriter(const QString& target, int geometryType, const QVector<TParadoxTable::Field>& fields);
  ~TSurveyShapefileWriter();
  TSurveyShapefileWriter(const TSurveyShapefileWriter&) = delete;
  TSurveyShapefileWriter& operator=(const TSurveyShapefileWriter&) = delete;

  bool IsOpen() const { return layer_ != nullptr; }
  QString Error() const { return error_; }
  // One record: the table record's values and its shape (null writes a record without a shape).
  bool Add(const QVector<QVariant>& values, const OGRGeometry* shape);
  bool Commit();

private:
  QString target_, error_;
  cv::mc::NewShapefile replacement_;
  std::unique_ptr<GDALDataset> dataSet_;
  OGRLayer* layer_ = nullptr;
  QVector<int> fieldOf_;  // table field -> shapefile field, -1 when left out
};
