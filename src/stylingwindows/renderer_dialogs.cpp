/*
 * Keeps one editing dialog per renderer kind, in a table indexed by kind that covers kinds 0
 * through rendererFLU. Registering stores a dialog for a kind and lookup returns a copy of it.
 * Kinds outside the table are ignored on registering and give an empty function on lookup.
 */
#include "stylingwindows/renderer_dialogs.h"

#include <array>

#include "stylingwindows/classification_dialogs.h"
#include "stylingwindows/geometry_renderer_dialog.h"
#include "stylingwindows/library_renderer_form.h"

namespace {

// The table is created on its first use, so registering does not depend on the order in which
// static objects are set up.
std::array<TRendererDialog, rendererFLU + 1>& registry() {
  static std::array<TRendererDialog, rendererFLU + 1> dialogs;
  return dialogs;
}

}  // namespace

void RegisterRendererDialog(TLayerRendererType kind, TRendererDialog dialog) {
  // A later registration for the same kind replaces the earlier one, so registering twice leaves
  // one dialog per kind.
  if (kind >= 0 && kind < int(registry().size())) registry()[kind] = std::move(dialog);
}

TRendererDialog RendererDialogFor(TLayerRendererType kind) {
  return kind >= 0 && kind < int(registry().size()) ? registry()[kind] : TRendererDialog();
}

void RegisterRendererDialogs() {
  // One line per family of dialogs, as each family arrives.
  RegisterLibraryRendererDialogs();
  RegisterClassificationDialogs();
  RegisterGeometryRendererDialogs();
}
