#pragma once
// The attribute indices of a theme (its AttributeIndices): at most one per field, in the order
// they were added. Adding opens the header only.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "document/field_index.h"

class GFieldIndexManager {
public:
  // False when the file is missing or is no readable index (error set), or when an index of the
  // same field (compared without case) is already there; the list is then unchanged.
  bool Add(const QString& fileName, QString* error = nullptr);
  bool HasField(const QString& fieldName) const { return Find(fieldName) != nullptr; }
  GFieldIndex* Find(const QString& fieldName) const;
  // Appends every index's field name in upper case.
  void FieldNames(QStringList& list) const;
  QStringList FileNames() const;
  int Count() const { return int(indices_.size()); }
  GFieldIndex* Item(int index) const;
  // Closes and drops an index (its file stays); false when index is out of range.
  bool Remove(int index);
  void Clear() { indices_.clear(); }

private:
  std::vector<std::unique_ptr<GFieldIndex>> indices_;
};

class TLayer;

// Adds the index file to a feature theme. False when the file is missing (error empty: the caller
// stays silent), is no readable index, indexes a field the theme does not have, or duplicates an
// index of the theme (error says which).
bool AddLayerAttributeIndex(TLayer& layer, const QString& fileName, QString& error);
