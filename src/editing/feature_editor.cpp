#include "editing/feature_editor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"

namespace {

// The files OGR writes when records change; the others (.prj, .cpg) stay as they are.
const char* const kDataExtensions[] = {"shp", "shx", "dbf"};
// Spatial index files that describe the old records and go stale with them.
const char* const kIndexExtensions[] = {"qix", "sbn", "sbx"};
const char kMarker[] = "complete";

// The companion file of the shapefile with the extension, in the case the data set's files use.
QString companion(const QString& shpPath, const char* extension) {
  const QFileInfo info(shpPath);
  const QString base = info.absolutePath() + u'/' + info.completeBaseName() + u'.';
  const QString lower = base + QLatin1String(extension);
  const QString upper = base + QString::fromLatin1(extension).toUpper();
  return !QFileInfo::exists(lower) && QFileInfo::exists(upper) ? upper : lower;
}

QString stageFolderOf(const QString& shpPath) {
  const QFileInfo info(shpPath);
  return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".cartoveris-edit");
}

QString stagedFile(const QString& folder, const QString& original) {
  return folder + u'/' + QFileInfo(original).fileName();
}

bool isShapefile(const QString& path) { return path.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive); }

// Renames each staged file over its original; the marker is removed last.
bool putInPlace(const QString& shpPath, const QString& folder, QString& error) {
  for (const char* ext : kIndexExtensions) QFile::remove(companion(shpPath, ext));
  for (const char* ext : kDataExtensions) {
    const QString original = companion(shpPath, ext);
    const QString staged = stagedFile(folder, original);
    if (!QFileInfo::exists(staged)) continue;  // renamed before a kill
    if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(original).constData()) != 0) {
      error = QStringLiteral("The changed records cannot replace %1: %2")
                  .arg(QFileInfo(original).fileName(), QString::fromLocal8Bit(strerror(errno)));
      return false;
    }
  }
  QDir(folder).removeRecursively();
  return true;
}

}  // namespace

bool RecoverStagedEdit(const QString& shpPath, QString* error) {
  const QString folder = stageFolderOf(shpPath);
  if (!QFileInfo(folder).isDir()) return true;
  if (!QFileInfo::exists(folder + u'/' + QLatin1String(kMarker))) return QDir(folder).removeRecursively();
  QString why;
  if (putInPlace(shpPath, folder, why)) return true;
  if (error) *error = why;
  return false;
}

TFeatureEditor::TFeatureEditor(TLayer& layer, Mode mode) : layer_(layer), staged_(mode == Mode::Staged) {}

TFeatureEditor::~TFeatureEditor() {
  if (begun_ && !finished_) Rollback();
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
    if (!RecoverStagedEdit(shpPath_, &error_)) return false;
    for (const char* ext : kDataExtensions) {
      const QFileInfo file(companion(shpPath_, ext));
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
  // Staging needs the shapefile's files; other data sets are written in place.
  if (shpPath_.isEmpty()) staged_ = false;
  if (staged_ && !StageCopy()) return false;
  if (!staged_) target_ = source;
  begun_ = true;
  return true;
}

bool TFeatureEditor::StageCopy() {
  stageFolder_ = stageFolderOf(shpPath_);
  if (!QDir().mkpath(stageFolder_)) {
    error_ = QStringLiteral("The data set %1 is read-only: no working copy can be made beside it.").arg(layer_.Name());
    return false;
  }
  for (const char* ext : kDataExtensions) {
    const QString original = companion(shpPath_, ext);
    if (!QFileInfo::exists(original)) continue;
    if (!QFile::copy(original, stagedFile(stageFolder_, original))) {
      error_ = QStringLiteral("A working copy of %1 cannot be written.").arg(QFileInfo(original).fileName());
      QDir(stageFolder_).removeRecursively();
      return false;
    }
  }
  QString why;
  target_ = cv::mc::MapLayer::open(stagedFile(stageFolder_, shpPath_), {}, &why);
  if (!target_) {
    error_ = why;
    QDir(stageFolder_).removeRecursively();
    return false;
  }
  // The copy counts only once closed and put in place, so its changes are flushed at the close;
  // record ids also stay as they are until then (the shapefile is packed at the close).
  target_->setSyncEachWrite(false);
  return true;
}

std::unique_ptr<cv::mc::RecordSet> TFeatureEditor::Records(std::vector<qint64> ids) {
  if (!target_) return nullptr;
  auto records = target_->recordsWithIds(std::move(ids));
  if (!records) error_ = target_->lastError();
  return records;
}

bool RenumbersAfterDelete(const cv::mc::MapLayer& layer) {
  return layer.source().endsWith(QLatin1String(".shp"), Qt::CaseInsensitive);
}

bool TFeatureEditor::Commit() {
  finished_ = true;
  if (!staged_) return true;
  target_.reset();  // closes the copy, flushing its headers
  QFile marker(stageFolder_ + u'/' + QLatin1String(kMarker));
  if (!marker.open(QIODevice::WriteOnly) || !marker.flush()) {
    error_ = QStringLiteral("The changed records cannot be put in place.");
    QDir(stageFolder_).removeRecursively();
    return false;
  }
  marker.close();
  // From here the copy is the data set: a rename that fails now is completed by the next editor.
  const bool replaced = putInPlace(shpPath_, stageFolder_, error_);
  // The theme's own handles still read the files that were replaced.
  if (auto theme = std::dynamic_pointer_cast<cv::mc::MapLayer>(layer_.SourceLayer)) theme->reopenTable();
  return replaced;
}

void TFeatureEditor::Rollback() {
  finished_ = true;
  if (!staged_) return;
  target_.reset();
  // A copy marked complete is the data set now; the next editor puts it in place.
  if (!QFileInfo::exists(stageFolder_ + u'/' + QLatin1String(kMarker))) QDir(stageFolder_).removeRecursively();
}
