/*
 * Keeps the loaded indices in an owning vector; the positions it hands out are what Index and
 * DeleteIndex take. LoadIndex compares the resolved header path with each index's HeaderName,
 * ignoring case, and reuses a match, so a header is loaded once however often it is named.
 * Searches go by IndexName instead. DeleteIndex emits indexAboutToBeDeleted before erasing, so
 * listeners drop their pointers while the index still exists.
 */
#include "geocoding/geo_index_manager.h"

#include "common/paths.h"
#include "geocoding/geo_match.h"

TGeoIndexManager::TGeoIndexManager(QObject* parent) : QObject(parent) {}

TGeoIndexManager::~TGeoIndexManager() = default;

TGeoIndex* TGeoIndexManager::Index(int i) const { return i >= 0 && i < Count() ? indices_[size_t(i)].get() : nullptr; }

int TGeoIndexManager::LoadIndex(const QString& headerPath, bool loadNodes) {
  lastError_.clear();
  // Resolving first lets differently written paths to one header compare equal with the stored
  // HeaderName.
  const QString header = cv::resolvePath(headerPath);
  for (int i = 0; i < Count(); ++i)
    if (cv::samePathIgnoringCase(indices_[size_t(i)]->HeaderName, header)) return i;
  auto index = std::make_unique<TGeoIndex>();
  index->OnProgress = OnProgress;
  if (!index->LoadFromFile(header, loadNodes)) {
    lastError_ = index->Error();
    // The failed index is freed here and nothing is added, so existing positions stay valid.
    return -1;
  }
  return AddIndex(std::move(index));
}

int TGeoIndexManager::AddIndex(std::unique_ptr<TGeoIndex> index) {
  if (!index) return -1;
  index->OnProgress = OnProgress;
  indices_.push_back(std::move(index));
  return Count() - 1;
}

void TGeoIndexManager::DeleteIndex(int i) {
  TGeoIndex* index = Index(i);
  if (!index) return;
  emit indexAboutToBeDeleted(index);
  // Erasing shifts every later index down by one, so positions held elsewhere go stale.
  indices_.erase(indices_.begin() + i);
}

void TGeoIndexManager::RenameIndex(TGeoIndex* index, const QString& name) {
  if (!index) return;
  const QString from = index->IndexName();
  index->SetIndexName(name);
  emit indexRenamed(index, from, name);
}

TGeoIndex* TGeoIndexManager::FindByName(const QString& name) const {
  for (const auto& index : indices_)
    if (index->IndexName() == name) return index.get();
  return nullptr;
}

bool TGeoIndexManager::SearchIndex(const QString& name, const QString& text, TGeoMatchList& matches) const {
  TGeoIndex* index = FindByName(name);
  // An unknown name adds nothing, but the result still counts matches that earlier calls put in
  // the list.
  if (!index) return matches.Count() > 0;
  if (text.isEmpty() || text == QLatin1String("*")) {
    // The root alone stands for the whole index, placed first and shown under the index's name.
    matches.InsertFront(index->Root(), index, index->IndexName());
    return true;
  }
  return index->Search(text, matches);
}

bool TGeoIndexManager::SearchIndices(const QStringList& names, const QString& text, TGeoMatchList& matches) const {
  for (const QString& name : names) SearchIndex(name, text, matches);
  return matches.Count() > 0;
}
