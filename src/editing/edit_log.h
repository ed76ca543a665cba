#pragma once
// The edit log of a theme (TLayer::UndoList): every feature change made by the editing commands
// and the attribute table is recorded so that it can be undone. Changes linked to the one before
// them form a group that one undo reverses at once.

#include <QString>
#include <QStringList>

#include "document/theme_parts.h"

class TLayer;
namespace cv::mc {
class MapLayer;
class RecordSet;
class Shape;
}  // namespace cv::mc

// The process-wide link setting (set_edit_linked), copied into every new entry.
bool EditLinkSetting();
void SetEditLinkSetting(bool linked);

// Whether changes of the theme are logged: it allows undo, or its attribute window is open.
bool LogsEdits(const TLayer& layer);

// Logs the current record of records (its "Shape" and every field's name and value) as a change
// of the given action; null when the theme logs nothing. The shape goes into ShapeAfter for an
// add, ShapeBefore for a delete and both for an edit.
GEditFeature* LogEdit(TLayer& layer, TEditAction action, const cv::mc::RecordSet& records, bool linked);
// Removes the last entry (its change failed).
void RemoveLastEdit(TLayer& layer);

// Position of the first entry of the last group (-1 when the log is empty).
int LastEditGroupStart(const GEditFeatureList& log);

// Reverses the last group, newest first, removing its entries; true when at least one change was
// written. A group of more than one change is written staged (see TFeatureEditor), so a kill
// leaves the data set as it was before or after the undo. error is set when the data set could
// not be written at all.
bool UndoLastEditGroup(TLayer& layer, QString* error = nullptr);

// The last group as the lines of the undo file: the entry count, then per entry (oldest first)
// its action, shapes as shape text, link flag, field count and NAME=value lines.
QStringList LastEditGroupLines(const TLayer& layer);

// Finds the record of shape in layer: the record hinted at when its shape still matches, else a
// search with the shape, else by kind within tolerance. -1 when there is none.
qint64 FindRecordOfShape(const cv::mc::MapLayer& layer, const cv::mc::Shape& shape, qint64 hint, double tolerance);
