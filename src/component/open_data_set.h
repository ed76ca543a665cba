#pragma once
// The one object per open data set that everything on it shares: every layer opened on the same
// data set in the process (the themes of every map window, their copies on the drawing thread)
// holds the same object. It keeps the data set's revision and how its records were numbered at
// each revision, so that whoever knows a record by its id (a selection, an edit log, an attribute
// window) follows every change written through any of them: a shapefile numbers its records
// afresh after a delete, and an undone delete puts the record back under a new id. It also holds
// the process's writer's lock of the data set (data_set_lock.h), however many writers in the
// process ask for it.

#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "data_set_lock.h"

namespace cv::mc {

class OpenDataSet {
public:
  // The object of the data set known by key (a file's absolute path, or a source and layer name);
  // lockFile is the file whose lock guards it (empty: the data set guards itself, as a database
  // does). The same object while anyone holds it.
  static std::shared_ptr<OpenDataSet> of(const QString& key, const QString& lockFile = {});
  QString key() const { return key_; }
  // The key of a data set that is a file: its canonical path (its absolute path while it does not
  // exist), so that every name of the same file finds the same object.
  static QString keyOfFile(const QString& path);

  // Grows with every change written to the data set through the system.
  quint64 revision() const;
  // A change that numbered no record afresh.
  void changed();
  // Records removed at once, by their ids before the removal; with renumbers the records after
  // each removed one move down.
  void removed(std::vector<qint64> ids, bool renumbers);
  // Every record was replaced (the data set was written anew): no old id stands for a record.
  void replaced();
  // The record known as id at revision since was removed and is back as newId.
  void restored(qint64 id, quint64 since, qint64 newId);
  // Where the record known as id at revision since is now; -1 when it was removed.
  qint64 follow(qint64 id, quint64 since) const;
  // The removal that took the record known as id at revision since (its revision and the id it
  // took), or none while the record is there.
  std::optional<std::pair<quint64, qint64>> removalOf(qint64 id, quint64 since) const;
  // The same for each of ids, in their order.
  std::vector<qint64> follow(const std::vector<qint64>& ids, quint64 since) const;

  // The writer's lock, taken from the other programs once for the whole process: each call that
  // succeeds is matched by one unlockForWriting. A writer of another program holding it is waited
  // for as long as writerWait() allows. Taking it finishes what a writer before left in a
  // shapefile's working folder (data_set_switch.h). False with error naming the data set.
  bool lockForWriting(QString& error);
  void unlockForWriting();
  // How long a writer waits for another program's lock, in milliseconds: 0 (the interactive
  // program's default) not at all, below 0 without limit.
  static void setWriterWait(qint64 ms);
  static qint64 writerWait();

  // Changes of data sets that failed or were refused in this process, each reported to the user
  // where it happened; a batch run that had one ends as failed.
  static void noteFailedChange();
  static qint64 failedChanges();

  OpenDataSet(const QString& key, const QString& lockFile) : key_(key), lockFile_(lockFile) {}

private:
  struct Event {
    quint64 revision = 0;
    bool restore = false;
    bool replaced = false;
    // A removal: the ids removed (ascending) and whether later records moved down.
    std::vector<qint64> ids;
    bool renumbers = false;
    // A restore: the removal that took the record (its revision and the id it took), its new id.
    quint64 removedAt = 0;
    qint64 removedId = -1;
    qint64 newId = -1;
  };
  struct Trace {
    qint64 id = -1;
    bool gone = false;
    quint64 goneAt = 0;
    qint64 goneId = -1;
  };
  Trace trace(qint64 id, quint64 since) const;  // the caller holds mutex_

  const QString key_;
  const QString lockFile_;
  mutable std::mutex mutex_;
  quint64 revision_ = 0;
  std::vector<Event> events_;  // by revision
  std::mutex lockMutex_;  // guards the two below; apart, so that no one waits for the lock to read revisions
  DataSetLock lock_;
  int lockCount_ = 0;
};

}  // namespace cv::mc
