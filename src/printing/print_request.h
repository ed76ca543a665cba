#pragma once
// Print files asked for in a map window: its print tools and the "Generate Print File" menu. Each
// request reuses the page settings of the previous one and always shows the page dialog.

#include <QString>

#include "component/geometry_types.h"

class TLayer;
class TLayerManager;

// Makes a print file of area (map units): with ask the file is chosen in a save dialog first.
// When the setting "OpenMaps" is on and no map book was made, the print layout program opens it.
// True when the request succeeded.
bool GeneratePrintFile(TLayerManager& manager, const cv::mc::Rect& area, QString file, bool ask);

// The extent of theme's selection as a print file; the user is asked first whether to clear the
// selection (Yes clears it, No keeps it highlighted on the print, Cancel ends).
bool GenerateSelectionPrintFile(TLayerManager& manager, TLayer& theme);
