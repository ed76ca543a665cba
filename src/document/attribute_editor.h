#pragma once
// How the attribute table changes a feature's attribute. The table never writes to the data set
// itself: it asks the installed editor, so that the editing subsystem can log each change for
// undo by installing an editor of its own. Until one is installed, the direct editor writes the
// value through the layer's record set without a log.

#include <QString>
#include <QVariant>

class TLayer;

class TAttributeEditor {
public:
  virtual ~TAttributeEditor() = default;
  // Sets field of feature id of the theme to value; false with error set when it cannot.
  virtual bool SetAttribute(TLayer& layer, qint64 id, const QString& field, const QVariant& value,
                            QString& error) = 0;
};

// Writes the change straight into the data set.
class TDirectAttributeEditor : public TAttributeEditor {
public:
  bool SetAttribute(TLayer& layer, qint64 id, const QString& field, const QVariant& value, QString& error) override;
};

// The editor the tables use; the direct one unless another is installed (null restores it).
TAttributeEditor& AttributeEditor();
void SetAttributeEditor(TAttributeEditor* editor);
