/*
 * Holds one map window's chosen indices as name and pointer pairs; the indices themselves are
 * owned by the manager. SetManager connects to the manager's signals. A deleted index leaves
 * through forget, and a renamed index's entries take the new name, so the list keeps no pointer to
 * a freed index. AddIndexFile loads through the manager and then adds the index under its own
 * name.
 */
#include "geocoding/geo_index_options.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "geocoding/geo_index_manager.h"

TGeoIndexOptions::TGeoIndexOptions(QObject* parent) : QObject(parent) {}

void TGeoIndexOptions::SetManager(TGeoIndexManager* manager) {
  // Dropping the old manager's connections first keeps it from editing this list after the switch,
  // and keeps a repeated call from handling each signal twice.
  if (manager_) disconnect(manager_, nullptr, this, nullptr);
  manager_ = manager;
  // With no manager, AddIndexFile fails from now on.
  if (!manager_) return;
  connect(manager_, &TGeoIndexManager::indexAboutToBeDeleted, this, &TGeoIndexOptions::forget);
  // Entries are matched by pointer, so an entry chosen under another name also takes the new name.
  connect(manager_, &TGeoIndexManager::indexRenamed, this, [this](TGeoIndex* index, const QString&, const QString& to) {
    for (Entry& entry : indices_)
      if (entry.Index == index) entry.Name = to;
  });
}

bool TGeoIndexOptions::AddIndexFile(const QString& headerPath, bool loadNodes) {
  lastError_.clear();
  if (!manager_) {
    lastError_ = QStringLiteral("No manager assigned to options!");
    return false;
  }
  if (!cv::fileExists(headerPath)) {
    lastError_ = QStringLiteral("Unable to load geoindex...\r") + headerPath;
    return false;
  }
  const int position = manager_->LoadIndex(headerPath, loadNodes);
  if (position < 0) {
    lastError_ = manager_->LastError();
    return false;
  }
  TGeoIndex* index = manager_->Index(position);
  AddIndex(index->IndexName(), index);
  return true;
}

void TGeoIndexOptions::AddIndex(const QString& name, TGeoIndex* index) {
  // A name already chosen keeps its first index, and this index is ignored.
  if (!Contains(name)) indices_.append({name, index});
}

void TGeoIndexOptions::RemoveName(const QString& name) {
  indices_.removeIf([&](const Entry& entry) { return entry.Name == name; });
}

// Only the entry names change; the index's own IndexName is left alone, unlike in the manager's
// RenameIndex.
void TGeoIndexOptions::RenameIndex(const QString& from, const QString& to) {
  for (Entry& entry : indices_)
    if (entry.Name == from) entry.Name = to;
}

bool TGeoIndexOptions::Contains(const QString& name) const {
  for (const Entry& entry : indices_)
    if (entry.Name == name) return true;
  return false;
}

QStringList TGeoIndexOptions::Names() const {
  QStringList names;
  for (const Entry& entry : indices_) names << entry.Name;
  return names;
}

QStringList TGeoIndexOptions::HeaderFiles() const {
  QStringList files;
  for (const Entry& entry : indices_)
    if (entry.Index) files << entry.Index->HeaderName;
  return files;
}

void TGeoIndexOptions::forget(TGeoIndex* index) {
  indices_.removeIf([index](const Entry& entry) { return entry.Index == index; });
}
