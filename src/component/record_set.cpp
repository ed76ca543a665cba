#include "component/record_set.h"

#include "component/ogr_source.h"

#include <algorithm>

namespace cv::mc {

namespace {
const QString shapeFieldName = QStringLiteral("Shape");
}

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
  if (position_ < ids_.size()) ++position_;
  loaded_ = false;
}

void RecordSet::moveTo(qint64 position) {
  cancelUpdate();
  position_ = position < 0 ? ids_.size() : std::min<std::size_t>(std::size_t(position), ids_.size());
  loaded_ = false;
}

bool RecordSet::isEOF() const { return position_ >= ids_.size(); }
qint64 RecordSet::currentId() const { return isEOF() ? -1 : ids_[position_]; }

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
  if (!fieldFilter_.isEmpty() && !fieldFilter_.contains(name, Qt::CaseInsensitive)) return -1;
  return source_->layer->GetLayerDefn()->GetFieldIndex(name.toUtf8().constData());
}

QList<FieldInfo> RecordSet::fields() const {
  QList<FieldInfo> out;
  for (const FieldInfo& f : source_->fields())
    if (fieldFilter_.isEmpty() || fieldFilter_.contains(f.name, Qt::CaseInsensitive)) out.append(f);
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
  if (!setFieldValue(*pending_, ogrFieldIndex(field), value)) {
    error_ = QStringLiteral("No field named %1.").arg(field);
    return false;
  }
  return true;
}

bool RecordSet::setShape(const Shape& shape) {
  if (!pending_) {
    error_ = QStringLiteral("The record is not being edited.");
    return false;
  }
  pending_->SetGeometryDirectly(ogrFromShape(shape, source_->layer->GetGeomType()).release());
  return true;
}

bool RecordSet::update() {
  if (!pending_) {
    error_ = QStringLiteral("The record is not being edited.");
    return false;
  }
  const OGRErr err = mode_ == Mode::Adding ? source_->layer->CreateFeature(pending_.get())
                                           : source_->layer->SetFeature(pending_.get());
  if (err != OGRERR_NONE) {
    error_ = QStringLiteral("The record cannot be written: %1").arg(QString::fromUtf8(CPLGetLastErrorMsg()));
    return false;
  }
  if (source_->syncEachWrite) source_->layer->SyncToDisk();
  if (mode_ == Mode::Adding) {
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
  if (!source_->makeWritable()) {
    error_ = source_->error;
    return false;
  }
  if (source_->layer->DeleteFeature(ids_[position_]) != OGRERR_NONE) {
    error_ = QStringLiteral("The record cannot be deleted: %1").arg(QString::fromUtf8(CPLGetLastErrorMsg()));
    return false;
  }
  if (source_->syncEachWrite) source_->layer->SyncToDisk();
  ids_.erase(ids_.begin() + qsizetype(position_));
  loaded_ = false;
  if (source_->afterWrite) source_->afterWrite();
  return true;
}

}  // namespace cv::mc
