#pragma once
// A table related to a map layer: for every feature, the row of the table whose key field equals
// the feature's value of the theme field adds the table's other fields to the feature's own. They
// are named "table.field" and are read like the layer's own fields (MapLayer::visitFeatures),
// so renderers draw and label by them. Where the table lives and how it is read is the
// implementer's business; the layer asks it only for the rows of a batch of keys.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "field_types.h"

namespace cv::mc {

class LayerRelate {
public:
  virtual ~LayerRelate() = default;

  // The name the related fields carry before their dot.
  virtual QString tableName() const = 0;
  // The layer's field holding the keys. A dotted name ("OWNER.PARCELS.PIN", as spatial database
  // themes name their fields) also matches a field named by its last part.
  virtual QString themeField() const = 0;
  // The table's key field and what it holds.
  virtual QString tableField() const = 0;
  virtual FieldType tableFieldType() const = 0;
  // The table's fields other than its key field, by their own names.
  virtual QList<FieldInfo> fields() const = 0;

  // One list of values (one per field) for each key, in the order of keys; an empty list where no
  // row has the key or the key is null. Called from any thread. False with *error set when the
  // table cannot be read.
  virtual bool rows(const QVariantList& keys, std::vector<QVariantList>& out, QString* error) const = 0;
};

// The position among names of the field a key names: the name itself or, for a dotted name
// ("OWNER.PARCELS.PIN"), its last part; -1 when neither is there. Case is ignored.
int keyFieldIndex(const QStringList& names, const QString& key);

}  // namespace cv::mc
