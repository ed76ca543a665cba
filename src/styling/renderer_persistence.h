#pragma once
// The renderer lines of a theme's block in a map or theme file.

#include <QString>
#include <QStringList>

class TLayer;

// The renderer command line(s) of a theme for its map file block: none for kinds 0, 5, 15; one
// add_group_renderer line per background renderer for kind 6; one line otherwise. A main label
// placer is written with the theme's first background renderer record as its background.
QStringList RendererLines(const TLayer& layer);

// The layer reference of a renderer line: the theme's name as an encoded text.
QString RendererLayerReference(const TLayer& layer);

// Makes the map writer write each theme's renderer lines with RendererLines.
void InstallRendererPersistence();
