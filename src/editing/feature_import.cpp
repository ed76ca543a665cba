/*
 * Copies every feature of a source data set into a theme as one TEditRun. The shape types must
 * match before anything is written. Each source record becomes one Add carrying the values of the
 * shared fields. The first Add that fails ends the loop, and Finish is then never called.
 */
#include "editing/feature_import.h"

#include "common/dialogs.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "editing/editing_command.h"

namespace {

// The fields of the theme that the source also has, with the same type.
QStringList sharedFields(const cv::mc::MapLayer& theme, const cv::mc::MapLayer& source) {
  QStringList names;
  const QList<cv::mc::FieldInfo> sourceFields = source.fields();
  for (const cv::mc::FieldInfo& field : theme.fields()) {
    const int at = source.fieldIndex(field.name);
    // A field of the same name but a different type is left out, so the theme's field stays unset
    // for the imported records.
    if (at >= 0 && sourceFields[at].type == field.type) names << field.name;
  }
  return names;
}

}  // namespace

TImportResult ImportIntoTheme(TLayer& theme, const cv::mc::MapLayer& source, bool showProgress) {
  std::unique_ptr<cv::mc::RecordSet> records = source.records();
  // A source without records or a theme without a map layer gives NotWritten before any run
  // begins.
  if (!records || !theme.MapLayer()) return TImportResult::NotWritten;
  if (source.shapeType() != theme.MapLayer()->shapeType()) return TImportResult::ShapeTypesDiffer;
  const QStringList fields = sharedFields(*theme.MapLayer(), source);
  const qint64 count = records->count();
  TEditRun run(theme, true);
  // A failed Begin leaves imported false, so the loop never runs and Finish is skipped.
  bool imported = run.Begin();
  {
    cv::BusyCursor busy;
    qint64 position = 0;
    for (records->moveFirst(); imported && !records->isEOF(); records->moveNext()) {
      TFieldValues values;
      for (const QString& name : fields) values.append({name, records->value(name)});
      // Add gives -1 on failure, having already cancelled the run.
      imported = run.Add(records->shape(), values) >= 0;
      ++position;
      // The count > 0 check avoids dividing by zero. For example, position 3 of 12 shows 25
      // percent.
      if (showProgress && count > 0)
        cv::dialogs().showProgress(QStringLiteral("Importing Cartoveris Theme..."), int(position * 100 / count));
    }
    // The window is closed even when the loop stopped early.
    if (showProgress) cv::dialogs().closeProgress();
  }
  // Because of the short-circuit, Finish runs only when every Add succeeded.
  return imported && run.Finish() ? TImportResult::Imported : TImportResult::NotWritten;
}
