/*
 * Holds the editing commands' shared checks and messages, and TEditRun, which carries one
 * command's adds, changes and deletes through a TFeatureEditor and logs each in the theme's edit
 * log. Begin comes first, then Add, Change or Delete, then Finish. Any failure or stopped progress
 * calls Cancel, after which every further call returns at once. A run of several changes works
 * staged, so Cancel can roll it back and trim the log to its length at Begin; an in-place run
 * keeps what was already written.
 */
#include "editing/editing_command.h"
#include "editing/operation_progress.h"

#include <algorithm>

#include "common/dialogs.h"
#include "component/map_layer.h"
#include "component/open_data_set.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "editing/edit_log.h"

QString EditingNotEnabledMessage() {
  // The "\r" characters are the message's line breaks.
  return QStringLiteral(
      "Editing has not been enabled on this\rtheme. Editing can be enabled via the\rProperties... option in the "
      "Themes menu.");
}

QString WrongThemeKindMessage() {
  return QStringLiteral(
      "This theme is not of the correct type!\rOnly polygon and line based themes are\rsupported with this function.");
}

bool CheckEditingAllowed(const TLayer* layer) {
  // Any missing condition, including a null layer, shows the same editing-not-enabled message.
  if (layer && layer->IsMapLayer() && layer->AllowEditing && layer->MapLayer()) return true;
  cv::dialogs().error(EditingNotEnabledMessage());
  return false;
}

bool ShapeFitsTheme(const TLayer& layer, const cv::mc::Shape& shape, QString& error) {
  const cv::mc::ShapeType theme = layer.MapLayer() ? layer.MapLayer()->shapeType() : cv::mc::shapeNone;
  const cv::mc::ShapeType given = shape.type();
  bool fits = false;
  // A multipoint theme also takes single points and a polygon theme takes rectangles and ellipses;
  // a theme of any other kind takes nothing.
  switch (theme) {
    case cv::mc::shapePoint: fits = given == cv::mc::shapePoint; break;
    case cv::mc::shapeMultiPoint: fits = given == cv::mc::shapePoint || given == cv::mc::shapeMultiPoint; break;
    case cv::mc::shapeLine: fits = given == cv::mc::shapeLine; break;
    case cv::mc::shapePolygon: fits = given == cv::mc::shapePolygon || given == cv::mc::shapeRectangle || given == cv::mc::shapeEllipse; break;
    default: break;
  }
  // A null shape is reported as empty even when its kind would fit; error is only written when the
  // result is false.
  if (shape.isNull())
    error = QStringLiteral("The shape is empty; nothing was stored in %1.").arg(layer.Name());
  else if (!fits)
    error = QStringLiteral("The shape (kind %1) does not suit the theme %2 (kind %3); nothing was stored.")
                .arg(int(given))
                .arg(layer.Name())
                .arg(int(theme));
  return fits && !shape.isNull();
}

TEditRun::TEditRun(TLayer& layer, bool several)
    : layer_(layer), editor_(layer, several ? TFeatureEditor::Mode::Staged : TFeatureEditor::Mode::InPlace) {}

bool TEditRun::Begin() {
  // Taken before the editor begins, so Cancel and ShowChanges know which log entries belong to
  // this run.
  logCountAtBegin_ = layer_.UndoList.Count();
  if (editor_.Begin()) return true;
  failed_ = true;
  cv::mc::OpenDataSet::noteFailedChange();
  cv::dialogs().error(editor_.Error());
  return false;
}

// Only the run's first change takes the process-wide setting; each later one is linked to the one
// before, so one undo reverses the whole run.
bool TEditRun::NextLinked() { return changes_ > 0 ? true : EditLinkSetting(); }

bool TEditRun::Fail(const QString& error) {
  Cancel();
  cv::dialogs().error(error);
  return false;
}

bool TEditRun::Step(TOperationProgress& progress, std::size_t done, std::size_t total) {
  // A false step means the user stopped the operation.
  if (progress.Step(done, total)) return true;
  Cancel();
  return false;
}

void TEditRun::Cancel() {
  // Runs only once: after a failed Begin or an earlier Cancel nothing more is rolled back or
  // shown.
  if (failed_) return;
  failed_ = true;
  cv::mc::OpenDataSet::noteFailedChange();
  if (editor_.IsStaged()) {
    // Nothing of the run reaches the data set, so nothing of it stays in the log.
    editor_.Rollback();
    while (layer_.UndoList.Count() > logCountAtBegin_) layer_.UndoList.RemoveLast();
  } else {
    ShowChanges();  // what was written before the stop stays
  }
}

void TEditRun::ShowChanges() {
  // Without the attribute window open there is nothing to show.
  if (!layer_.RecordSetWindow) return;
  std::vector<GEditFeature> edits;
  for (int i = logCountAtBegin_; i < layer_.UndoList.Count(); ++i) edits.push_back(layer_.UndoList.At(i));
  if (edits.empty())
    layer_.RefreshRecordSetWindow();
  else
    layer_.ShowEditedFeatures(edits);
}

bool TEditRun::StoreValues(cv::mc::RecordSet& records, const TFieldValues& values, QString& error) {
  for (const auto& [name, value] : values) {
    // Fields the data set lacks are skipped; the first value it refuses stops the loop with its
    // error.
    if (!records.hasField(name)) continue;
    if (!records.setValue(name, value)) {
      error = records.lastError();
      return false;
    }
  }
  return true;
}

qint64 TEditRun::Add(const cv::mc::Shape& shape, const TFieldValues& values) {
  // After a failure every call returns at once without touching the data set.
  if (failed_) return -1;
  auto records = editor_.Records();
  if (!records || !records->addNew()) {
    Fail(records ? records->lastError() : editor_.Error());
    return -1;
  }
  records->setShape(shape);
  QString error;
  // The error from StoreValues comes first; otherwise the one update left.
  if (!StoreValues(*records, values, error) || !records->update()) {
    if (error.isEmpty()) error = records->lastError();
    records->cancelUpdate();
    Fail(error);
    return -1;
  }
  // Logged once written, so that the entry holds the shape and values as the data set keeps them.
  LogEdit(layer_, editAdd, *records, NextLinked(), editor_.Revision());
  ++changes_;
  return records->currentId();
}

bool TEditRun::Change(qint64 id, const cv::mc::Shape* shape, const TFieldValues& values) {
  if (failed_) return false;
  auto records = editor_.Records({id});
  if (!records || records->isEOF()) return Fail(records ? QStringLiteral("The feature no longer exists.") : editor_.Error());
  // Logged before the write so the entry keeps the record as it was; entry is null when the theme
  // logs nothing, and is removed again if the write fails.
  GEditFeature* entry = LogEdit(layer_, editEdit, *records, NextLinked(), editor_.Revision());
  if (!records->edit()) {
    if (entry) RemoveLastEdit(layer_);
    return Fail(records->lastError());
  }
  if (shape) records->setShape(*shape);
  QString error;
  if (!StoreValues(*records, values, error) || !records->update()) {
    if (error.isEmpty()) error = records->lastError();
    records->cancelUpdate();
    if (entry) RemoveLastEdit(layer_);
    return Fail(error);
  }
  // LogEdit put the old shape into both ShapeBefore and ShapeAfter, so ShapeAfter is taken again
  // as the data set now keeps it.
  if (entry) entry->ShapeAfter = records->shape();
  ++changes_;
  return true;
}

bool TEditRun::Delete(qint64 id) {
  if (failed_) return false;
  auto records = editor_.Records({id});
  if (!records || records->isEOF()) return Fail(records ? QStringLiteral("The feature no longer exists.") : editor_.Error());
  // Logged before the delete, while the record can still be read.
  GEditFeature* entry = LogEdit(layer_, editDelete, *records, NextLinked(), editor_.Revision());
  if (!records->deleteRecord()) {
    if (entry) RemoveLastEdit(layer_);
    return Fail(records->lastError());
  }
  editor_.NoteDeleted(id);
  ++changes_;
  return true;
}

bool TEditRun::Finish() {
  if (failed_) return false;
  // A failed commit goes through Fail and so Cancel: a staged run is rolled back and its log
  // entries removed.
  if (!editor_.Commit()) return Fail(editor_.Error());
  ShowChanges();
  return true;
}
