// Kept apart from the edit log so that programs without the attribute table link the log alone.
#include "editing/edit_log_attribute_editor.h"

#include "component/record_set.h"
#include "document/layer.h"
#include "editing/edit_log.h"
#include "editing/feature_editor.h"
#include "document/attribute_editor.h"

namespace {

// Logs the attribute table's edits before writing them, and removes the entry when the write fails.
class TLoggingAttributeEditor : public TAttributeEditor {
public:
  bool SetAttribute(TLayer& layer, qint64 id, const QString& field, const QVariant& value, QString& error) override {
    TFeatureEditor editor(layer, TFeatureEditor::Mode::InPlace);
    if (!editor.Begin()) {
      error = editor.Error();
      return false;
    }
    auto records = editor.Records({id});
    if (!records || records->isEOF()) {
      error = records ? QStringLiteral("The feature no longer exists.") : editor.Error();
      return false;
    }
    const GEditFeature* entry = LogEdit(layer, editEdit, *records, EditLinkSetting(), editor.Revision());
    if (!records->edit() || !records->setValue(field, value) || !records->update()) {
      error = records->lastError();
      records->cancelUpdate();
      if (entry) RemoveLastEdit(layer);
      return false;
    }
    return true;
  }
};

}  // namespace

void InstallLoggingAttributeEditor() {
  static TLoggingAttributeEditor editor;
  SetAttributeEditor(&editor);
}
