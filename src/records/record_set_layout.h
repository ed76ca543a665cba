#pragma once
// The attribute window's layout kept in the theme (TRecordSetSettings) and the table's header:
// column order, widths, visibility, display names and decimals. A column's Position counts the
// table's fixed first column, so the first data column is at position 1.

#include <QList>

#include "records/record_set_field.h"

class QHeaderView;
struct TRecordSetSettings;

// Moves and hides the header's columns as settings say; a position outside the data columns
// leaves its column where it is. Widths come from the fields.
void RestoreColumnLayout(QHeaderView& header, const QList<TRecordSetField>& fields, const TRecordSetSettings& settings);

// Rebuilds settings' column list from the header, one entry per column (hidden ones too) in
// shown order; hidden columns keep the default width.
void StoreColumnLayout(const QHeaderView& header, const QList<TRecordSetField>& fields, TRecordSetSettings& settings);
