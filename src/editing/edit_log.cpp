#include "editing/edit_log.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/text_encodings.h"
#include "editing/feature_editor.h"

namespace {

bool linkSetting = false;

const QString kShapeField = QStringLiteral("Shape");

bool near(const cv::mc::Point& a, const cv::mc::Point& b, double tolerance) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// Whether candidate is the feature that was logged as shape, allowing for the rounding a write
// and a read back may add: points and lines vertex by vertex, areas by their centroid.
bool sameFeature(const cv::mc::Shape& candidate, const cv::mc::Shape& shape, double tolerance) {
  if (candidate.isNull() || shape.isNull() || candidate.type() != shape.type()) return false;
  switch (shape.type()) {
    case cv::mc::shapePoint:
      return near({candidate.x(), candidate.y()}, {shape.x(), shape.y()}, tolerance);
    case cv::mc::shapeLine:
    case cv::mc::shapeMultiPoint: {
      if (candidate.parts().size() != shape.parts().size()) return false;
      for (std::size_t p = 0; p < shape.parts().size(); ++p) {
        const auto& a = candidate.parts()[p];
        const auto& b = shape.parts()[p];
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
          if (!near(a[i], b[i], tolerance)) return false;
      }
      return true;
    }
    default:
      return near(candidate.centroid(), shape.centroid(), tolerance) &&
             std::abs(candidate.area() - shape.area()) <= std::max(tolerance, 1e-9 * std::abs(shape.area()));
  }
}

// Takes a logged value back into the record; null values stay unset, as logged.
void restoreValues(cv::mc::RecordSet& records, const GEditFeature& entry) {
  for (int i = 0; i < entry.FieldNames.size() && i < entry.FieldValues.size(); ++i)
    if (!entry.FieldValues[i].isNull() && !entry.FieldNames[i].isEmpty())
      records.setValue(entry.FieldNames[i], entry.FieldValues[i]);
}

// The record an entry changed, as the data set numbers its records now: its id followed through
// every change since it was logged, confirmed by its shape; an entry of unknown id is found by its
// shape. -1 when the record is gone or was changed outside the log.
qint64 recordOf(TFeatureEditor& editor, const GEditFeature& entry, const cv::mc::Shape& shape, double tolerance) {
  if (entry.FeatureId < 0) return FindRecordOfShape(*editor.Target(), shape, tolerance);
  const qint64 id = editor.Follow(entry.FeatureId, entry.IdRevision);
  if (id < 0) return -1;
  auto records = editor.Records({id});
  return records && !records->isEOF() && sameFeature(records->shape(), shape, tolerance) ? id : -1;
}

// How the reversal of one entry went.
enum class Undone { Written, Skipped, Failed };

// Reverses one entry. The entry becomes the change written, its id that of the editor's revision.
// Failed (error set) when the data set refused the write.
Undone undoEntry(TFeatureEditor& editor, GEditFeature& entry, double tolerance, QString& error) {
  const GEditFeature logged = entry;
  entry.IdRevision = editor.Revision();
  auto failed = [&error](const cv::mc::RecordSet* records, const QString& fallback) {
    error = records && !records->lastError().isEmpty() ? records->lastError() : fallback;
    return Undone::Failed;
  };
  switch (entry.Action) {
    case editAdd: {
      const qint64 id = recordOf(editor, logged, logged.ShapeAfter, tolerance);
      entry.Action = editDelete;
      entry.ShapeBefore = entry.ShapeAfter;
      entry.FeatureId = id;
      if (id < 0) return Undone::Skipped;
      auto records = editor.Records({id});
      if (!records || !records->updatable()) return Undone::Skipped;
      if (!records->deleteRecord()) return failed(records.get(), editor.Error());
      editor.NoteDeleted(id);
      return Undone::Written;
    }
    case editDelete: {
      auto records = editor.Records();
      entry.Action = editAdd;
      entry.ShapeAfter = entry.ShapeBefore;
      entry.FeatureId = -1;
      if (!records || !records->addNew()) return failed(records.get(), editor.Error());
      records->setShape(entry.ShapeBefore);
      restoreValues(*records, entry);
      if (!records->update()) {
        records->cancelUpdate();
        return failed(records.get(), editor.Error());
      }
      entry.FeatureId = records->currentId();
      // Whoever still knows the deleted record by its old id finds it under the new one.
      if (logged.FeatureId >= 0) editor.NoteRestored(logged.FeatureId, logged.IdRevision, entry.FeatureId);
      return Undone::Written;
    }
    case editEdit: {
      const qint64 id = recordOf(editor, logged, logged.ShapeAfter, tolerance);
      entry.FeatureId = id;
      if (id < 0) return Undone::Skipped;
      std::swap(entry.ShapeBefore, entry.ShapeAfter);
      auto records = editor.Records({id});
      if (!records || !records->edit()) return failed(records.get(), editor.Error());
      records->setShape(entry.ShapeAfter);  // the shape before the change, after the exchange
      restoreValues(*records, entry);
      if (records->update()) return Undone::Written;
      records->cancelUpdate();
      return failed(records.get(), editor.Error());
    }
    case editNone:
      break;
  }
  return Undone::Skipped;
}

QString actionText(TEditAction action) {
  switch (action) {
    case editAdd: return QStringLiteral("add");
    case editDelete: return QStringLiteral("delete");
    case editEdit: return QStringLiteral("edit");
    case editNone: break;
  }
  return QStringLiteral("none");
}

}  // namespace

bool EditLinkSetting() { return linkSetting; }
void SetEditLinkSetting(bool linked) { linkSetting = linked; }

bool LogsEdits(const TLayer& layer) { return layer.AllowUndo() || layer.RecordSetWindow; }

GEditFeature* LogEdit(TLayer& layer, TEditAction action, const cv::mc::RecordSet& records, bool linked,
                      quint64 idRevision) {
  if (!LogsEdits(layer)) return nullptr;
  GEditFeature entry;
  entry.Action = action;
  entry.Linked = linked;
  entry.FeatureId = records.currentId();
  entry.IdRevision = idRevision;
  const cv::mc::Shape shape = records.shape();
  if (action == editAdd || action == editEdit) entry.ShapeAfter = shape;
  if (action == editDelete || action == editEdit) entry.ShapeBefore = shape;
  for (const cv::mc::FieldInfo& field : records.fields()) {
    if (field.name.compare(kShapeField, Qt::CaseInsensitive) == 0) continue;
    entry.FieldNames.append(field.name);
    entry.FieldValues.append(records.value(field.name));
  }
  entry.FieldCount = int(entry.FieldNames.size());
  return &layer.UndoList.Append(std::move(entry));
}

void RemoveLastEdit(TLayer& layer) { layer.UndoList.RemoveLast(); }

int LastEditGroupStart(const GEditFeatureList& log) {
  int i = log.Count() - 1;
  while (i > 0 && log.At(i).Linked) --i;
  return i;
}

bool UndoLastEditGroup(TLayer& layer, QString* error) {
  GEditFeatureList& log = layer.UndoList;
  if (log.IsEmpty()) return false;
  const int start = LastEditGroupStart(log);
  // Writing several records goes through a copy of the data set, put in place at the end; so
  // does undoing an add, whose delete makes a shapefile rewrite its files to pack them.
  const bool staged = log.Count() - start > 1 || log.At(start).Action == editAdd;
  TFeatureEditor editor(layer, staged ? TFeatureEditor::Mode::Staged : TFeatureEditor::Mode::InPlace);
  if (!editor.Begin()) {
    if (error) *error = editor.Error();
    return false;
  }
  const double tolerance = layer.EditingProperties.FeatureIdentityTolerance;
  std::vector<GEditFeature> undone;    // newest first, kept until the copy is in place
  std::vector<GEditFeature> reversed;  // the changes written, in the order they were written
  bool reached = false;
  QString failure;
  for (;;) {
    GEditFeature entry = log.At(log.Count() - 1);
    log.RemoveLast();
    const GEditFeature logged = entry;
    undone.push_back(logged);
    const Undone result = undoEntry(editor, entry, tolerance, failure);
    if (result == Undone::Failed) break;
    if (result == Undone::Written) {
      reached = true;
      reversed.push_back(entry);
    }
    if (!logged.Linked || log.IsEmpty()) break;
  }
  if (!failure.isEmpty()) editor.Rollback();
  if (!failure.isEmpty() || !editor.Commit()) {
    // The data set is as it was: so is the log.
    for (auto it = undone.rbegin(); it != undone.rend(); ++it) log.Append(*it);
    if (error) *error = failure.isEmpty() ? editor.Error() : failure;
    return false;
  }
  if (reversed.empty())
    layer.RefreshRecordSetWindow();
  else
    layer.ShowEditedFeatures(reversed);
  return reached;
}

QStringList LastEditGroupLines(const TLayer& layer) {
  const GEditFeatureList& log = layer.UndoList;
  QStringList lines;
  if (log.IsEmpty()) return lines;
  const int start = LastEditGroupStart(log);
  lines << QString::number(log.Count() - start);
  for (int i = start; i < log.Count(); ++i) {
    const GEditFeature& entry = log.At(i);
    lines << actionText(entry.Action) << ShapeToText(entry.ShapeBefore) << ShapeToText(entry.ShapeAfter)
          << (entry.Linked ? QStringLiteral("true") : QStringLiteral("false")) << QString::number(entry.FieldCount);
    for (int f = 0; f < entry.FieldNames.size(); ++f)
      if (!entry.FieldNames[f].isEmpty())
        lines << entry.FieldNames[f] + u'=' + (f < entry.FieldValues.size() ? entry.FieldValues[f].toString() : QString());
  }
  return lines;
}

qint64 FindRecordOfShape(const cv::mc::MapLayer& layer, const cv::mc::Shape& shape, double tolerance) {
  if (shape.isNull()) return -1;
  if (auto found = layer.searchShape(shape, cv::mc::relationIdentical); found && !found->isEOF())
    return found->currentId();
  // Rounding on the way to the file and back: the features near the shape's box, compared by kind.
  cv::mc::Rect box = shape.extent();
  const double margin = std::max(tolerance, 1e-9);
  box = {box.left - margin, box.top + margin, box.right + margin, box.bottom - margin};
  auto nearby = layer.searchShape(cv::mc::Shape::rectangle(box), cv::mc::relationExtentOverlap);
  for (; nearby && !nearby->isEOF(); nearby->moveNext())
    if (sameFeature(nearby->shape(), shape, tolerance)) return nearby->currentId();
  return -1;
}
