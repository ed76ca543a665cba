#pragma once
// Add Theme in a map window: the Add Theme dialog over every kind of data set, with several
// choices, and the chosen data sets added to the map in the order they were chosen. The same
// dialog, restricted to one kind and one choice, locates a data set that has moved. Add SDE Theme
// does the same for the data sets of spatial databases.

#include "document/data_set_discovery.h"

#include <functional>

class QWidget;
class TLayerManager;

// The theme shape a drawing class becomes (TLayerShape).
int DrawingShapeOf(const TMOFile& entry);

// Whether an entry names a coverage's feature class rather than a file-based data set.
bool IsCoverageEntry(const TMOFile& entry);

// Adds one discovered data set to the map: a theme file through importThemeFile (it runs in the
// map's interpreter), any other as a visible theme. False when it could not be added.
bool AddDiscoveredDataSet(TLayerManager& layers, const TMOFile& entry, bool sharing,
                          const std::function<bool(const QString& themeFile)>& importThemeFile);

// Shows the dialog (in the folder used last, at first the work folder) and adds what was chosen.
// Afterwards, also after Cancel, the current extent is set again with the full extent grown to
// hold it. Returns how many data sets were added.
int AddThemesThroughDialog(TLayerManager& layers, QWidget* parent,
                           const std::function<bool(const QString& themeFile)>& importThemeFile);

// Add SDE Theme in a map window: the spatial-database theme dialog over the map's shared
// connections; each data set chosen is added through the connection already open. Afterwards the
// current extent is set again as after Add Theme. Returns how many were added.
int AddSDEThemesThroughDialog(TLayerManager& layers, QWidget* parent);

// The dialog showing only the kinds of typeMask (DataSetMask), several choices allowed; false
// when it was cancelled or nothing was chosen.
bool ChooseDataSets(int typeMask, TMOFileList& chosen, QWidget* parent);

// Locating a moved data set (the layer manager's LocateDialog): the dialog shows only the kind of
// the missing file (a coverage when isCoverage), in the folder chosen last, with one choice.
// chosen becomes the data set picked, a coverage as its folder; false when none was.
bool LocateThroughAddThemeDialog(const QString& missingPath, bool isCoverage, QString& chosen);
