#pragma once
// The editing dialogs of the renderer kinds, found by kind: the theme properties' "&Edit..." and
// the group and label placer dialogs (for their background renderers) open the dialog registered
// for a kind. Each family of dialogs registers its kinds in RegisterRendererDialogs().

#include <functional>
#include <memory>

#include "document/layer_types.h"

class QWidget;
class TLayer;

namespace cv::mc {
class Renderer;
}

// Edits renderer, a renderer of the registered kind, for layer; the dialog may replace the object.
// True when the user accepted. Dialogs are shown through the dialog seam (cv::runForm),
// so scripted runs and tests drive them.
using TRendererDialog =
    std::function<bool(QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer)>;

void RegisterRendererDialog(TLayerRendererType kind, TRendererDialog dialog);
// The dialog of kind; empty when the kind has none (yet).
TRendererDialog RendererDialogFor(TLayerRendererType kind);
// Registers every family's dialogs; safe to call more than once.
void RegisterRendererDialogs();
