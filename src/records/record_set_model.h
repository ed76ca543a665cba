#pragma once
// The attribute table of a theme as a Qt table model: one row per record, fetched from the data
// set only when the view shows it, one column per field (computed columns last), and with footers
// two more rows holding each number column's average and sum. A row paints in the theme's
// selection colour while its feature is selected; the selection is asked live, so the table
// follows every change of the map's selection.

#include <QAbstractTableModel>
#include <QFont>
#include <QList>
#include <optional>
#include <vector>

#include "document/relate_table.h"
#include "records/record_set_field.h"
#include "records/record_set_rows.h"

class TLayer;
class TLayerManager;

class TRecordSetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  TRecordSetModel(TLayer& layer, TLayerManager& manager, QObject* parent = nullptr);

  // Reads the theme's fields and record ids (no values). False, with error set, when the theme
  // has no record set.
  bool Load(bool onlySelected, bool readOnly, QString& error);
  const QList<TRecordSetField>& Fields() const { return fields_; }
  // Why a relate of the theme shows no columns, one line each.
  const QStringList& RelateErrors() const { return related_.Errors; }
  TRecordSetRows& Rows() { return rows_; }
  QString ThemeName() const;
  bool OnlySelected() const { return onlySelected_; }
  qint64 TotalRecords() const { return totalRecords_; }
  // Counts the theme's records again (the data set may have changed meanwhile).
  void RecountRecords();

  int DataRowCount() const { return int(rows_.Count()); }
  bool IsFooterRow(int row) const { return row >= DataRowCount(); }
  bool ShowFooters() const { return showFooters_; }
  void SetShowFooters(bool on);
  // The footers' font: the table's in bold.
  void SetFooterFont(const QFont& font) { footerFont_ = font; }
  // In-place editing: only while on, for record-set fields, when the theme allows editing.
  bool Editing() const { return editing_; }
  void SetEditing(bool on) { editing_ = on; }
  bool CellEditable(int column) const;

  // The feature of a data row; -1 for others.
  qint64 IdAt(int row) const { return row < DataRowCount() ? rows_.IdAt(row) : -1; }
  bool RowSelected(int row) const;
  // The theme's selection colour.
  QColor SelectionColour() const;
  // The row's shape in the map's coordinates (null for rows without one).
  cv::mc::Shape MapShapeAt(int row);
  // The text a cell shows.
  QString CellText(int row, int column);

  // Repaints every row after the map's selection changed.
  void SelectionChanged();
  // A column's header text and decimals (Field Properties): the header and the cells follow.
  void SetFieldAppearance(int column, const QString& displayName, int decimals);
  // Brings the rows up to date after changes of the theme's features were written (their log
  // entries, in the order they were made; none for changes made through another theme or window);
  // footers and the record count follow.
  void ShowEditedFeatures(const std::vector<GEditFeature>& edits);
  // Shows the rows of selected features first, in their current order.
  void PromoteSelected();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void sort(int column, Qt::SortOrder order) override;

signals:
  // A value was written to the data set (the map shows it anew).
  void recordChanged(qint64 id);
  void editRefused(const QString& message);

private:
  QVariant rawValue(int row, int column);
  // The related tables' columns after the theme's own; the theme fields they are keyed by join
  // the fields read for each row.
  void addRelatedFields();
  QVariant relatedValue(const QVariant& key, int column) const;
  std::vector<QVariant> columnValues(int column) const;
  void computeFooters();
  QColor background(int row, int column) const;

  TLayer& layer_;
  TLayerManager& manager_;
  QList<TRecordSetField> fields_;
  std::optional<cv::mc::EllipsoidMeasures> ellipsoid_;  // a geographic map's, for lengths and areas
  QStringList attributeNames_;  // the record-set fields read for each row, in field order
  std::vector<int> attributeSlot_;  // per column: its place in attributeNames_, -1 for computed;
                                    // for a related column the place of its theme key field
  TRelatedColumns related_;
  struct RelatedColumn {
    const TRelateTable* table = nullptr;
    int field = -1;
  };
  std::vector<RelatedColumn> relatedColumn_;  // per column
  TRecordSetRows rows_;
  bool onlySelected_ = false;
  bool showFooters_ = false;
  bool editing_ = false;
  bool followScheduled_ = false;
  qint64 totalRecords_ = -1;
  QStringList averages_, sums_;
  QFont footerFont_;
};
