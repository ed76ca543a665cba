/*
 * Writes the model's rows to a file in the chosen format, taking the header's visible columns in
 * their on-screen order through ShownColumns. Word and Excel go to exportOffice, which wraps the
 * model in a TOfficeTable for the Office writer. The other formats are streamed as UTF-8 lines
 * through QSaveFile, whose commit replaces the target only after everything is written. The
 * display names make the first line, followed by one line per model row.
 */
#include "records/record_set_export.h"

#include <QHeaderView>
#include <QSaveFile>
#include <QTextStream>

#include "records/office_table_writer.h"
#include "records/record_set_model.h"

namespace {

// A comma-separated field: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString& text) {
  // A field is wrapped in quotes with its inner quotes doubled, so a"b,c becomes "a""b,c"; any
  // other field goes out unchanged.
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
  return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString textField(const QString& text) {
  // Tabs and line breaks become spaces, so each row stays one tab-separated line.
  QString out = text;
  return out.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

QString line(const QStringList& cells, TRecordSetExportFormat format, bool header) {
  QStringList out;
  for (const QString& cell : cells) {
    switch (format) {
      case TRecordSetExportFormat::CommaSeparated: out << csvField(cell); break;
      case TRecordSetExportFormat::Text: out << textField(cell); break;
      case TRecordSetExportFormat::Word:
      case TRecordSetExportFormat::Excel:
      case TRecordSetExportFormat::Html:
        out << (header ? QStringLiteral("<th>") : QStringLiteral("<td>")) + cell.toHtmlEscaped() +
                   (header ? QStringLiteral("</th>") : QStringLiteral("</td>"));
        break;
    }
  }
  switch (format) {
    case TRecordSetExportFormat::CommaSeparated: return out.join(u',') + QStringLiteral("\r\n");
    case TRecordSetExportFormat::Text: return out.join(u'\t') + QStringLiteral("\r\n");
    case TRecordSetExportFormat::Word:
    case TRecordSetExportFormat::Excel:
    case TRecordSetExportFormat::Html: return QStringLiteral("<tr>") + out.join(QString()) + QStringLiteral("</tr>\r\n");
  }
  return {};
}

// The table as an Office document: numbers of number columns keep their decimals.
bool exportOffice(TRecordSetModel& model, const QHeaderView& header, TRecordSetExportFormat format, const QString& title,
                  const QString& path, QString& error) {
  const QList<int> columns = ShownColumns(header);
  TOfficeTable table;
  table.Title = title;
  for (int column : columns) {
    const TRecordSetField& field = model.Fields()[column];
    table.Header << field.DisplayName;
    table.Widths << header.sectionSize(column);
    table.Decimals << (field.IsNumeric() ? field.Decimals : -1);
  }
  table.RowCount = model.rowCount();
  // The lambda captures columns and model by reference, so table is only good during this call.
  // Its column argument indexes the shown list and is mapped back to the model's column.
  table.Cell = [&](int row, int column) { return model.CellText(row, columns[column]); };
  return format == TRecordSetExportFormat::Word ? WriteWordTable(path, table, error) : WriteExcelTable(path, table, error);
}

}  // namespace

QList<int> ShownColumns(const QHeaderView& header) {
  QList<int> columns;
  // Walking the visual positions and mapping each to its logical index gives the on-screen order,
  // which differs from the model's once columns are moved.
  for (int visual = 0; visual < header.count(); ++visual) {
    const int column = header.logicalIndex(visual);
    if (!header.isSectionHidden(column)) columns << column;
  }
  return columns;
}

bool ExportRecordSet(TRecordSetModel& model, const QHeaderView& header, TRecordSetExportFormat format,
                     const QString& path, QString& error) {
  if (format == TRecordSetExportFormat::Word || format == TRecordSetExportFormat::Excel)
    return exportOffice(model, header, format, model.ThemeName(), path, error);
  const QList<int> columns = ShownColumns(header);
  // QSaveFile writes to a temporary file; without a successful commit the existing file stays as
  // it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  QTextStream out(&file);
  out.setEncoding(QStringConverter::Utf8);
  const bool html = format == TRecordSetExportFormat::Html;
  if (html) out << "<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\">\r\n";
  QStringList cells;
  for (int column : columns) cells << model.Fields()[column].DisplayName;
  out << line(cells, format, true);
  for (int row = 0; row < model.rowCount(); ++row) {
    cells.clear();
    for (int column : columns) cells << model.CellText(row, column);
    out << line(cells, format, false);
  }
  if (html) out << "</table></body></html>\r\n";
  out.flush();
  // commit also fails when any earlier write failed, so this one check covers the whole stream.
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}
