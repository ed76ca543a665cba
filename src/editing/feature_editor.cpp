#include "editing/feature_editor.h"

#include <QDir>
#include <QFileInfo>

#include "component/data_set_switch.h"
#include "component/map_layer.h"
#include "component/open_data_set.h"
#include "component/record_set.h"
#include "component/shapefile_files.h"
#include "document/layer.h"

namespace {

bool isShapefile(const QString& path) { return path.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive); }

}  // namespace

TFeatureEditor::TFeatureEditor(TLayer& layer, Mode mode) : layer_(layer), staged_(mode == Mode::Staged) {}

TFeatureEditor::~TFeatureEditor() {
  if (begun_ && !finished_) Rollback();
  Unlock();
}

bool TFeatureEditor::Begin() {
  auto source = std::dynamic_pointer_cast<cv::mc::MapLayer>(layer_.SourceLayer);
  if (!source) {
    error_ = QStringLiteral("The theme %1 has no features to change.").arg(layer_.Name());
    return false;
  }
  const QString path = source->source();
  if (isShapefile(path)) {
    shpPath_ = QFileInfo(path).absoluteFilePath();
    for (const char* ext : cv::mc::kShapefileDataExtensions) {
      const QFileInfo file(cv::mc::ShapefileCompanion(shpPath_, ext));
      if (file.exists() && !file.isWritable()) {
        error_ = QStringLiteral("The data set %1 is read-only: %2 cannot be written.").arg(layer_.Name(), file.fileName());
        return false;
      }
    }
  }
  if (!source->updatable()) {
    error_ = QStringLiteral("The data set %1 is read-only and cannot be changed.").arg(layer_.Name());
    return false;
  }
  dataSet_ = source->openDataSet();
  if (dataSet_) {
    if (!dataSet_->lockForWriting(error_)) return false;
    locked_ = true;
    revision_ = dataSet_->revision();
  }
  // Staging needs the shapefile's files; other data sets are written in place.
  if (shpPath_.isEmpty()) staged_ = false;
  if (staged_ && !StageCopy()) {
    Unlock();
    return false;
  }
  if (!staged_) target_ = source;
  begun_ = true;
  return true;
}

bool TFeatureEditor::StageCopy() {
  QString copy;
  if (!cv::mc::StageShapefileCopy(shpPath_, copy, error_)) return false;
  QString why;
  target_ = cv::mc::MapLayer::open(copy, {}, &why);
  if (!target_) {
    error_ = why;
    QDir(cv::mc::WorkingFolderOf(shpPath_)).removeRecursively();
    return false;
  }
  // The copy counts only once closed, checked and put in place, so its changes are flushed at the
  // close; record ids also stay as they are until then (the shapefile is packed at the close).
  target_->setSyncEachWrite(false);
  return true;
}

std::unique_ptr<cv::mc::RecordSet> TFeatureEditor::Records(std::vector<qint64> ids) {
  if (!target_) return nullptr;
  auto records = target_->recordsWithIds(std::move(ids));
  if (!records) error_ = target_->lastError();
  return records;
}

void TFeatureEditor::NoteDeleted(qint64 id) { deleted_.push_back(id); }

void TFeatureEditor::NoteRestored(qint64 id, quint64 since, qint64 newId) { restored_.push_back({id, since, newId}); }

qint64 TFeatureEditor::Follow(qint64 id, quint64 since) const {
  if (!dataSet_) return id;
  const qint64 now = dataSet_->follow(id, since);
  if (now >= 0) return now;
  const auto removal = dataSet_->removalOf(id, since);
  for (const Restore& restore : restored_)
    if (removal && dataSet_->removalOf(restore.id, restore.since) == removal) return restore.newId;
  return -1;
}

bool RenumbersAfterDelete(const cv::mc::MapLayer& layer) { return isShapefile(layer.source()); }

bool TFeatureEditor::Commit() {
  finished_ = true;
  auto theme = std::dynamic_pointer_cast<cv::mc::MapLayer>(layer_.SourceLayer);
  if (staged_) {
    QString why;
    const QString copy = target_->source();
    const bool closed = target_->closeSource(&why);  // flushes the copy's headers and packs it
    target_.reset();
    if (!closed) {
      error_ = QStringLiteral("The changed records of %1 cannot be written: %2").arg(layer_.Name(), why);
      QDir(cv::mc::WorkingFolderOf(shpPath_)).removeRecursively();
      Unlock();
      return false;
    }
    if (!cv::mc::PutStagedCopyInPlace(shpPath_, copy, false, error_)) {
      if (theme) theme->reopenTable();
      Unlock();
      return false;
    }
    // The theme's own handles still read the files that were replaced.
    if (theme) theme->reopenTable();
  }
  if (dataSet_) {
    // Records put back keep the ids of the copy until the deletes of the same run pack it.
    for (const Restore& restore : restored_) dataSet_->restored(restore.id, restore.since, restore.newId);
    if (!deleted_.empty()) dataSet_->removed(deleted_, theme && RenumbersAfterDelete(*theme));
    dataSet_->changed();
  }
  Unlock();
  return true;
}

void TFeatureEditor::Rollback() {
  finished_ = true;
  target_.reset();
  // An unfinished copy goes; a switch already written (only a rename failed) is completed.
  QString why;
  if (staged_ && locked_) cv::mc::RecoverWorkingFolder(shpPath_, why);
  Unlock();
}

void TFeatureEditor::Unlock() {
  if (locked_ && dataSet_) dataSet_->unlockForWriting();
  locked_ = false;
}
