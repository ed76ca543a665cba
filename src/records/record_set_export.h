#pragma once
// Writes the rows of an attribute table, as shown (visible columns in their order, rows in their
// order, footers included), to a comma-separated, plain text (tab-separated) or HTML file. The
// file is replaced only when it was written whole.

#include <QString>

class QHeaderView;
class TRecordSetModel;

enum class TRecordSetExportFormat { CommaSeparated, Text, Html };

bool ExportRecordSet(TRecordSetModel& model, const QHeaderView& header, TRecordSetExportFormat format,
                     const QString& path, QString& error);
