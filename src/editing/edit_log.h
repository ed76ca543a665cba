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
// add, ShapeBefore for a delete and both for an edit. The record's id is that of the data set's
// revision idRevision.
GEditFeature* LogEdit(TLayer& layer, TEditAction action, const cv::mc::RecordSet& records, bool linked,
                      quint64 idRevision);
// Removes the last entry (its change failed).
void RemoveLastEdit(TLayer& layer);

// Position of the first entry of the last group (-1 when the log is empty).
int LastEditGroupStart(const GEditFeatureList& log);

// Reverses the last group, newest first, removing its entries; true when at least one change was
// written. Each entry finds the very record it changed: its id followed through every change of
// the data set since (cv::mc::OpenDataSet), the record's shape confirming it; a record deleted or
// changed meanwhile outside the log is skipped. A group of more than one change is written staged
// (see TFeatureEditor), so a kill leaves the data set as it was before or after the undo. error is
// set when the data set could not be written at all.
bool UndoLastEditGroup(TLayer& layer, QString* error = nullptr);

// The last group as the lines of the undo file: the entry count, then per entry (oldest first)
// its action, shapes as shape text, link flag, field count and NAME=value lines.
QStringList LastEditGroupLines(const TLayer& layer);

// Finds a record of shape in layer: a search with the shape, else by kind within tolerance. -1
// when there is none.
qint64 FindRecordOfShape(const cv::mc::MapLayer& layer, const cv::mc::Shape& shape, double tolerance);
