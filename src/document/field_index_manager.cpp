/*
 * Holds a theme's attribute indices as owned GFieldIndex objects, at most one per field. It also
 * adds an index file to a feature theme, but only after checking that the file opens and names a
 * field the theme has.
 */
#include "document/field_index_manager.h"

#include <QFileInfo>

#include "component/map_layer.h"
#include "document/layer.h"

bool GFieldIndexManager::Add(const QString& fileName, QString* error) {
  auto index = std::make_unique<GFieldIndex>();
  QString reason;
  if (!index->Open(fileName, reason)) {
    if (error) *error = reason;
    return false;
  }
  // The field name is known only once the file has been opened, so the duplicate check has to come
  // after Open; a rejected index is freed when the function returns.
  if (HasField(index->FieldName)) {
    if (error) *error = QStringLiteral("The theme already has an index of the field ") + index->FieldName + u'.';
    return false;
  }
  indices_.push_back(std::move(index));
  return true;
}

GFieldIndex* GFieldIndexManager::Find(const QString& fieldName) const {
  for (const auto& index : indices_)
    if (index->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return index.get();
  return nullptr;
}

void GFieldIndexManager::FieldNames(QStringList& list) const {
  // The names are upper-cased here, while Find compares them without case, so the list suits
  // display and case-free matching.
  for (const auto& index : indices_) list.append(index->FieldName.toUpper());
}

QStringList GFieldIndexManager::FileNames() const {
  QStringList files;
  for (const auto& index : indices_) files.append(index->FileName);
  return files;
}

GFieldIndex* GFieldIndexManager::Item(int index) const {
  return index >= 0 && index < Count() ? indices_[std::size_t(index)].get() : nullptr;
}

bool GFieldIndexManager::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  indices_.erase(indices_.begin() + index);
  return true;
}

bool AddLayerAttributeIndex(TLayer& layer, const QString& fileName, QString& error) {
  error.clear();
  if (!QFileInfo(fileName).isFile()) return false;
  const cv::mc::MapLayer* source = layer.MapLayer();
  if (!source) {
    error = QStringLiteral("Only feature themes take attribute indices.");
    return false;
  }
  // This probe opens the file only to learn its field and is dropped at the end; Add opens the
  // file again to keep it.
  GFieldIndex probe;
  if (!probe.Open(fileName, error)) return false;
  if (source->fieldIndex(probe.FieldName) < 0) {
    error = QStringLiteral("The index is of the field ") + probe.FieldName + QStringLiteral(", which the theme ") +
            layer.Name() + QStringLiteral(" does not have.");
    return false;
  }
  return layer.AttributeIndices.Add(fileName, &error);
}
