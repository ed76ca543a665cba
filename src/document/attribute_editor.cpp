/*
 * Sets one feature's attribute directly through its layer's record set. AttributeEditor returns
 * the installed editor, or a built-in direct one when none is installed.
 */
#include "document/attribute_editor.h"

#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/map_selection.h"

namespace {
// The editor is not owned here, and passing null to SetAttributeEditor returns to the direct
// editor.
TAttributeEditor* installed = nullptr;
}

bool TDirectAttributeEditor::SetAttribute(TLayer& layer, qint64 id, const QString& field, const QVariant& value,
                                          QString& error) {
  cv::mc::MapLayer* source = layer.MapLayer();
  if (!source) {
    error = QStringLiteral("The theme has no attribute table.");
    return false;
  }
  auto records = RecordsWithIds(*source, {id});
  if (!records || records->isEOF()) {
    error = records ? QStringLiteral("The feature no longer exists.") : source->lastError();
    return false;
  }
  // The steps short-circuit in this order. The error is read before cancelUpdate, so it is the
  // error of the step that failed.
  if (!records->edit() || !records->setValue(field, value) || !records->update()) {
    error = records->lastError();
    records->cancelUpdate();
    return false;
  }
  return true;
}

TAttributeEditor& AttributeEditor() {
  static TDirectAttributeEditor direct;
  return installed ? *installed : direct;
}

void SetAttributeEditor(TAttributeEditor* editor) { installed = editor; }
