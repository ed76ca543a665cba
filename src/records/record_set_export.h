#pragma once
// Writes the rows of an attribute table, as shown (visible columns in their order, rows in their
// order, footers included), to a comma-separated, plain text (tab-separated), HTML, Word (.docx)
// or Excel (.xlsx) file. The file is replaced only when it was written whole.

#include <QList>
#include <QString>

class QHeaderView;
class TRecordSetModel;

enum class TRecordSetExportFormat { CommaSeparated, Text, Html, Word, Excel };

// The visible columns of the header, in the order shown.
QList<int> ShownColumns(const QHeaderView& header);

bool ExportRecordSet(TRecordSetModel& model, const QHeaderView& header, TRecordSetExportFormat format,
                     const QString& path, QString& error);
