#pragma once
// The geocode indices loaded in this program run, shared by every map window. Each index is loaded
// once, however many maps name its header file. Deleting an index first announces it, so that
// map windows drop their matches and choices pointing into it.

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

#include "geocoding/geo_index.h"

class TGeoMatchList;

class TGeoIndexManager : public QObject {
  Q_OBJECT
public:
  explicit TGeoIndexManager(QObject* parent = nullptr);
  ~TGeoIndexManager() override;

  int Count() const { return int(indices_.size()); }
  // None outside 0 .. Count() - 1.
  TGeoIndex* Index(int i) const;
  // Handed to every index created or added from now on.
  TGeoIndexOnProgress OnProgress;

  // The position of the index loaded from headerPath (compared without regard to case), loading
  // it first when needed; -1 (nothing added) when the header does not exist or its tree cannot be
  // loaded (LastError() says why then).
  int LoadIndex(const QString& headerPath, bool loadNodes);
  int AddIndex(std::unique_ptr<TGeoIndex> index);
  void DeleteIndex(int i);
  // Renames a loaded index (and its root); every map window choosing it follows the new name.
  void RenameIndex(TGeoIndex* index, const QString& name);
  QString LastError() const { return lastError_; }

  // The first index whose IndexName is name exactly (case counts), or none.
  TGeoIndex* FindByName(const QString& name) const;
  // Searches the index of that name: an empty text or "*" stands for the whole index. True when
  // the list is not empty afterwards.
  bool SearchIndex(const QString& name, const QString& text, TGeoMatchList& matches) const;
  // SearchIndex for each name, in order, into one list.
  bool SearchIndices(const QStringList& names, const QString& text, TGeoMatchList& matches) const;

signals:
  // Sent before the index is freed: nothing may keep a reference to it or to its nodes.
  void indexAboutToBeDeleted(TGeoIndex* index);
  void indexRenamed(TGeoIndex* index, const QString& from, const QString& to);

private:
  std::vector<std::unique_ptr<TGeoIndex>> indices_;
  QString lastError_;
};
