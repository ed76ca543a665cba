#pragma once
// Writes a table as an Office Open XML file: a word processing document holding the table
// (.docx), or a workbook of one sheet (.xlsx) whose number cells hold numbers. Both are zip
// packages written under a temporary name and renamed over the old file, so a failure leaves the
// old file as it was.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TOfficeTable {
  QString Title;          // the sheet's name
  QStringList Header;     // one caption per column
  QList<int> Widths;      // per column, in screen pixels
  QList<int> Decimals;    // per column: the decimals of a number column, -1 for any other
  int RowCount = 0;
  std::function<QString(int row, int column)> Cell;  // the text a cell shows
};

bool WriteWordTable(const QString& path, const TOfficeTable& table, QString& error);
bool WriteExcelTable(const QString& path, const TOfficeTable& table, QString& error);
