#pragma once
// Where the editing commands write a theme's features, so that the data set on disk is never left
// half-written and every theme on it follows the change.
//
// The editor holds the data set's writer's lock from Begin to Commit or Rollback, so another
// program (or a second copy of this one) waits or is told, and finishing what a killed writer left
// comes first (see cv::mc::OpenDataSet and data_set_switch.h).
//
// A command that changes several records, or deletes one, writes "staged": into a copy of the
// shapefile's .shp, .shx and .dbf in the data set's working folder; the copy replaces the
// originals (checked whole, synced, then renamed) only once every record was written, so a kill
// or a failure leaves the old records and a finished command the new. A delete is staged even
// alone: after it OGR packs the shapefile, rewriting all three files and numbering the records
// after the deleted one afresh (so runs delete the highest id first). Until the copy is in place
// its records keep their ids.
//
// A single added or changed record is written in place, journaled, synced and checked by the
// component's record set, which rolls a failed write back. Other kinds of data set (GeoPackage,
// PostGIS) are written in place; their own transactions keep each write whole.
//
// Once the change is in the data set, the editor tells the data set's shared object what was
// removed and put back, so that selections, edit logs and windows of every theme on it follow.

#include <QString>
#include <memory>
#include <vector>

class TLayer;
namespace cv::mc {
class MapLayer;
class OpenDataSet;
class RecordSet;
}  // namespace cv::mc

class TFeatureEditor {
public:
  enum class Mode { InPlace, Staged };
  TFeatureEditor(TLayer& layer, Mode mode);
  // Discards an uncommitted staged copy and releases the lock.
  ~TFeatureEditor();
  TFeatureEditor(const TFeatureEditor&) = delete;
  TFeatureEditor& operator=(const TFeatureEditor&) = delete;

  // Checks that the data set can be written, takes its lock and, when staged, makes the copy;
  // false with Error().
  bool Begin();
  // The records with the given ids of the data set written to (none: a set to add records with);
  // null with Error() set. Every record set must be gone before Commit.
  std::unique_ptr<cv::mc::RecordSet> Records(std::vector<qint64> ids = {});
  // The layer written to: the copy when staged, the theme's own layer otherwise.
  cv::mc::MapLayer* Target() const { return target_.get(); }
  bool IsStaged() const { return staged_; }
  // The data set's shared object, and its revision when Begin ran: the ids of the records written
  // are those of that revision until Commit.
  cv::mc::OpenDataSet* DataSet() const { return dataSet_.get(); }
  quint64 Revision() const { return revision_; }
  // Record id (of Revision()) was deleted; record id of revision since, deleted before, is back as
  // newId. The data set's object hears of both once the change is in place.
  void NoteDeleted(qint64 id);
  void NoteRestored(qint64 id, quint64 since, qint64 newId);
  // Where the record known as id at revision since is in the data set written to (a record put
  // back by this editor included); -1 when it is gone.
  qint64 Follow(qint64 id, quint64 since) const;
  // Puts the written copy in place of the originals; false with Error() when it cannot.
  bool Commit();
  // Drops the staged copy; the originals stay as they were.
  void Rollback();
  QString Error() const { return error_; }

private:
  bool StageCopy();
  void Unlock();
  TLayer& layer_;
  bool staged_;
  bool begun_ = false;
  bool finished_ = false;
  bool locked_ = false;
  std::shared_ptr<cv::mc::MapLayer> target_;
  std::shared_ptr<cv::mc::OpenDataSet> dataSet_;
  quint64 revision_ = 0;
  struct Restore {
    qint64 id;
    quint64 since;
    qint64 newId;
  };
  std::vector<qint64> deleted_;
  std::vector<Restore> restored_;
  QString shpPath_;  // the theme's shapefile
  QString error_;
};

// Whether the data set numbers its records afresh after a delete (a shapefile, once packed): the
// ids above a deleted record then fall by one.
bool RenumbersAfterDelete(const cv::mc::MapLayer& layer);
