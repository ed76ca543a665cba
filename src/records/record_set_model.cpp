/*
 * Serves a theme's attribute table to Qt views. Load builds the columns in order: record-set and
 * computed spatial fields, then related-table fields. Each column gets a slot into the attribute
 * names that the row store caches per row. Cell text comes from rawValue, which reads a cached
 * value, looks a row's key up in a related table, or computes a spatial value from the shape in
 * map coordinates, and then formats it. Footer totals are recomputed from whole columns after each
 * load, edit or decimals change. setData writes through the attribute editor, and data() schedules
 * a deferred catch-up whenever the data set's revision has moved past the rows'.
 */
#include "records/record_set_model.h"

#include <QTimer>

#include <QColor>
#include <QFont>

#include "component/colour.h"
#include "component/map_layer.h"
#include "document/attribute_editor.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "records/record_set_sort.h"

namespace {

const QColor kLightGrey = QColor(0xF6, 0xF6, 0xF6);  // 16185078

// The selection colour of cells that cannot be edited: each component 9 darker, none below 0.
QColor darkened(const QColor& c) {
  // Components 0 to 9 become 0 and the rest drop by 9: 246 gives 237 and 10 gives 1.
  auto down = [](int v) { return v < 10 ? 0 : v - 9; };
  return QColor(down(c.red()), down(c.green()), down(c.blue()));
}

// Turns the text typed into a cell into the value written to the data set, chosen by the field's
// type.
QVariant editedValue(const TRecordSetField& field, const QString& text) {
  switch (field.FieldType) {
    case fieldTypeNumber: {
      const double number = text.trimmed().toDouble();
      // A whole number in a field of precision 0 is written as an integer: "42.0" gives qint64 42,
      // while "42.5", or any value in a field with precision, stays a double.
      if (field.Precision == 0 && number == double(qint64(number))) return qint64(number);
      return number;
    }
    // Only "true" in any letter case gives true; every other text, such as "yes" or "1", gives
    // false.
    case fieldTypeBoolean: return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    default: return text;
  }
}

}  // namespace

// Keeps references to the layer and the manager, so both must outlive the model.
TRecordSetModel::TRecordSetModel(TLayer& layer, TLayerManager& manager, QObject* parent)
    : QAbstractTableModel(parent), layer_(layer), manager_(manager) {}

// Nothing is reset when the theme has no map layer; otherwise the reset spans every step, so views
// never see columns and rows out of step.
bool TRecordSetModel::Load(bool onlySelected, bool readOnly, QString& error) {
  cv::mc::MapLayer* source = layer_.MapLayer();
  if (!source) {
    error = QStringLiteral("The theme has no attribute table.");
    return false;
  }
  beginResetModel();
  onlySelected_ = onlySelected;
  fields_ = RecordSetFields(source->fields(), source->shapeType(), manager_, layer_.RecordSetSettings, readOnly);
  ellipsoid_ = cv::mc::EllipsoidMeasures::forSystem(manager_.MapCoordinateSystem.get());
  // attributeSlot_ gets one entry per field: -1 for a spatial field, otherwise its index in
  // attributeNames_. Fields A, Area (spatial), B give slots 0, -1, 1 and names A, B.
  attributeNames_.clear();
  attributeSlot_.clear();
  for (const TRecordSetField& field : fields_) {
    attributeSlot_.push_back(field.Source == sourceSpatial ? -1 : int(attributeNames_.size()));
    if (field.Source != sourceSpatial) attributeNames_.append(field.FieldName);
  }
  // Columns index relatedColumn_ directly, so the theme's own columns get empty entries before
  // addRelatedFields appends the related ones.
  relatedColumn_.assign(fields_.size(), {});
  addRelatedFields();
  const bool selectionHere = layer_.Selection.SourceLayer().get() == source;
  std::set<qint64> noSelection;
  // A null pointer shows every record. When only selected records are wanted but the selection
  // belongs to another layer, the empty set shows none.
  const std::set<qint64>* selected = !onlySelected ? nullptr : selectionHere ? &layer_.Selection.Ids() : &noSelection;
  // Only the record ids are read here; a row's values are fetched the first time it is asked for.
  const bool loaded = rows_.Load(*source, selected, attributeNames_, error);
  // Taken from the source itself, so it can differ from the number of rows shown.
  totalRecords_ = source->featureCount();
  // Footers are only computed after a successful load, since they read every column.
  if (loaded && showFooters_) computeFooters();
  endResetModel();
  return loaded;
}

// Appends one read-only column per field of each related table. Each column's slot points at the
// theme's key field, which is added to the names read per row when it is not read already, so
// every cached row carries the key its lookup needs. A table whose key field the theme lacks adds
// no columns, only a line in related_.Errors.
void TRecordSetModel::addRelatedFields() {
  related_ = TRelatedColumns();
  related_.Open(layer_.RelateList);
  for (const auto& table : related_.Tables) {
    // Called before any lookup so the table's rows are read again rather than taken from an
    // earlier load.
    table->Forget();  // the table is read afresh each time the window loads
    const QString keyField = layer_.MapLayer()->relateKeyField(*table);
    if (keyField.isEmpty()) {
      related_.Errors << QStringLiteral("The theme %1 has no field %2 to relate by.").arg(layer_.Name(), table->ThemeField());
      continue;
    }
    int keySlot = int(attributeNames_.indexOf(keyField));
    if (keySlot < 0) {
      keySlot = int(attributeNames_.size());
      attributeNames_.append(keyField);
    }
    const QStringList names = table->QualifiedFields();
    for (int i = 0; i < names.size(); ++i) {
      TRecordSetField field;
      field.FieldName = field.DisplayName = names[i];
      field.FieldType = table->IsNumeric(i) ? fieldTypeNumber : fieldTypeText;
      // Integer fields show no decimals; other fields keep the field's default decimals.
      if (table->IsInteger(i)) field.Decimals = 0;
      field.Editable = false;
      field.Source = sourceRelated;
      fields_.append(field);
      attributeSlot_.push_back(keySlot);
      // Records which table and which of its qualified fields the new column shows.
      relatedColumn_.push_back({table.get(), i});
    }
  }
}

// Each call looks the key up in the table again. A key with no related row leaves row empty, and
// row.value then gives an invalid QVariant.
QVariant TRecordSetModel::relatedValue(const QVariant& key, int column) const {
  const RelatedColumn& c = relatedColumn_[std::size_t(column)];
  QVariantList row;
  QString error;
  c.table->Lookup(key, row, error);
  return row.value(c.field);
}

QString TRecordSetModel::ThemeName() const { return layer_.Name(); }

// The header always follows. Cells and footers are only refreshed when the decimals change,
// because the display name appears only in the header.
void TRecordSetModel::SetFieldAppearance(int column, const QString& displayName, int decimals) {
  if (column < 0 || column >= fields_.size()) return;
  TRecordSetField& field = fields_[column];
  const bool reformat = field.Decimals != decimals;
  field.DisplayName = displayName;
  field.Decimals = decimals;
  emit headerDataChanged(Qt::Horizontal, column, column);
  if (!reformat || rowCount() == 0) return;
  if (showFooters_) computeFooters();
  emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

void TRecordSetModel::SetShowFooters(bool on) {
  if (on == showFooters_) return;
  beginResetModel();
  showFooters_ = on;
  if (on) computeFooters();
  endResetModel();
}

bool TRecordSetModel::CellEditable(int column) const {
  if (column < 0 || column >= fields_.size()) return false;
  const TRecordSetField& field = fields_[column];
  // Related and spatial columns never qualify, whatever the editing switches are.
  return editing_ && layer_.AllowEditing && field.Editable && field.Source == sourceRecordSet;
}

bool TRecordSetModel::RowSelected(int row) const {
  const qint64 id = IdAt(row);
  // Footer rows have id -1 and are never selected; neither are rows while the selection belongs to
  // another layer.
  return id >= 0 && layer_.Selection.SourceLayer().get() == layer_.MapLayer() && layer_.Selection.Contains(id);
}

QColor TRecordSetModel::SelectionColour() const { return cv::mc::colourFromValue(layer_.Selection.SymbolColour()); }

cv::mc::Shape TRecordSetModel::MapShapeAt(int row) {
  if (row < 0 || row >= DataRowCount()) return {};
  return layer_.LayerToMap(rows_.ShapeAt(row), manager_.MapCoordinateSystem.get());
}

// A column takes one of three routes: a cached record-set value, a related value looked up by the
// cached key, or a spatial value computed from the row's map shape. A slot past the cached values
// gives an invalid value.
QVariant TRecordSetModel::rawValue(int row, int column) {
  const int slot = attributeSlot_[std::size_t(column)];
  if (slot >= 0) {
    const QVariantList& values = rows_.Values(row);
    const QVariant value = slot < values.size() ? values[slot] : QVariant();
    return fields_[column].Source == sourceRelated ? relatedValue(value, column) : value;
  }
  // The ellipsoid is only passed when Load found one for the map's coordinate system.
  return SpatialValue(fields_[column], MapShapeAt(row), manager_, ellipsoid_ ? &*ellipsoid_ : nullptr);
}

QString TRecordSetModel::CellText(int row, int column) {
  if (row < 0 || column < 0 || column >= fields_.size()) return {};
  if (IsFooterRow(row)) {
    const int footer = row - DataRowCount();
    // With 10 data rows, row 10 shows the averages and row 11 the sums.
    const QStringList& line = footer == 0 ? averages_ : sums_;
    return column < line.size() ? line[column] : QString();
  }
  return FormatRecordSetValue(fields_[column], rawValue(row, column));
}

// Returns a whole column at once, indexed by record number (a row's place before any sort), not by
// the displayed row. It reads straight from the data set, bypassing the row cache.
std::vector<QVariant> TRecordSetModel::columnValues(int column) const {
  const TRecordSetField& field = fields_[column];
  if (field.Source == sourceRelated) {
    // Every row's related value, the table asked for all keys at once.
    const std::vector<QVariant> keys = rows_.AttributeColumn(attributeNames_[attributeSlot_[std::size_t(column)]]);
    const RelatedColumn& c = relatedColumn_[std::size_t(column)];
    std::vector<QVariantList> related;
    QString error;
    // Asks the related table for every key in one call instead of one lookup per row.
    c.table->rows(QVariantList(keys.begin(), keys.end()), related, &error);
    std::vector<QVariant> values;
    values.reserve(keys.size());
    // A key with no related row gives an invalid value.
    for (size_t i = 0; i < keys.size(); ++i) values.push_back(i < related.size() ? related[i].value(c.field) : QVariant());
    return values;
  }
  if (field.Source != sourceSpatial) return rows_.AttributeColumn(field.FieldName);
  // Every shape is converted to map coordinates before the spatial value is computed, just as
  // MapShapeAt does for a single row.
  return rows_.ShapeColumn([this, &field](const cv::mc::Shape& shape) {
    return SpatialValue(field, layer_.LayerToMap(shape, manager_.MapCoordinateSystem.get()), manager_,
                        ellipsoid_ ? &*ellipsoid_ : nullptr);
  });
}

// Both lists get one entry per column, empty for non-numeric ones, so CellText can index them by
// column.
void TRecordSetModel::computeFooters() {
  averages_.clear();
  sums_.clear();
  for (int column = 0; column < fields_.size(); ++column) {
    const TRecordSetField& field = fields_[column];
    if (!field.IsNumeric()) {
      averages_.append(QString());
      sums_.append(QString());
      continue;
    }
    const TColumnTotals totals = ColumnTotals(columnValues(column));
    sums_.append(FormatRecordSetValue(field, totals.Sum));
    // When Sum is 12 over 3 counted Rows, the average shows 4. When no row is counted, "n/a"
    // avoids a division by zero.
    averages_.append(totals.Rows == 0 ? QStringLiteral("n/a")
                                      : FormatRecordSetValue(field, totals.Sum / double(totals.Rows)));
  }
}

void TRecordSetModel::SelectionChanged() {
  // Only the background role is announced; an empty model is skipped because index(-1, …) would be
  // invalid.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void TRecordSetModel::ShowEditedFeatures(const std::vector<GEditFeature>& edits) {
  const cv::mc::MapLayer* source = layer_.MapLayer();
  if (!source) return;
  // Decides whether a feature that has no row yet may join. While only selected features are
  // shown, it must be selected in this theme's layer.
  auto shown = [this, source](qint64 id) {
    return !onlySelected_ || (layer_.Selection.SourceLayer().get() == source && layer_.Selection.Contains(id));
  };
  // A reset rather than row signals, since the edits can add, remove and reorder rows all at once.
  beginResetModel();
  QString error;
  rows_.ApplyEdits(edits, shown, error);
  totalRecords_ = source->featureCount();
  if (showFooters_) computeFooters();
  endResetModel();
}

void TRecordSetModel::RecountRecords() {
  const cv::mc::MapLayer* source = layer_.MapLayer();
  // -1 when the theme no longer has a map layer.
  totalRecords_ = source ? source->featureCount() : -1;
}

// Collects record numbers, selected ones first and each group keeping its current order. When
// nothing is selected, the order is left alone.
void TRecordSetModel::PromoteSelected() {
  std::vector<qint32> selected, others;
  for (int row = 0; row < DataRowCount(); ++row)
    (RowSelected(row) ? selected : others).push_back(qint32(rows_.RecordAt(row)));
  if (selected.empty()) return;
  beginResetModel();
  selected.insert(selected.end(), others.begin(), others.end());
  rows_.SetOrder(std::move(selected));
  endResetModel();
}

int TRecordSetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Footers add two rows, for averages and sums.
  return DataRowCount() + (showFooters_ ? 2 : 0);
}

int TRecordSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

// Selected cells use the selection colour when editable and the darkened colour when not.
// Unselected cells are white when editable and light grey when not.
QColor TRecordSetModel::background(int row, int column) const {
  const bool editable = CellEditable(column);
  if (RowSelected(row)) {
    const QColor colour = SelectionColour();
    return editable ? colour : darkened(colour);
  }
  return editable ? QColor(Qt::white) : kLightGrey;
}

QVariant TRecordSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row(), column = index.column();
  // Needed because CellText fetches and caches rows even from this const call.
  auto* self = const_cast<TRecordSetModel*>(this);
  // Changes written through another theme or map window: the rows follow them once the view has
  // finished asking.
  if (!followScheduled_ && rows_.Behind()) {
    // The flag lets only one catch-up be queued however many cells the view asks for.
    self->followScheduled_ = true;
    // The zero-delay timer runs the reset after the view has finished asking, since resetting
    // inside data() would change the model under it. Behind is checked again because an edit may
    // have brought the rows up to date meanwhile.
    QTimer::singleShot(0, self, [self] {
      self->followScheduled_ = false;
      if (self->rows_.Behind()) self->ShowEditedFeatures({});
    });
  }
  switch (role) {
    case Qt::DisplayRole:
    // The editor starts with the displayed text, which setData then compares against the new text.
    case Qt::EditRole: return self->CellText(row, column);
    case Qt::BackgroundRole:
      if (IsFooterRow(row)) return {};
      return background(row, column);
    case Qt::FontRole:
      if (IsFooterRow(row)) {
        QFont bold = footerFont_;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::TextAlignmentRole: {
      const TRecordSetFieldType type = fields_[column].FieldType;
      const bool left = type == fieldTypeText || type == fieldTypeBoolean;
      // Text and boolean columns align left; numbers and any other type align right.
      return int((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    default: return {};
  }
}

QVariant TRecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fields_.size())
    return fields_[section].DisplayName;
  // Vertical headers stay blank.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TRecordSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Footer cells can be neither selected nor edited.
  if (IsFooterRow(index.row())) return Qt::ItemIsEnabled;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (CellEditable(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

bool TRecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || IsFooterRow(index.row()) || !CellEditable(index.column()))
    return false;
  const int row = index.row(), column = index.column();
  const TRecordSetField& field = fields_[column];
  const QString text = value.toString();
  // Text equal to the shown text writes nothing and returns false.
  if (text == CellText(row, column)) return false;
  if (!ValidRecordSetValue(field, text)) return false;  // refused: the record stays as it was
  // The record the row shows, wherever changes made through another theme or window have put it.
  const qint64 id = rows_.CurrentId(row);
  if (id < 0) {
    emit editRefused(QStringLiteral("The feature no longer exists."));
    ShowEditedFeatures({});
    return false;
  }
  QString error;
  if (!AttributeEditor().SetAttribute(layer_, id, field.FieldName, editedValue(field, text), error)) {
    emit editRefused(error);
    return false;
  }
  // When the data set has moved past the rows' revision, the rows are rebuilt. Otherwise only this
  // record's cached values are dropped, so its next paint reads them again.
  if (rows_.Behind()) {
    ShowEditedFeatures({});
    emit recordChanged(id);
    return true;
  }
  rows_.Forget(id);
  if (showFooters_) computeFooters();
  emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
  // The footer rows are repainted too, since their totals may have changed.
  if (showFooters_) emit dataChanged(this->index(DataRowCount(), 0), this->index(rowCount() - 1, columnCount() - 1));
  emit recordChanged(id);
  return true;
}

// Sorts whole-column values into a new record order. Layout signals are used instead of a reset,
// because rows only move and the columns stay.
void TRecordSetModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= fields_.size() || DataRowCount() == 0) return;
  const TRecordSetFieldType type = fields_[column].FieldType;
  std::vector<qint32> sorted = SortedRecordOrder(columnValues(column), type, order == Qt::DescendingOrder);
  emit layoutAboutToBeChanged();
  rows_.SetOrder(std::move(sorted));
  emit layoutChanged();
}
