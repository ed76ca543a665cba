#pragma once
// The geocode indices one map window searches: names of indices loaded in the shared manager,
// each with its index. An index the manager deletes leaves the list at once.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>


#include "geocoding/geo_index_manager.h"

class TGeoIndexOptions : public QObject {
  Q_OBJECT
public:
  struct Entry {
    QString Name;
    TGeoIndex* Index = nullptr;
  };

  explicit TGeoIndexOptions(QObject* parent = nullptr);

  TGeoIndexManager* Manager() const { return manager_; }
  void SetManager(TGeoIndexManager* manager);
  const QList<Entry>& Indices() const { return indices_; }
  void SetIndices(const QList<Entry>& indices) { indices_ = indices; }
  int Scale = 1000;

  // Loads the header file through the manager (once per program run) and adds its index under its
  // name unless that name is chosen already. False, with LastError() set when the header exists
  // but its tree could not be loaded, when there is no manager or the file does not exist.
  bool AddIndexFile(const QString& headerPath, bool loadNodes);
  // Chooses or drops an index by name (the check list of the map window).
  void AddIndex(const QString& name, TGeoIndex* index);
  void RemoveName(const QString& name);
  // Renames a chosen entry (the manager dialog's Update).
  void RenameIndex(const QString& from, const QString& to);
  bool Contains(const QString& name) const;
  QStringList Names() const;
  // The header files of the chosen indices, in order: what the map file records.
  QStringList HeaderFiles() const;
  QString LastError() const { return lastError_; }

private:
  void forget(TGeoIndex* index);

  QPointer<TGeoIndexManager> manager_;
  QList<Entry> indices_;
  QString lastError_;
};
