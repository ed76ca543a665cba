// The map window's attribute index commands: build (and add) an index of a field of the current
// feature theme, and remove one of its indices.
#include "common/dialogs.h"
#include "component/map_layer.h"
#include "document/field_index_manager.h"
#include "document/layer.h"
#include "mapwindow/map_window.h"

// Returns without any dialog when there is no current feature theme or it has no map layer. The
// index file is asked for before the field. Either dialog being cancelled or giving an empty
// answer ends the command with nothing built.
void TfrmMap::BuildAttributeIndex() {
  TLayer* layer = CurrentFeatureTheme();
  if (!layer || !layer->MapLayer()) return;
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Index File..");
  options.filter = QStringLiteral("Index Files (*.idx)|*.idx|All Files (*.*)|*.*");
  options.defaultExt = QStringLiteral("idx");
  options.overwritePrompt = true;
  QString file;
  if (!cv::dialogs().saveFile(options, file) || file.isEmpty()) return;
  // Integer, real, date and text fields that have no index yet.
  QStringList fields;
  // Only fields of the four listed types are offered, and only those that the theme's
  // AttributeIndices does not already hold. A field that is already indexed cannot be built twice
  // from here.
  for (const cv::mc::FieldInfo& field : layer->MapLayer()->fields()) {
    const bool indexable = field.type == cv::mc::fieldInteger || field.type == cv::mc::fieldDouble ||
                           field.type == cv::mc::fieldDate || field.type == cv::mc::fieldString;
    if (indexable && !layer->AttributeIndices.HasField(field.name)) fields << field.name;
  }
  QString field;
  if (!cv::dialogs().chooseItem(QStringLiteral("Create Attribute Index"), fields, field) || field.isEmpty()) return;
  QString error;
  {
    cv::BusyCursor busy;
    if (!BuildFieldIndex(file, *layer->MapLayer(), field, true, 0, error)) {
      cv::dialogs().error(QStringLiteral("Unable to build the attribute index\r") + file + u'\r' + error);
      return;
    }
  }
  if (!cv::dialogs().confirm(QStringLiteral("Would you like to add the new\rindex to the current theme?"))) return;
  // Declining the confirm leaves the built file on disk but not in the theme. A failure that
  // leaves error empty is not reported.
  if (!AddLayerAttributeIndex(*layer, file, error) && !error.isEmpty())
    cv::dialogs().error(QStringLiteral("Unable to add the attribute index\r") + file + u'\r' + error);
  UpdateCommandStates();
}

void TfrmMap::RemoveAttributeIndex() {
  TLayer* layer = CurrentFeatureTheme();
  // A theme with no attribute indices offers nothing.
  if (!layer || layer->AttributeIndices.Count() == 0) return;
  QStringList fields;
  layer->AttributeIndices.FieldNames(fields);
  QString chosen;
  if (!cv::dialogs().chooseItem(QStringLiteral("Remove Attribute Index"), fields, chosen)) return;
  // The chosen name's position in the list FieldNames filled is used as the index to remove, so
  // that list must follow the order Remove counts in. With duplicate names, indexOf picks the
  // first one.
  const int index = fields.indexOf(chosen);
  if (index >= 0) layer->AttributeIndices.Remove(index);
  UpdateCommandStates();
}
