#pragma once
// A cursor over features (or table rows) with field access and editing.

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "field_types.h"
#include "geometry_types.h"

class OGRFeature;

namespace cv::mc {

struct OgrSource;

class RecordSet {
public:
  // The records with the given ids, in that order. fieldFilter (empty: all) limits the fields it carries.
  RecordSet(std::shared_ptr<OgrSource> source, std::vector<qint64> ids, QStringList fieldFilter = {});
  ~RecordSet();

  void moveFirst();
  void moveNext();
  // Moves to record position (0 is the first); past the last it is at the end.
  void moveTo(qint64 position);
  bool isEOF() const;
  // Number of records; never unknown here since the ids are gathered when the set is made.
  qint64 count() const { return qint64(ids_.size()); }
  qint64 currentId() const;
  const std::vector<qint64>& ids() const { return ids_; }

  // Attribute fields followed by "Shape" for layers with geometry.
  QList<FieldInfo> fields() const;
  bool hasField(const QString& name) const;
  // Value of a field of the current record; "Shape" gives a Shape. Invalid when absent or at the end.
  QVariant value(const QString& field) const;
  QString text(const QString& field) const;
  FieldType fieldType(const QString& field) const;
  Shape shape() const;

  // Editing: edit() or addNew(), setValue()/setShape(), then update() or cancelUpdate().
  bool updatable() const;
  bool edit();
  bool addNew();
  bool setValue(const QString& field, const QVariant& value);
  bool setShape(const Shape& shape);
  bool update();
  void cancelUpdate();
  bool deleteRecord();
  bool isEditing() const { return mode_ != Mode::None; }
  QString lastError() const { return error_; }

private:
  enum class Mode { None, Editing, Adding };
  bool deleteThroughCopy();
  void load() const;
  int ogrFieldIndex(const QString& name) const;
  bool isShapeField(const QString& name) const;

  std::shared_ptr<OgrSource> source_;
  std::vector<qint64> ids_;
  QStringList fieldFilter_;
  std::size_t position_ = 0;
  mutable std::unique_ptr<OGRFeature> current_;
  mutable bool loaded_ = false;
  std::unique_ptr<OGRFeature> pending_;
  Mode mode_ = Mode::None;
  QString error_;
};

}  // namespace cv::mc

Q_DECLARE_METATYPE(cv::mc::Shape)
