/*
 * Moves the column layout between the table's header and the theme's saved settings. Restore sizes
 * every column from its field's Width, then replays the saved entries one after another. Because
 * each move follows the previous one, entries in ascending position, as Store writes them, rebuild
 * the saved order.
 */
#include "records/record_set_layout.h"

#include <QHeaderView>

#include "document/theme_parts.h"

void RestoreColumnLayout(QHeaderView& header, const QList<TRecordSetField>& fields, const TRecordSetSettings& settings) {
  for (int column = 0; column < fields.size(); ++column) header.resizeSection(column, fields[column].Width);
  for (const TRecordSetColumn& saved : settings.Columns) {
    int column = -1;
    for (int c = 0; c < fields.size(); ++c)
      if (fields[c].FieldName.compare(saved.FieldName, Qt::CaseInsensitive) == 0) column = c;
    if (column < 0) continue;
    const int target = saved.Position - 1;
    if (target >= 0 && target < fields.size()) header.moveSection(header.visualIndex(column), target);
    header.setSectionHidden(column, !saved.Visible);
  }
}

void StoreColumnLayout(const QHeaderView& header, const QList<TRecordSetField>& fields, TRecordSetSettings& settings) {
  settings.Columns.clear();
  for (int visual = 0; visual < fields.size(); ++visual) {
    const int column = header.logicalIndex(visual);
    // A logical index outside the fields is skipped, so it leaves no entry.
    if (column < 0 || column >= fields.size()) continue;
    const TRecordSetField& field = fields[column];
    TRecordSetColumn saved;
    saved.FieldName = field.FieldName;
    saved.DisplayName = field.DisplayName;
    saved.Visible = !header.isSectionHidden(column);
    saved.Width = saved.Visible ? header.sectionSize(column) : 100;
    saved.Decimals = field.Decimals;
    saved.Position = visual + 1;
    settings.Columns.push_back(saved);
  }
}
