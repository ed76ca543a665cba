#pragma once
// The classification and label renderer dialogs as the rest of the system opens them: by kind,
// through the registry of renderer dialogs, and on a renderer held elsewhere (a group's member, a
// label placer's background).

class QWidget;
class TLayer;

namespace cv::mc {
class Renderer;
}

// Opens the dialog of a class breaks, dot density, label or value map renderer (kind 1 to 4) on
// the renderer itself; when it is cancelled the renderer's settings are put back. True when it was
// accepted; false for other kinds. fromThemeProperties: the value map's palettes are looked for in
// the resource folder.
bool EditComponentRenderer(QWidget* parent, TLayer& layer, cv::mc::Renderer& renderer, int kind,
                           bool fromThemeProperties);

// Registers the dialogs of kinds 1 to 4 (edited in place, put back on cancel), the group renderer
// (6) and the label placer (7, with its background renderer allowed).
void RegisterClassificationDialogs();
