/*
 * Prints the attribute table or writes it to a metafile. The constructor takes the shown columns,
 * their screen widths and the row counts, and switches the font to the print size. Paint draws any
 * list of grid rows one under another: row 0 is the header, then the data rows, then the footers.
 * Print splits the rows into pages with the header repeated on each, and WriteMetafile paints
 * every row once onto a metafile device.
 */
#include "records/record_set_print.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>

#include <cmath>

#include "export/metafile_device.h"
#include "records/record_set_export.h"
#include "records/record_set_model.h"

namespace {

// The fixed first column's width in screen pixels, before the print factor.
constexpr int kFixedColumnWidth = 15;
constexpr double kPrintWidthFactor = 2.5;  // print units per screen pixel across
constexpr int kPrintFontSize = 8;

}  // namespace

TRecordSetPrint::TRecordSetPrint(TRecordSetModel& model, const QHeaderView& header, const QFont& font, int rowHeight)
    : model_(model), columns_(ShownColumns(header)), font_(font), rowHeight_(std::max(1, rowHeight)) {
  widths_ << kFixedColumnWidth;
  for (int column : columns_) widths_ << header.sectionSize(column);
  font_.setPointSize(kPrintFontSize);
  // An empty table still gets one data row, which prints empty.
  dataRows_ = std::max(1, model.DataRowCount());
  footerRows_ = model.ShowFooters() ? 2 : 0;
}

int TRecordSetPrint::Width() const {
  qint64 sum = 0;
  for (int width : widths_) sum += width;
  // Widths 15, 100 and 80 sum to 195, and times 2.5 that is 487.5, rounded to 488.
  return int(std::lround(double(sum) * kPrintWidthFactor));
}

void TRecordSetPrint::Paint(QPainter& painter, const QList<int>& rows, double sx, double sy, double textScale) const {
  QFont plain = font_;
  plain.setPointSizeF(kPrintFontSize * textScale);
  QFont bold = plain;
  bold.setBold(true);
  const QFontMetricsF plainMetrics(plain, painter.device()), boldMetrics(bold, painter.device());
  const QColor selection = model_.SelectionColour();
  painter.save();
  painter.setPen(QPen(Qt::black, 0));
  const double height = rowHeight_ * sy;
  // The line index, not the grid row, gives each row's place from the top. Print can therefore
  // pass the header followed by rows 31 to 60.
  for (int line = 0; line < rows.size(); ++line) {
    const int gridRow = rows[line];
    const bool isHeader = gridRow == 0;
    const bool isData = gridRow >= 1 && gridRow <= dataRows_;
    // The model's row: data rows first, then its footer rows.
    const int modelRow = isData ? gridRow - 1 : gridRow - 1 - dataRows_ + model_.DataRowCount();
    const bool shown = isData && modelRow < model_.DataRowCount();
    const double top = line * height;
    double left = 0;
    for (int c = 0; c < widths_.size(); ++c) {
      const double width = widths_[c] * kPrintWidthFactor * sx;
      const QRectF cell(left, top, width, height);
      left += width;
      // The whole row takes the selection colour, the fixed column included.
      painter.setBrush(shown && model_.RowSelected(modelRow) ? QBrush(selection) : QBrush(Qt::white));
      painter.drawRect(cell);
      // The fixed column and the empty placeholder row get only their frame.
      if (c == 0 || (isData && !shown)) continue;
      const int column = columns_[c - 1];
      QString text;
      int alignment = Qt::AlignCenter;
      if (isHeader) {
        text = model_.Fields()[column].DisplayName;
      } else {
        text = model_.CellText(modelRow, column);
        // Data and footer texts take the model's alignment; header texts stay centred.
        alignment = model_.data(model_.index(modelRow, column), Qt::TextAlignmentRole).toInt();
      }
      if (text.isEmpty()) continue;
      // The header and the footers print bold.
      const bool strong = !isData;
      const QRectF inside = cell.adjusted(2, 0, -2, 0);
      painter.setFont(strong ? bold : plain);
      // Texts too long for the cell, less 2 device units on each side, end in an ellipsis.
      const QString shownText = (strong ? boldMetrics : plainMetrics).elidedText(text, Qt::ElideRight, inside.width());
      painter.drawText(inside, alignment | Qt::AlignVCenter, shownText);
    }
  }
  painter.restore();
}

bool TRecordSetPrint::WriteMetafile(const QString& path, QString& error) const {
  const int width = Width(), height = Height();
  // A grid 488 by 200 print units gives a 217 by 121 pixel metafile. The scales then map the print
  // units onto those pixels.
  const QSize size(std::max(1, int(std::lround(width / 2.25))), std::max(1, int(std::lround(height / 1.65))));
  TMetafileDevice device(path, size, 96);
  QPainter painter;
  if (!painter.begin(&device)) {
    error = device.ErrorString();
    return false;
  }
  QList<int> rows;
  for (int row = 0; row < RowCount(); ++row) rows << row;
  Paint(painter, rows, double(size.width()) / width, double(size.height()) / height, 1.0);
  painter.end();
  if (device.Written()) return true;
  error = device.ErrorString();
  return false;
}

bool TRecordSetPrint::Print(QPrinter& printer, QString& error) const {
  QPainter painter;
  if (!painter.begin(&printer)) {
    error = QStringLiteral("The table could not be printed on ") + printer.printerName() + QStringLiteral(".");
    return false;
  }
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const double dpi = printer.resolution();
  // A column as wide on paper as on screen (96 pixels an inch), narrower to fit the page.
  double sx = dpi / (96 * kPrintWidthFactor), sy = dpi / 96, textScale = 1;
  if (Width() * sx > page.width() && Width() > 0) {
    // A grid wider than the page shrinks across, down and in its text by the same factor, so it
    // fits the page width exactly.
    textScale = page.width() / (Width() * sx);
    sx *= textScale;
    sy *= textScale;
  }
  // Each page keeps one line for the repeated header and always has room for at least one further
  // row.
  const int perPage = std::max(1, int(page.height() / (rowHeight_ * sy)) - 1);
  // Grid row 0, the header, is left out of the loop and placed first on every page.
  for (int first = 1; first < RowCount(); first += perPage) {
    if (first > 1) printer.newPage();
    QList<int> rows{0};
    for (int row = first; row < std::min(RowCount(), first + perPage); ++row) rows << row;
    Paint(painter, rows, sx, sy, textScale);
  }
  painter.end();
  return true;
}
