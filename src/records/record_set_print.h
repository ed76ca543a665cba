#pragma once
// The attribute table as it prints, on paper or into a metafile: the narrow fixed first column and
// the visible columns in their order, the header row, the data rows (at least one) and the
// footers, each cell framed by a single line, selected rows in the theme's selection colour and
// the others white, texts in the table's font at size 8. It is laid out in print units, in which a
// column is its width on screen times 2.5 and a row the screen's row height.

#include <QFont>
#include <QList>
#include <QString>

class QHeaderView;
class QPainter;
class QPrinter;
class TRecordSetModel;

class TRecordSetPrint {
public:
  TRecordSetPrint(TRecordSetModel& model, const QHeaderView& header, const QFont& font, int rowHeight);

  // The grid's rows: the header, the data rows (one empty row when there are none) and footers.
  int RowCount() const { return 1 + dataRows_ + footerRows_; }
  // W: every column's width in print units together; H: the row height times the row count.
  int Width() const;
  int Height() const { return rowHeight_ * RowCount(); }

  // Paints the grid rows given, one under the other from the top of the device, at sx and sy
  // device units per print unit, the texts' size scaled by textScale.
  void Paint(QPainter& painter, const QList<int>& rows, double sx, double sy, double textScale) const;

  // The whole grid as an enhanced metafile of W / 2.25 by H / 1.65 pixels (each rounded) into
  // which the grid of W by H print units is drawn. False, with error set, when it is not written.
  bool WriteMetafile(const QString& path, QString& error) const;
  // Prints the grid on pages of the printer, its header on top of every page, each column as wide
  // on paper as on screen (narrower when the table is wider than the page). False, with error
  // set, when the printer cannot be painted on.
  bool Print(QPrinter& printer, QString& error) const;

private:
  TRecordSetModel& model_;
  QList<int> columns_;  // the model's columns shown, in their order
  QList<int> widths_;   // on screen: the fixed column first, then columns_
  QFont font_;
  int rowHeight_;
  int dataRows_;
  int footerRows_;
};
