#pragma once
// A shapefile written anew (an export, a selection's file, a survey's conversion) that takes the
// place of the data set of that name only once written whole: under the data set's writer's lock,
// the new files are written in its working folder, then checked, synced and put in place as a
// staged edit is (data_set_switch.h). A failure at any step leaves the old data set (or none) and
// says why.

#include <QString>
#include <memory>

namespace cv::mc {

class OpenDataSet;

class NewShapefile {
public:
  NewShapefile() = default;
  ~NewShapefile() { abandon(); }
  NewShapefile(const NewShapefile&) = delete;
  NewShapefile& operator=(const NewShapefile&) = delete;

  // Takes the lock of the data set at target (a .shp path) and makes its working folder; false
  // with error when either cannot be had.
  bool begin(const QString& target, QString& error);
  // Where to write the new shapefile: the target's name in its working folder.
  QString stagingPath() const { return staging_; }
  QString stagingFolder() const;
  // Puts the written files (closed by now) in place of every file of the old data set; false with
  // error when they are damaged or cannot be put in place.
  bool commit(QString& error);
  // Drops the written files and releases the lock.
  void abandon();

private:
  QString target_, staging_;
  std::shared_ptr<OpenDataSet> dataSet_;
  bool locked_ = false;
};

}  // namespace cv::mc
