#pragma once
// TDBF2EMF draws a dBASE table as an enhanced metafile: a heading band, the column headings and
// one framed cell per value, the rows optionally split into blocks laid side by side.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class TDBF2EMF {
public:
  QString TableName;
  QString EMFFilename;
  QString Heading;
  int RowHeight = 20;  // pixels of every band and row
  // Rows per block: 0 one block; -1 chosen to make the picture about twice as wide as high;
  // -k (k > 1) as many rows as make k blocks.
  int RowSplit = 0;
  // One line per column: field name, width in pixels (50 when missing), alignment (0 left, 1
  // right, 2 centred), separated by commas.
  QStringList ColumnInfo;
  QFont HeadingFont, CellFont;
  QColor HeadingColour = Qt::black, CellColour = Qt::black;
  bool FrameTable = false;  // kept for the scripts that set it; the table is always framed

  void SetColumnInfo(const QStringList& info) { ColumnInfo = info; }
  void SetHeadingFont(const QFont& font) { HeadingFont = font; }
  void SetCellFont(const QFont& font) { CellFont = font; }
  int ColumnCount() const { return int(ColumnInfo.size()); }
  // The table's record count; 0 when it cannot be opened.
  int RowCount() const;

  // Writes the metafile. A table that does not exist gives the heading band and column headings
  // alone. False, with error set, when the metafile cannot be written.
  bool Generate(QString* error = nullptr);

  // The rows per block RowSplit resolves to for n rows (0: one block).
  int RowsPerBlock(int rows) const;
};
