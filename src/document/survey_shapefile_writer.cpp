/*
 * Writes one shapefile into the staging path given by a NewShapefile replacement, then puts it
 * over the target. The constructor creates the dataset and layer and maps each table field to a
 * shapefile field. Add writes one feature per call, and Commit closes the dataset and commits the
 * replacement. The calls must come in that order, with Commit at most once; the destructor
 * abandons whatever was not committed.
 */
#include "document/survey_shapefile_writer.h"

#include "common/paths.h"
#include "component/ogr_source.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>


namespace {

QString lastGdalError() { return QString::fromUtf8(CPLGetLastErrorMsg()); }

// Every definition starts as text and is retyped per kind. Text width is clamped to 1..254, so
// length 300 gives 254 and 0 gives 1. A time becomes 12-character text, the length of
// "HH:mm:ss.zzz". A false result maps the field to -1.
bool defineField(OGRLayer* layer, const TParadoxTable::Field& field) {
  const QByteArray name = field.Name.toUtf8();
  OGRFieldDefn definition(name.constData(), OFTString);
  switch (field.Kind) {
    case TParadoxTable::fieldText: definition.SetWidth(qBound(1, field.Length, 254)); break;
    case TParadoxTable::fieldInteger: definition.SetType(OFTInteger); break;
    case TParadoxTable::fieldReal: definition.SetType(OFTReal); break;
    case TParadoxTable::fieldLogical:
      definition.SetType(OFTInteger);
      definition.SetSubType(OFSTBoolean);
      break;
    case TParadoxTable::fieldDate: definition.SetType(OFTDate); break;
    case TParadoxTable::fieldTime: definition.SetWidth(12); break;
    case TParadoxTable::fieldTimestamp: definition.SetType(OFTDateTime); break;
    case TParadoxTable::fieldBinary: return false;
  }
  return layer->CreateField(&definition) == OGRERR_NONE;
}

void setValue(OGRFeature& feature, int field, const QVariant& value) {
  if (!value.isValid()) {
    feature.SetFieldNull(field);
    return;
  }
  // The variant's own type picks the setter, not the field's. Any type not listed is written as
  // UTF-8 text.
  switch (value.typeId()) {
    case QMetaType::LongLong: feature.SetField(field, GIntBig(value.toLongLong())); break;
    case QMetaType::Double: feature.SetField(field, value.toDouble()); break;
    case QMetaType::Bool: feature.SetField(field, value.toBool() ? 1 : 0); break;
    case QMetaType::QDate: {
      const QDate date = value.toDate();
      feature.SetField(field, date.year(), date.month(), date.day());
      break;
    }
    case QMetaType::QDateTime: {
      const QDateTime at = value.toDateTime();
      feature.SetField(field, at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                       at.time().minute(), float(at.time().second() + at.time().msec() / 1000.0));
      break;
    }
    case QMetaType::QTime: feature.SetField(field, value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8().constData()); break;
    default: feature.SetField(field, value.toString().toUtf8().constData()); break;
  }
}

}  // namespace

TSurveyShapefileWriter::TSurveyShapefileWriter(const QString& target, int geometryType,
                                               const QVector<TParadoxTable::Field>& fields)
    : target_(cv::resolveOutputPath(target)) {
  // When begin fails, it has set error_ and layer_ stays null, so IsOpen is false.
  if (!replacement_.begin(target_, error_)) return;
  // The error state is cleared so the message below reports only this creation.
  CPLErrorReset();
  GDALDriver* driver = cv::mc::gdalDriver("ESRI Shapefile");
  const QString staging = replacement_.stagingPath();
  if (driver)
    dataSet_.reset(driver->Create(QFile::encodeName(staging).constData(), 0, 0, 0, GDT_Unknown, nullptr));
  const char* options[] = {"ENCODING=UTF-8", nullptr};
  if (dataSet_)
    layer_ = dataSet_->CreateLayer(QFile::encodeName(cv::fileNameWithoutExt(staging)).constData(), nullptr,
                                   OGRwkbGeometryType(geometryType), const_cast<char**>(options));
  if (!layer_) {
    error_ = QStringLiteral("The shapefile %1 cannot be created: %2").arg(target_, lastGdalError());
    return;
  }
  for (const TParadoxTable::Field& field : fields)
    fieldOf_.push_back(defineField(layer_, field) ? layer_->GetLayerDefn()->GetFieldCount() - 1 : -1);
}

TSurveyShapefileWriter::~TSurveyShapefileWriter() {
  // The layer belongs to the dataset, so its pointer is dropped before the dataset closes; the
  // staged files are abandoned only after closing.
  layer_ = nullptr;
  dataSet_.reset();
  replacement_.abandon();
}

bool TSurveyShapefileWriter::Add(const QVector<QVariant>& values, const OGRGeometry* shape) {
  if (!layer_) return false;
  OGRFeature feature(layer_->GetLayerDefn());
  // Values beyond the mapped fields are ignored, and fields without a value stay unset.
  for (int i = 0; i < values.size() && i < fieldOf_.size(); ++i)
    if (fieldOf_[i] >= 0) setValue(feature, fieldOf_[i], values[i]);
  if (shape) feature.SetGeometry(shape);
  CPLErrorReset();
  // A record fails when CreateFeature returns an error or when a failure-level error was raised
  // during the call.
  if (layer_->CreateFeature(&feature) == OGRERR_NONE && CPLGetLastErrorType() < CE_Failure) return true;
  error_ = QStringLiteral("A record cannot be written to %1: %2").arg(target_, lastGdalError());
  return false;
}

bool TSurveyShapefileWriter::Commit() {
  if (!layer_) return false;
  // Clearing layer_ first makes IsOpen false, so a second Commit returns false.
  layer_ = nullptr;
  CPLErrorReset();
  dataSet_.reset();  // closing writes the headers
  if (CPLGetLastErrorType() >= CE_Failure) {
    error_ = QStringLiteral("The shapefile %1 cannot be written: %2").arg(target_, lastGdalError());
    replacement_.abandon();
    return false;
  }
  // Checked, synced and renamed over the old files, whose other companions go.
  QString why;
  if (!replacement_.commit(why)) {
    error_ = QStringLiteral("The shapefile %1 cannot be replaced: %2").arg(target_, why);
    return false;
  }
  return true;
}
