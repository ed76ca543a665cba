#include "component/new_shapefile.h"

#include <QDir>
#include <QFileInfo>

#include "component/data_set_switch.h"
#include "component/open_data_set.h"

namespace cv::mc {

bool NewShapefile::begin(const QString& target, QString& error) {
  abandon();
  const QFileInfo file(target);
  if (!QDir().mkpath(file.absolutePath())) {
    error = QStringLiteral("The folder of %1 cannot be made.").arg(QDir::toNativeSeparators(target));
    return false;
  }
  // The data set's .shp, whatever the name given ends in.
  target_ = file.suffix().compare(QLatin1String("shp"), Qt::CaseInsensitive) == 0
                ? file.absoluteFilePath()
                : file.absolutePath() + u'/' + file.completeBaseName() + QStringLiteral(".shp");
  dataSet_ = OpenDataSet::of(OpenDataSet::keyOfFile(target_), target_);
  if (!dataSet_->lockForWriting(error)) {
    dataSet_.reset();
    return false;
  }
  locked_ = true;
  if (!QDir().mkpath(stagingFolder())) {
    error = QStringLiteral("No working folder can be made beside %1.").arg(QDir::toNativeSeparators(target));
    abandon();
    return false;
  }
  // Spelt as OGR spells the files it makes; they take the target's spelling when put in place.
  staging_ = stagingFolder() + u'/' + QFileInfo(target_).completeBaseName() + QStringLiteral(".shp");
  return true;
}

QString NewShapefile::stagingFolder() const { return WorkingFolderOf(target_); }

bool NewShapefile::commit(QString& error) {
  if (!locked_) return false;
  const bool done = PutStagedCopyInPlace(target_, staging_, true, error);
  // Every record is new: whoever knew the old ones knows none of them.
  if (done) dataSet_->replaced();
  abandon();
  return done;
}

void NewShapefile::abandon() {
  if (!locked_) return;
  QString error;
  RecoverWorkingFolder(target_, error);  // an unfinished copy goes; a written switch is completed
  dataSet_->unlockForWriting();
  locked_ = false;
  dataSet_.reset();
}

}  // namespace cv::mc
