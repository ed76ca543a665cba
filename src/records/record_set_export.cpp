#include "records/record_set_export.h"

#include <QHeaderView>
#include <QSaveFile>
#include <QTextStream>

#include "records/record_set_model.h"

namespace {

// A comma-separated field: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
  return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString textField(const QString& text) {
  QString out = text;
  return out.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

QString line(const QStringList& cells, TRecordSetExportFormat format, bool header) {
  QStringList out;
  for (const QString& cell : cells) {
    switch (format) {
      case TRecordSetExportFormat::CommaSeparated: out << csvField(cell); break;
      case TRecordSetExportFormat::Text: out << textField(cell); break;
      case TRecordSetExportFormat::Html:
        out << (header ? QStringLiteral("<th>") : QStringLiteral("<td>")) + cell.toHtmlEscaped() +
                   (header ? QStringLiteral("</th>") : QStringLiteral("</td>"));
        break;
    }
  }
  switch (format) {
    case TRecordSetExportFormat::CommaSeparated: return out.join(u',') + QStringLiteral("\r\n");
    case TRecordSetExportFormat::Text: return out.join(u'\t') + QStringLiteral("\r\n");
    case TRecordSetExportFormat::Html: return QStringLiteral("<tr>") + out.join(QString()) + QStringLiteral("</tr>\r\n");
  }
  return {};
}

}  // namespace

bool ExportRecordSet(TRecordSetModel& model, const QHeaderView& header, TRecordSetExportFormat format,
                     const QString& path, QString& error) {
  QList<int> columns;
  for (int visual = 0; visual < header.count(); ++visual) {
    const int column = header.logicalIndex(visual);
    if (!header.isSectionHidden(column)) columns << column;
  }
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
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}
