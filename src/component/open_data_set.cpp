/*
 * Keeps one shared OpenDataSet per key in a process-wide registry of weak pointers, so an object
 * lives while anyone holds it and is made afresh after the last holder lets go. Each object
 * records removals, replacements and restores as events in rising revision order, and trace
 * replays the events after a given revision to say where an id is now. The writer's lock is
 * counted per object, so only the first lockForWriting takes the file lock and only the matching
 * last unlockForWriting releases it.
 */
#include "component/open_data_set.h"

#include <QFileInfo>
#include <QHash>

#include "component/data_set_switch.h"

#include <algorithm>
#include <atomic>

namespace cv::mc {

namespace {

// Guards the registry only; each object's revisions and lock have their own mutexes.
std::mutex registryMutex;
QHash<QString, std::weak_ptr<OpenDataSet>>& registry() {
  static QHash<QString, std::weak_ptr<OpenDataSet>> openDataSets;
  return openDataSets;
}

std::atomic<qint64> writerWaitMs{0};
std::atomic<qint64> failedChangeCount{0};

}  // namespace

std::shared_ptr<OpenDataSet> OpenDataSet::of(const QString& key, const QString& lockFile) {
  std::lock_guard guard(registryMutex);
  // operator[] makes an empty entry for a new key; an entry whose object has expired also falls
  // through and is replaced.
  auto& entry = registry()[key];
  if (auto existing = entry.lock()) return existing;
  auto made = std::make_shared<OpenDataSet>(key, lockFile);
  entry = made;
  // Entries of data sets no one holds any longer go, now and then.
  if (registry().size() > 64)
    for (auto it = registry().begin(); it != registry().end();) it = it->expired() ? registry().erase(it) : std::next(it);
  return made;
}

QString OpenDataSet::keyOfFile(const QString& path) {
  const QFileInfo file(path);
  const QString canonical = file.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist yet, so a file about to be made is
  // keyed by its absolute path.
  return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

quint64 OpenDataSet::revision() const {
  std::lock_guard guard(mutex_);
  return revision_;
}

void OpenDataSet::changed() {
  std::lock_guard guard(mutex_);
  ++revision_;
}

void OpenDataSet::removed(std::vector<qint64> ids, bool renumbers) {
  // Sorted and without duplicates, as trace's binary search and its count of removed ids below a
  // record need.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::lock_guard guard(mutex_);
  Event event;
  event.revision = ++revision_;
  event.ids = std::move(ids);
  event.renumbers = renumbers;
  events_.push_back(std::move(event));
}

void OpenDataSet::replaced() {
  std::lock_guard guard(mutex_);
  Event event;
  event.revision = ++revision_;
  event.replaced = true;
  events_.push_back(std::move(event));
}

void OpenDataSet::restored(qint64 id, quint64 since, qint64 newId) {
  std::lock_guard guard(mutex_);
  const Trace traced = trace(id, since);
  Event event;
  event.revision = ++revision_;
  if (!traced.gone) return;  // it was never removed: nothing to follow
  event.restore = true;
  event.removedAt = traced.goneAt;
  event.removedId = traced.goneId;
  event.newId = newId;
  events_.push_back(std::move(event));
}

OpenDataSet::Trace OpenDataSet::trace(qint64 id, quint64 since) const {
  Trace t{id, false, 0, -1};
  // upper_bound finds the first event after since, so events at or before that revision are
  // skipped.
  auto first = std::upper_bound(events_.begin(), events_.end(), since,
                                [](quint64 revision, const Event& e) { return revision < e.revision; });
  for (auto e = first; e != events_.end(); ++e) {
    if (e->restore) {
      // A restore revives the record only if it undoes the very removal that took it, matched by
      // that removal's revision and the id it took.
      if (t.gone && t.goneAt == e->removedAt && t.goneId == e->removedId) {
        t.gone = false;
        t.id = e->newId;
      }
      continue;
    }
    if (t.gone) continue;
    if (e->replaced) {
      t.gone = true;
      t.goneAt = e->revision;
      t.goneId = t.id;
      continue;
    }
    // Example: ids {2, 5} removed with renumbers: id 7 passes both and becomes 5, id 4 passes only
    // 2 and becomes 3, and id 5 is gone.
    const auto at = std::lower_bound(e->ids.begin(), e->ids.end(), t.id);
    if (at != e->ids.end() && *at == t.id) {
      t.gone = true;
      t.goneAt = e->revision;
      t.goneId = t.id;
    } else if (e->renumbers) {
      // at - begin is the number of removed ids below t.id.
      t.id -= qint64(at - e->ids.begin());
    }
  }
  return t;
}

qint64 OpenDataSet::follow(qint64 id, quint64 since) const {
  std::lock_guard guard(mutex_);
  const Trace t = trace(id, since);
  return t.gone ? -1 : t.id;
}

std::optional<std::pair<quint64, qint64>> OpenDataSet::removalOf(qint64 id, quint64 since) const {
  std::lock_guard guard(mutex_);
  const Trace t = trace(id, since);
  if (!t.gone) return std::nullopt;
  return std::make_pair(t.goneAt, t.goneId);
}

std::vector<qint64> OpenDataSet::follow(const std::vector<qint64>& ids, quint64 since) const {
  std::lock_guard guard(mutex_);
  // Nothing has been written since then, so the ids are returned as given.
  if (since == revision_) return ids;
  std::vector<qint64> now;
  now.reserve(ids.size());
  for (qint64 id : ids) {
    const Trace t = trace(id, since);
    now.push_back(t.gone ? -1 : t.id);
  }
  return now;
}

bool OpenDataSet::lockForWriting(QString& error) {
  std::lock_guard guard(lockMutex_);
  // Only the first of nested writers takes the file lock; with an empty lockFile only the count is
  // kept.
  if (lockCount_ == 0 && !lockFile_.isEmpty()) {
    if (!lock_.acquire(lockFile_, writerWaitMs, error)) return false;
    // Whatever the last writer left unfinished is finished before anything else is written.
    if (lockFile_.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive) && !RecoverWorkingFolder(lockFile_, error)) {
      lock_.release();
      return false;
    }
  }
  ++lockCount_;
  return true;
}

void OpenDataSet::unlockForWriting() {
  std::lock_guard guard(lockMutex_);
  // An unlock while the count is already 0 does nothing.
  if (lockCount_ > 0 && --lockCount_ == 0) lock_.release();
}

void OpenDataSet::setWriterWait(qint64 ms) { writerWaitMs = ms; }
qint64 OpenDataSet::writerWait() { return writerWaitMs; }

void OpenDataSet::noteFailedChange() { ++failedChangeCount; }
qint64 OpenDataSet::failedChanges() { return failedChangeCount; }

}  // namespace cv::mc
