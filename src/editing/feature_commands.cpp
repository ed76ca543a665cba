/*
 * Carries out the feature commands that the script and the attribute window share. Deleting and
 * calculating each open a TEditRun and call Begin. For each id they take one Step of the progress
 * window and then write that record; Finish comes after the progress window's scope has ended.
 * Finish is false when a Step was cancelled or a write failed. Undo bypasses TEditRun: it calls
 * UndoLastEditGroup, clears the selection and refreshes the map.
 */
#include "editing/feature_commands.h"

#include <algorithm>
#include <cmath>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/open_data_set.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/relate_table.h"
#include "editing/edit_log.h"
#include "editing/editing_command.h"
#include "editing/feature_editor.h"
#include "editing/operation_progress.h"

QString DeleteFeatureQuestion(const TLayer& layer, qint64 id) {
  QString text = QStringLiteral("Are you sure that you want to\rdelete the selected feature?\r");
  if (!layer.IDField.isEmpty()) {
    // The lookup may give no record set, or one at its end; either way the question names the
    // field with an empty value.
    auto records = layer.MapLayer()->recordsWithIds({id});
    const QString value =
        records && !records->isEOF() ? FeatureFieldText(*records, layer.RelateList, layer.IDField).value_or(QString()) : QString();
    text += u'\r' + layer.IDField + u'=' + value + u'\r' + u'\r';
  }
  return text + QStringLiteral("This change will be permanent!");
}

QString DeleteSelectedQuestion() {
  return QStringLiteral(
      "Are you sure that you want\rto delete all of the selected\rrecords from the current theme?\rThis information "
      "will be lost!");
}

bool DeleteFeatures(TLayer& layer, std::vector<qint64> ids, bool showProgress) {
  if (ids.empty()) return false;
  std::sort(ids.begin(), ids.end(), std::greater<>());
  // Staged even for one record: a shapefile rewrites its files to pack them after a delete.
  TEditRun run(layer, true);
  if (!run.Begin()) return false;
  {
    // The progress window lives only in this block, so it is destroyed before Finish runs.
    TOperationProgress progress(QStringLiteral("Deleting Records..."), showProgress);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Step comes before each Delete, so pressing Cancel stops the loop before the next record is
      // touched, and Finish then reports false.
      if (!run.Step(progress, i, ids.size())) break;
      if (!run.Delete(ids[i])) break;
    }
  }
  return run.Finish();
}

QString CalculatedAttributeText(const QString& expression, const cv::mc::RecordSet& record, const cv::mc::Shape& mapShape) {
  QString text = expression;
  if (text.contains(u'[') && text.contains(u']')) {
    for (const cv::mc::FieldInfo& info : record.fields())
      if (info.name.compare(QLatin1String("Shape"), Qt::CaseInsensitive) != 0)
        text.replace(u'[' + info.name.toUpper() + u']', record.text(info.name));
    text.replace(QLatin1String("[FEATUREID]"), record.text(QStringLiteral("FEATUREID")));
  }
  // With no bracket left there can be no shape token, so the measures are not computed.
  if (!text.contains(u'[')) return text;
  static const char* const tokens[] = {"[SHAPE.AREA]", "[SHAPE.PERIMETER]", "[SHAPE.X]", "[SHAPE.Y]", "[SHAPE.LENGTH]"};
  for (const char* token : tokens) {
    const QString name = QLatin1String(token);
    if (!text.contains(name)) continue;
    double measure = 0;
    // Area, perimeter and length are stored as absolute values, so a shape that reports a negative
    // measure still gives a positive number.
    if (name == QLatin1String("[SHAPE.AREA]")) measure = std::abs(mapShape.area());
    else if (name == QLatin1String("[SHAPE.PERIMETER]")) measure = std::abs(mapShape.perimeter());
    else if (name == QLatin1String("[SHAPE.X]")) measure = mapShape.x();
    else if (name == QLatin1String("[SHAPE.Y]")) measure = mapShape.y();
    else measure = std::abs(mapShape.length());
    // Returning here means only the first token of the list still present is replaced. For
    // example, "[SHAPE.X];[SHAPE.Y]" fills in X and leaves "[SHAPE.Y]" as text.
    return text.replace(name, cv::formatFloat(QStringLiteral("0.000#####"), measure));
  }
  return text;
}

bool CalculateAttribute(TLayer& layer, const cv::mc::CoordinateSystem* mapSystem, const std::vector<qint64>& ids,
                        const QString& field, const QString& expression) {
  if (ids.empty()) return false;
  if (layer.MapLayer()->fieldIndex(field) < 0) {
    cv::dialogs().error(QStringLiteral("The theme %1 has no field %2.").arg(layer.Name(), field));
    return false;
  }
  // A single id makes the run in-place instead of staged.
  TEditRun run(layer, ids.size() > 1);
  if (!run.Begin()) return false;
  {
    TOperationProgress progress(QStringLiteral("Calculating Records..."), true);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (!run.Step(progress, i, ids.size())) break;
      const qint64 id = ids[i];
      auto record = run.Records({id});
      // A record that cannot be found is skipped rather than failing the run.
      if (!record || record->isEOF()) continue;
      // The shape is converted to map coordinates of mapSystem, so the measures come out in map
      // units.
      const cv::mc::Shape mapShape = layer.LayerToMap(record->shape(), mapSystem);
      const QString value = CalculatedAttributeText(expression, *record, mapShape);
      // The read record set is released before Change writes to the same record.
      record.reset();
      if (!run.Change(id, nullptr, {{field, value}})) break;
    }
  }
  return run.Finish();
}

QString UndoFailedMessage() {
  return QStringLiteral(
      "There was an error trying to `undo` the previous\roperation. You should not proceed with any more\rediting as "
      "the Theme may have become unstable.\rPlease shutdown Cartoveris and restart the editing\rfrom scratch.");
}

bool UndoLastEdits(TLayer& layer, TLayerManager& manager, bool report) {
  bool undone;
  QString error;
  {
    cv::BusyCursor busy;
    undone = UndoLastEditGroup(layer, &error);
  }
  // The selection is cleared only when it holds something.
  if (layer.Selection.Count() > 0) layer.ClearSelection();
  manager.Refresh(true);
  // A data set error takes precedence and marks the change as failed; the report message is shown
  // only when there is no error and nothing was undone.
  if (!error.isEmpty()) {
    cv::mc::OpenDataSet::noteFailedChange();
    cv::dialogs().error(error);
  }
  else if (report && !undone)
    cv::dialogs().error(UndoFailedMessage());
  return undone;
}
