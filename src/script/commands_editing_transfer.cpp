// Feature editing between two themes: import_selected copies features, transfer copies attribute
// values into the features they meet. The destination must allow editing; its changes are logged
// (linked, so one undo reverses a run) and written through TEditRun, which leaves the data set
// with all of a run's changes or none.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/coordinate_system.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "editing/editing_command.h"
#include "editing/operation_progress.h"
#include "script/command_catalogue.h"
#include "script/editing_script_support.h"
#include "script/script_interpreter.h"

#include <algorithm>
#include <memory>

namespace {

using cv::mc::Shape;

// The two themes of a command and its field lists.
struct TThemePair {
  TLayer* source = nullptr;
  TLayer* destination = nullptr;
  QStringList sourceFields, destinationFields;

  // Both are map themes and the destination allows editing.
  bool Usable() const {
    return source && destination && source->IsMapLayer() && source->MapLayer() && destination->IsMapLayer() &&
           destination->MapLayer() && destination->AllowEditing;
  }
  // The source's field values for the destination: position i of one list to position i of the
  // other.
  TFieldValues Values(const cv::mc::RecordSet& record) const {
    TFieldValues values;
    const qsizetype pairs = std::min(sourceFields.size(), destinationFields.size());
    for (qsizetype i = 0; i < pairs; ++i) values.append({destinationFields[i], record.value(sourceFields[i])});
    return values;
  }
};

TThemePair themePair(TScriptInterpreter& interpreter, const QString& arguments) {
  auto field = [&](int n) { return cv::field(arguments, n); };
  return {interpreter.LayerArg(field(1)), interpreter.LayerArg(field(2)), interpreter.ListArg(field(3)),
          interpreter.ListArg(field(4))};
}

// Source shapes in the destination's coordinates, converted when both themes have a system.
class TShapeConversion {
public:
  TShapeConversion(const TLayer& source, const TLayer& destination) {
    if (source.IsProjected() && destination.IsProjected())
      transform_ = std::make_unique<cv::mc::CoordinateTransform>(*source.CoordinateSystem, *destination.CoordinateSystem);
  }
  Shape operator()(const Shape& shape) const { return transform_ ? transform_->transform(shape) : shape; }

private:
  std::unique_ptr<cv::mc::CoordinateTransform> transform_;
};

// import_selected source,destination,source fields,destination fields,progress: each selected
// source feature (all without a selection) is added to the destination with the listed values.
void cmdImportSelected(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  const TThemePair themes = themePair(interpreter, arguments);
  const bool showProgress = interpreter.BooleanArg(cv::field(arguments, 5));
  if (!themes.Usable() || themes.source->MapLayer()->shapeType() != themes.destination->MapLayer()->shapeType()) {
    cv::dialogs().error(QStringLiteral(
        "Unable to import the features between the\rtwo themes. Please ensure that the destination\rtheme is in edit "
        "mode and that the feature\rtypes match."));
    return;
  }
  const std::vector<qint64> ids = SelectedOrAllIds(*themes.source);
  if (ids.empty()) return;
  const TShapeConversion convert(*themes.source, *themes.destination);
  TEditRun run(*themes.destination, ids.size() > 1);
  if (!run.Begin()) return;
  {
    TOperationProgress progress(QStringLiteral("Transfering Features..."), showProgress);
    auto records = themes.source->MapLayer()->recordsWithIds(ids);
    size_t done = 0;
    for (; records && !records->isEOF(); records->moveNext()) {
      if (!run.Step(progress, done++, ids.size())) return;
      if (run.Add(convert(records->shape()), themes.Values(*records)) < 0) return;
    }
  }
  if (run.Finish()) interpreter.Manager->Refresh(true);
}

// transfer source,destination,source fields,destination fields,relation,progress: the listed
// values of each selected source feature (all without a selection) are copied into the
// destination features in that relation to it (only the selected ones when the destination has a
// selection). Nothing happens unless both lists name as many fields.
void cmdTransfer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  const TThemePair themes = themePair(interpreter, arguments);
  if (themes.sourceFields.size() != themes.destinationFields.size() || themes.sourceFields.isEmpty()) return;
  const int relation = interpreter.IntegerArg(cv::field(arguments, 5));
  const bool showProgress = interpreter.BooleanArg(cv::field(arguments, 6));
  if (!themes.Usable()) {
    cv::dialogs().error(QStringLiteral(
        "Unable to transfer attributes between the\rtwo themes. Please ensure that the destination\rtheme is in edit "
        "mode and that the search\rcriteria have been specified correctly."));
    return;
  }
  const TLayer& destination = *themes.destination;
  const bool selectedOnly = destination.Selection.Count() > 0;
  const std::vector<qint64> ids = SelectedOrAllIds(*themes.source);
  const TShapeConversion convert(*themes.source, destination);
  std::vector<std::pair<qint64, TFieldValues>> changes;
  TOperationProgress progress(QStringLiteral("Transfering Attributes..."), showProgress);
  auto records = themes.source->MapLayer()->recordsWithIds(ids);
  size_t done = 0;
  for (; records && !records->isEOF(); records->moveNext()) {
    if (!progress.Step(done++, ids.size())) return;  // cancelled before anything was written
    auto found = destination.MapLayer()->searchShape(convert(records->shape()), relation);
    for (; found && !found->isEOF(); found->moveNext())
      if (!selectedOnly || destination.Selection.Contains(found->currentId()))
        changes.push_back({found->currentId(), themes.Values(*records)});
  }
  if (changes.empty()) return;
  TEditRun run(*themes.destination, changes.size() > 1);
  if (!run.Begin()) return;
  for (const auto& [id, values] : changes)
    if (!run.Change(id, nullptr, values)) return;
  if (run.Finish()) interpreter.Manager->Refresh(true);
}

}  // namespace

void RegisterTransferEditingCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("import_selected"), &cmdImportSelected);
  table.insert(QStringLiteral("transfer"), &cmdTransfer);
}
