#pragma once
// The map file writer: a map as the script that rebuilds it in an empty map window, and the block
// of one theme (theme files, the save_layer command). Every line has the layout its reader
// expects; texts take the field encoding, and values read from a folder placeholder keep the form
// the map's lines gave them (TPlaceholderSpellings). Saving the lines to a file is the caller's
// part (cv::writeTextFile replaces the file atomically and reports a failure).

#include <QString>
#include <QStringList>

#include "document/map_window_properties.h"

class TLayer;
class TLayerManager;

// What the map window adds to the map's script.
struct TMapWindowSettings {
  TMapWindowProperties window;  // set_map_properties fields 1 to 8
  bool viewLocked = false;      // field 9
  QString lockPassword;         // field 10, as the window keeps it (protected)
  QStringList information;      // the map's description, one info line each
};

// The map's script, in the order a map file holds it: the extension, property, theme, geocode
// index and closing lines. targetFile is where the file will be written ("<rundir>" refers to its
// folder); an empty one keeps no placeholder that refers to the file's folder.
QStringList WriteMap(const TLayerManager& manager, const TMapWindowSettings& window, const QString& targetFile);

// Appends the block of one theme: banner, add_layer, its settings, and for feature themes their
// symbol, projection, editing, relate and renderer lines.
void WriteLayer(const TLayer& layer, const QString& targetFile, QStringList& lines);

// Whether a command word is one of the lines a theme's block holds: add_layer, the theme's
// settings, symbol, projection, indices, relates and renderers, and rem.
bool IsThemeLine(const QString& commandWord);

// Whether lines are the block of one theme, as a theme file holds it: after empty and rem lines
// the first command adds the theme (add_layer), no later line adds another, and every line is a
// theme line (a theme file that runs programs, copies files or opens maps is no theme file). When
// not, *refused (when given) says which line is wrong.
bool IsThemeBlock(const QStringList& lines, QString* refused = nullptr);

// The banner line of a theme: its encoded name padded with blanks to 45 characters.
QString ThemeBanner(const QString& themeName);

// The renderer command lines of a theme ("add_classbreaks_renderer ..."): the renderer codecs
// above the document write them, and install their writer before any map is read or written (the
// script interpreter does when it is made).
using TRendererLineWriter = QStringList (*)(const TLayer& layer);
void SetRendererLineWriter(TRendererLineWriter writer);
