/*
 * Draws a dBASE table into a metafile in one pass. Generate opens the table, reads the column
 * lines through parseColumns and asks RowsPerBlock how many rows each block holds, and from these
 * it sizes the picture before painting anything. Painting goes column by column: first that
 * column's heading in every block, then each of its cells, placed by the block the row falls in
 * and the row's place inside that block. RowCount and RowsPerBlock need no call before them.
 */
#include "export/table_metafile.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <vector>

#include "common/fields.h"
#include "component/dbf_reader.h"
#include "export/metafile_device.h"

namespace {

// Pixels of blank space between two blocks laid side by side.
constexpr int kBlockGap = 5;

struct Column {
  QString field;
  int width = 50;
  int alignment = 0;
};

// Every line gives a column, whatever it holds. A width that is not a number leaves 50, and an
// alignment that is not a number gives 0, so a line with a name alone becomes a 50-wide,
// left-aligned column.
std::vector<Column> parseColumns(const QStringList& info) {
  std::vector<Column> columns;
  for (const QString& line : info) {
    Column column;
    column.field = cv::field(line, 1).trimmed();
    bool ok = false;
    const int width = cv::field(line, 2).trimmed().toInt(&ok);
    if (ok) column.width = width;
    column.alignment = cv::field(line, 3).trimmed().toInt();
    columns.push_back(column);
  }
  return columns;
}

// The text's top so that it sits in the middle of a band of height at top, as tall as "gqZT".
int textTop(const QFontMetrics& metrics, int top, int height) { return top + (height - metrics.height()) / 2; }

}  // namespace

int TDBF2EMF::RowCount() const {
  cv::mc::DbfReader table;
  QString error;
  return table.open(TableName, error) ? int(table.recordCount()) : 0;
}

// For -1, 100 rows, widths summing to 200 and RowHeight 20 give 100*200/(102*20)*2 ≈ 19.6, so 20
// rows per block. For -k the rows are shared out rounding up: 10 rows and -3 give 4, so blocks of
// 4, 4 and 2. With no rows, both -1 and -k give 0.
int TDBF2EMF::RowsPerBlock(int rows) const {
  if (RowSplit == -1) {
    int sum = 0;
    for (const Column& column : parseColumns(ColumnInfo)) sum += column.width;
    // std::max keeps a RowHeight of 0 or below from dividing by zero.
    return int(std::lround(double(rows) * sum / ((rows + 2.0) * std::max(1, RowHeight)) * 2));
  }
  if (RowSplit < -1) {
    const int blocks = -RowSplit;
    return (rows + blocks - 1) / blocks;
  }
  return RowSplit;
}

bool TDBF2EMF::Generate(QString* error) {
  cv::mc::DbfReader table;
  QString openError;
  const bool opened = table.open(TableName, openError);
  const int n = opened ? int(table.recordCount()) : 0;
  const std::vector<Column> columns = parseColumns(ColumnInfo);
  const int s = RowsPerBlock(n);
  int sum = 0;
  for (const Column& column : columns) sum += column.width;
  // For example, 45 rows, s 20 and widths summing to 200 give 3 blocks, a width of 200 + 2*205 =
  // 610 and a height of 22 rows: s rows plus the heading band and the column heading band. When
  // there are fewer rows than s, or s is 0, the height is n+2 rows.
  const int blocks = s > 0 ? std::max(1, (n + s - 1) / s) : 1;
  const int width = std::max(1, sum + (blocks - 1) * (sum + kBlockGap));
  const int height = std::max(1, ((s > 0 && n >= s) ? s + 2 : n + 2) * RowHeight);

  // One pixel more each way than the frame's far corner, so that the frame's right and bottom
  // lines lie inside the picture.
  TMetafileDevice device(EMFFilename, QSize(width + 1, height + 1), 96);
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = device.ErrorString();
    return false;
  }
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::white);
  painter.drawRect(QRect(QPoint(1, 1), QPoint(width, height)));

  // A framed silver band with centred text in the heading font.
  auto headingBand = [&](const QRect& band, const QString& text) {
    painter.setBrush(QColor(192, 192, 192));
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(band);
    painter.setFont(HeadingFont);
    painter.setPen(HeadingColour);
    const QFontMetrics metrics(HeadingFont, painter.device());
    const int x = band.left() + (band.width() - metrics.horizontalAdvance(text)) / 2;
    painter.drawText(QPoint(x, textTop(metrics, band.top(), RowHeight) + metrics.ascent()), text);
  };
  headingBand(QRect(QPoint(1, 1), QPoint(width, RowHeight)), Heading);

  std::vector<cv::mc::DbfReader::Column> fields;
  // A table that did not open gives -1 for every column; n is then 0, so nothing is read through
  // these.
  for (const Column& column : columns) fields.push_back({opened ? table.fieldIndex(column.field) : -1});
  int left = 0;
  const QFontMetrics cellMetrics(CellFont, painter.device());
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    for (int k = 0; k < blocks; ++k) {
      // The first block's headings start at 1, on the frame line. Their right edge uses the
      // unclamped left, so each column keeps its given width.
      const int x = std::max(1, left + k * (sum + kBlockGap));
      headingBand(QRect(QPoint(x, RowHeight), QPoint(left + k * (sum + kBlockGap) + column.width, 2 * RowHeight)),
                  column.field);
    }
    painter.setFont(CellFont);
    painter.setBrush(Qt::NoBrush);
    QVariantList values;
    for (int j = 0; j < n; ++j) {
      table.readValues(j, {fields[c]}, values);
      const QString text = values.isEmpty() ? QString() : values.first().toString();
      // Row j lies in block j/s at row j%s of that block, below the two heading bands. With s 20,
      // row 45 goes in block 2 at row 5, so y is 7*RowHeight.
      const int x = left + (s > 0 ? j / s : 0) * (sum + kBlockGap);
      const int y = ((s > 0 ? j % s : j) + 2) * RowHeight;
      const QRect cell(x, y, column.width, RowHeight);
      painter.setPen(QPen(Qt::black, 0));
      painter.drawRect(cell);
      const int advance = cellMetrics.horizontalAdvance(text);
      // Left and right alignment keep 2 pixels from the cell edge. Centred text wider than its
      // cell starts left of it and is cut by the clip.
      const int textX = column.alignment == 1   ? cell.right() - 2 - advance
                        : column.alignment == 2 ? cell.left() + (cell.width() - advance) / 2
                                                : cell.left() + 2;
      // Save and restore undo the clip after each cell, so one cell's clip never cuts the next
      // cell's frame or text.
      painter.save();
      painter.setPen(CellColour);
      painter.setClipRect(cell);
      painter.drawText(QPoint(textX, textTop(cellMetrics, y, RowHeight) + cellMetrics.ascent()), text);
      painter.restore();
    }
    left += column.width;
  }
  painter.end();
  if (device.Written()) return true;
  if (error) *error = device.ErrorString();
  return false;
}
