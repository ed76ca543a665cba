/*
 * RecordSet is a cursor over a fixed list of feature ids of an OgrSource: positions index ids_,
 * the current feature is read lazily on first access, and pending_ holds a copy being edited or
 * added until update() or cancelUpdate(). Writes go through RecordWrite, which, when the source
 * syncs each write, takes the data set's write lock and a shapefile journal first, then syncs,
 * checks GDAL's error state, reopens the handle and rolls back on failure. Deleting from a synced
 * shapefile works on a staged copy instead, after which higher ids shift down by one. Moving the
 * cursor drops any pending edit.
 */
#include "component/record_set.h"

#include "component/data_set_switch.h"
#include "component/ogr_source.h"
#include "component/open_data_set.h"

#include <algorithm>

namespace cv::mc {

namespace {
const QString shapeFieldName = QStringLiteral("Shape");

QString gdalError(const QString& fallback) {
  const char* message = CPLGetLastErrorMsg();
  // GDAL's last error message when one is set, otherwise the fallback, which may itself be empty.
  return message && *message ? QString::fromUtf8(message) : fallback;
}

// One change of a record written to the data set. Straight into the data set (syncEachWrite): under
// the writer's lock, a shapefile's record journaled first; the write is then synced and checked,
// and rolled back from the journal when anything failed. Into a copy that is put in place later:
// only checked, the copy's own check coming when it is put in place.
class RecordWrite {
public:
  RecordWrite(OgrSource& source, qint64 id) : source_(source), id_(id) {}
  ~RecordWrite() { unlock(); }

  // Lock and journal are taken only when each write is synced; on a journal failure the lock is
  // released again before returning.
  bool begin(QString& error) {
    if (source_.syncEachWrite) {
      if (source_.dataSet) {
        if (!source_.dataSet->lockForWriting(error)) return false;
        locked_ = true;
      }
      if (!source_.shpPath.isEmpty() && !journal_.begin(source_.shpPath, id_, error)) {
        error = QStringLiteral("The record was not written: %1").arg(error);
        unlock();
        return false;
      }
    }
    // Clears GDAL's error state so that finish() sees only errors raised by this write.
    CPLErrorReset();
    return true;
  }

  // written: whether OGR took the change. False with error when the change is not in the data set.
  bool finish(bool written, QString& error) {
    bool ok = written;
    if (!ok) error = QStringLiteral("The record cannot be written: %1").arg(gdalError(QStringLiteral("unknown error")));
    if (ok && source_.syncEachWrite && source_.layer->SyncToDisk() != OGRERR_NONE) {
      error = QStringLiteral("The record cannot be written: %1").arg(gdalError(QStringLiteral("the data set cannot be synced")));
      ok = false;
    }
    // An OGR call can report success while logging a failure; that failure still counts.
    if (ok && CPLGetLastErrorType() >= CE_Failure) {
      error = QStringLiteral("The record cannot be written: %1").arg(gdalError(QString()));
      ok = false;
    }
    if (!source_.syncEachWrite) source_.noteWriteFailure();
    const QString name = source_.layerName;
    // A shapefile's handle that wrote keeps the record counts it wrote and writes them again when
    // it is closed, over whatever another handle on the data set (another map's theme) wrote since:
    // it is closed now, while they are right, and the data set opened anew for reading.
    const bool reopen = source_.syncEachWrite && !source_.shpPath.isEmpty();
    if (reopen) {
      source_.dataset.reset();
      source_.layer = nullptr;
      // Closing a shapefile's handle writes its files, which can raise a GDAL failure of its own.
      if (ok && CPLGetLastErrorType() >= CE_Failure) {
        error = QStringLiteral("The record cannot be written: %1").arg(gdalError(QString()));
        ok = false;
      }
    }
    // The journal is committed only once every earlier check passed.
    if (ok && journal_.isOpen() && !journal_.commit(error)) ok = false;
    if (!ok && journal_.isOpen()) {
      // OGR's handle goes first: it holds the failed state and would write it back.
      source_.dataset.reset();
      source_.layer = nullptr;
      QString why;
      // A failed rollback is added to the error; ok stays false either way.
      if (!journal_.rollback(why))
        error += QStringLiteral("\rThe data set could not be restored yet (%1); it is restored when next opened.").arg(why);
    }
    // Reopens the layer by its earlier name whenever the handle was closed above, on success or
    // failure.
    if (!source_.layer) source_.open(source_.path, name, false);
    if (source_.syncEachWrite && source_.dataSet && ok) source_.dataSet->changed();
    unlock();
    return ok;
  }

private:
  // locked_ keeps the lock from being released twice when both begin() and finish() or the
  // destructor call this.
  void unlock() {
    if (locked_) source_.dataSet->unlockForWriting();
    locked_ = false;
  }
  OgrSource& source_;
  qint64 id_;
  ShapefileJournal journal_;
  bool locked_ = false;
};

}  // namespace

RecordSet::RecordSet(std::shared_ptr<OgrSource> source, std::vector<qint64> ids, QStringList fieldFilter)
    : source_(std::move(source)), ids_(std::move(ids)), fieldFilter_(std::move(fieldFilter)) {}

RecordSet::~RecordSet() = default;

void RecordSet::moveFirst() {
  cancelUpdate();
  position_ = 0;
  loaded_ = false;
}

void RecordSet::moveNext() {
  cancelUpdate();
  // The position stops at ids_.size(), which is the end.
  if (position_ < ids_.size()) ++position_;
  loaded_ = false;
}

void RecordSet::moveTo(qint64 position) {
  cancelUpdate();
  // A negative position goes to the end; with 10 records, moveTo(15) and moveTo(-1) both give
  // position 10, at the end.
  position_ = position < 0 ? ids_.size() : std::min<std::size_t>(std::size_t(position), ids_.size());
  loaded_ = false;
}

bool RecordSet::isEOF() const { return position_ >= ids_.size(); }
qint64 RecordSet::currentId() const { return isEOF() ? -1 : ids_[position_]; }

// loaded_ is cleared by every move and every successful write, so the next read fetches the
// feature again; at the end current_ becomes null.
void RecordSet::load() const {
  if (loaded_) return;
  loaded_ = true;
  current_ = isEOF() ? nullptr : source_->feature(ids_[position_]);
}

bool RecordSet::isShapeField(const QString& name) const {
  return source_->hasGeometry && name.compare(shapeFieldName, Qt::CaseInsensitive) == 0;
}

int RecordSet::ogrFieldIndex(const QString& name) const {
  if (!source_->layer) return -1;
  // A field outside a non-empty filter reads as absent, like an unknown field.
  if (!fieldFilter_.isEmpty() && !fieldFilter_.contains(name, Qt::CaseInsensitive)) return -1;
  return source_->layer->GetLayerDefn()->GetFieldIndex(name.toUtf8().constData());
}

QList<FieldInfo> RecordSet::fields() const {
  QList<FieldInfo> out;
  for (const FieldInfo& f : source_->fields())
    if (fieldFilter_.isEmpty() || fieldFilter_.contains(f.name, Qt::CaseInsensitive)) out.append(f);
  // The shape field comes last, its type taken from the source's shape type.
  if (source_->hasGeometry) out.append({shapeFieldName, FieldType(int(source_->shapeType)), 0, 0});
  return out;
}

bool RecordSet::hasField(const QString& name) const { return isShapeField(name) || ogrFieldIndex(name) >= 0; }

FieldType RecordSet::fieldType(const QString& name) const {
  if (isShapeField(name)) return FieldType(int(source_->shapeType));
  const int i = ogrFieldIndex(name);
  return i < 0 ? fieldUnknown : fieldTypeOf(*source_->layer->GetLayerDefn()->GetFieldDefn(i));
}

QVariant RecordSet::value(const QString& field) const {
  // While editing or adding, reads see the pending values rather than the stored ones.
  const OGRFeature* f = pending_ ? pending_.get() : (load(), current_.get());
  if (!f) return {};
  if (isShapeField(field)) return QVariant::fromValue(shapeFromOgr(f->GetGeometryRef()));
  const int i = ogrFieldIndex(field);
  return i < 0 ? QVariant() : fieldValue(*f, i);
}

QString RecordSet::text(const QString& field) const {
  const OGRFeature* f = pending_ ? pending_.get() : (load(), current_.get());
  if (!f) return {};
  if (isShapeField(field)) return {};
  const int i = ogrFieldIndex(field);
  if (i < 0 || !f->IsFieldSetAndNotNull(i)) return {};
  return QString::fromUtf8(f->GetFieldAsString(i));
}

Shape RecordSet::shape() const { return value(shapeFieldName).value<Shape>(); }

bool RecordSet::updatable() const { return source_->canUpdate(); }

bool RecordSet::edit() {
  if (isEOF()) {
    error_ = QStringLiteral("There is no current record to edit.");
    return false;
  }
  if (!source_->makeWritable()) {
    error_ = source_->error;
    return false;
  }
  // A fresh read of the current feature, so the edit starts from what is stored.
  pending_ = source_->feature(ids_[position_]);
  if (!pending_) {
    error_ = QStringLiteral("The record cannot be read.");
    return false;
  }
  mode_ = Mode::Editing;
  return true;
}

bool RecordSet::addNew() {
  if (!source_->makeWritable()) {
    error_ = source_->error;
    return false;
  }
  // A new feature starts from the layer's definition with no fields set.
  pending_.reset(OGRFeature::CreateFeature(source_->layer->GetLayerDefn()));
  mode_ = Mode::Adding;
  return true;
}

bool RecordSet::setValue(const QString& field, const QVariant& value) {
  if (!pending_) {
    error_ = QStringLiteral("The record is not being edited.");
    return false;
  }
  if (isShapeField(field)) return setShape(value.value<Shape>());
  const int index = ogrFieldIndex(field);
  if (index < 0) {
    error_ = QStringLiteral("No field named %1.").arg(field);
    return false;
  }
  // For a shapefile, the layer's source encoding decides how text is stored: UTF-8 when the
  // encoding is missing, empty or UTF-8.
  const char* encoding = source_->shpPath.isEmpty() ? nullptr : source_->layer->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
  const bool utf8 = !encoding || !*encoding || QByteArray(encoding).compare("UTF-8", Qt::CaseInsensitive) == 0;
  if (!setFieldValue(*pending_, index, value, &error_, utf8)) return false;
  return true;
}

bool RecordSet::setShape(const Shape& shape) {
  if (!pending_) {
    error_ = QStringLiteral("The record is not being edited.");
    return false;
  }
  // The geometry is converted to the layer's geometry type and handed to the feature, which takes
  // ownership.
  pending_->SetGeometryDirectly(ogrFromShape(shape, source_->layer->GetGeomType()).release());
  return true;
}

bool RecordSet::update() {
  if (!pending_) {
    error_ = QStringLiteral("The record is not being edited.");
    return false;
  }
  // New features have no id yet, so -1 is passed.
  RecordWrite write(*source_, mode_ == Mode::Adding ? -1 : ids_[position_]);
  if (!write.begin(error_)) return false;
  const OGRErr err = mode_ == Mode::Adding ? source_->layer->CreateFeature(pending_.get())
                                           : source_->layer->SetFeature(pending_.get());
  // afterWrite runs on failure too; pending_ is kept so the caller can retry update() or cancel.
  if (!write.finish(err == OGRERR_NONE, error_)) {
    if (source_->afterWrite) source_->afterWrite();
    return false;
  }
  if (mode_ == Mode::Adding) {
    // CreateFeature sets the new FID on pending_; it is appended and the cursor moves onto it.
    ids_.push_back(pending_->GetFID());
    position_ = ids_.size() - 1;
  }
  pending_.reset();
  mode_ = Mode::None;
  loaded_ = false;
  if (source_->afterWrite) source_->afterWrite();
  return true;
}

void RecordSet::cancelUpdate() {
  pending_.reset();
  mode_ = Mode::None;
}

bool RecordSet::deleteRecord() {
  if (isEOF()) {
    error_ = QStringLiteral("There is no current record to delete.");
    return false;
  }
  // A synced shapefile deletes through a packed copy; other sources delete in place.
  if (source_->syncEachWrite && !source_->shpPath.isEmpty()) return deleteThroughCopy();
  if (!source_->makeWritable()) {
    error_ = source_->error;
    return false;
  }
  const qint64 id = ids_[position_];
  RecordWrite write(*source_, id);
  if (!write.begin(error_)) return false;
  if (!write.finish(source_->layer->DeleteFeature(id) == OGRERR_NONE, error_)) {
    // finish() words its errors for writes; they are reworded for a delete.
    error_.replace(QStringLiteral("cannot be written"), QStringLiteral("cannot be deleted"));
    return false;
  }
  if (source_->syncEachWrite && source_->dataSet) source_->dataSet->removed({id}, false);
  // After the erase the position points at the record that followed, or at the end.
  ids_.erase(ids_.begin() + qsizetype(position_));
  loaded_ = false;
  if (source_->afterWrite) source_->afterWrite();
  return true;
}

// Packing after a delete rewrites every file of a shapefile: the record goes from a copy of the
// files, which is put in place once packed and checked (data_set_switch.h).
bool RecordSet::deleteThroughCopy() {
  const qint64 id = ids_[position_];
  OgrSource& source = *source_;
  // The lock is taken here rather than by RecordWrite, so every path below reaches the unlock near
  // the end.
  if (source.dataSet && !source.dataSet->lockForWriting(error_)) return false;
  const QString name = source.layerName;
  if (source.beforeWrite) source.beforeWrite();
  source.dataset.reset();  // what OGR still holds goes to the files first
  source.layer = nullptr;
  QString copy;
  bool done = StageShapefileCopy(source.shpPath, copy, error_);
  if (done) {
    CPLErrorReset();
    GDALDatasetUniquePtr data(GDALDataset::Open(copy.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    OGRLayer* layer = data ? data->GetLayer(0) : nullptr;
    done = layer && layer->DeleteFeature(id) == OGRERR_NONE;
    data.reset();  // packs the copy
    if (!done || CPLGetLastErrorType() >= CE_Failure) {
      error_ = QStringLiteral("The record cannot be deleted: %1").arg(gdalError(QStringLiteral("unknown error")));
      done = false;
    }
    QString why;
    // On failure the original files are not replaced, and RecoverWorkingFolder is called instead.
    if (!done) RecoverWorkingFolder(source.shpPath, why);
    else done = PutStagedCopyInPlace(source.shpPath, copy, false, error_);
  }
  // The source is reopened whatever the outcome, since its handle was closed above.
  source.open(source.path, name, false);
  if (source.afterWrite) source.afterWrite();
  if (done && source.dataSet) source.dataSet->removed({id}, true);
  if (source.dataSet) source.dataSet->unlockForWriting();
  if (!done) return false;
  ids_.erase(ids_.begin() + qsizetype(position_));
  // Packing renumbers a shapefile's records, so ids above the deleted one move down: deleting 3
  // from [1, 3, 5, 7] leaves [1, 4, 6].
  for (qint64& other : ids_)
    if (other > id) --other;
  loaded_ = false;
  return true;
}

}  // namespace cv::mc
