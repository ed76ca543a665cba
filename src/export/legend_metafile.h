#pragma once
// The small metafiles that accompany a printed map: the legend of the map's themes and a title.

#include <QString>

class TLayerManager;

// The legend of every theme that is accessible and printed in the legend, in the manager's order:
// a 200-pixel wide metafile with each theme's name over its legend rows. opaque fills it white;
// border frames it. False, with error set, when the file cannot be written.
bool ExportLegendMetafile(const TLayerManager& manager, const QString& file, bool opaque, bool border,
                          QString* error = nullptr);

// The height of that legend in pixels.
int LegendMetafileHeight(const TLayerManager& manager);

// A transparent metafile exactly the size of text in the font asked for (size in points of a 96
// dpi device). False, with error set, when the file cannot be written.
bool WriteTitleMetafile(const QString& file, const QString& fontName, int size, const QString& text, bool bold,
                        QString* error = nullptr);
