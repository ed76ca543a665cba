#pragma once

#include <QString>
#include <QStringList>

// The folder substitutions learnt while a map loads: when a data set is found at a new place, the
// differing beginnings of the old and new paths are remembered, so later data sets that lived in the
// same moved folder are found there too.
class TRelocationMemory {
public:
  QStringList RelocatedFrom;
  QStringList RelocatedTo;

  void Clear();
  // The path with the first occurrence of remembered prefix i replaced (compared in upper case),
  // or an empty text when prefix i does not occur in it.
  QString Candidate(const QString& path, int i) const;
  int Count() const { return RelocatedFrom.size(); }
  // Removes the longest common ending of the two paths (without regard to case) and remembers the rest.
  void Learn(const QString& oldPath, const QString& newPath);
};

// The layer manager's side of the pre-pass: locating theme data sets that may have moved.
class TDataSetLocator {
public:
  virtual ~TDataSetLocator() = default;
  virtual void ClearRelocations() = 0;
  virtual bool LocateFile(QString& path, bool isCoverage, bool prompt) = 0;
  virtual bool LocateSDELayer(const QString& layerName, const QString& server, bool prompt, const QString& version,
                              const QString& password, const QString& user, const QString& database) = 0;
  virtual TRelocationMemory& Relocations() = 0;
};
