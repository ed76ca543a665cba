/*
 * Opens the renderer dialogs of the classification and label families, each on a renderer given as
 * the base renderer type. editAs checks the renderer's family, creates the matching modal form,
 * hands it the renderer and layer, lets the caller adjust it, then runs it. EditComponentRenderer
 * wraps the four editable kinds with a settings copy, so a cancelled dialog leaves the renderer as
 * it was. RegisterClassificationDialogs puts these openers into the renderer dialog registry by
 * kind.
 */
#include "stylingwindows/classification_dialogs.h"

#include <functional>

#include "component/class_breaks_renderer.h"
#include "component/dot_density_renderer.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/value_map_renderer.h"
#include "document/layer.h"
#include "stylingwindows/class_breaks_dialog.h"
#include "stylingwindows/dot_density_dialog.h"
#include "stylingwindows/group_renderer_dialog.h"
#include "stylingwindows/label_placer_dialog.h"
#include "stylingwindows/label_renderer_dialog.h"
#include "stylingwindows/renderer_dialogs.h"
#include "stylingwindows/renderer_form_parts.h"
#include "stylingwindows/value_map_dialog.h"

namespace {

// Shows form of the family Family on renderer; false when the renderer is of another family.
template <typename Form, typename Family>
bool editAs(QWidget* parent, TLayer& layer, cv::mc::Renderer& renderer, const std::function<void(Form&)>& prepare = {}) {
  // A renderer of another family returns false without any dialog being shown.
  auto* family = dynamic_cast<Family*>(&renderer);
  if (!family) return false;
  // The form lives on the stack and is modal, so it is gone once this call returns.
  Form form(parent);
  form.Renderer = family;
  form.Layer = &layer;
  // The prepare step runs after Renderer and Layer are set and before Execute, which fills the
  // form from them.
  if (prepare) prepare(form);
  return form.Execute();
}

}  // namespace

bool EditComponentRenderer(QWidget* parent, TLayer& layer, cv::mc::Renderer& renderer, int kind,
                           bool fromThemeProperties) {
  // The copy is taken before any dialog runs, because the forms edit the renderer directly; an
  // unknown kind returns before the copy is used.
  const std::shared_ptr<cv::mc::Renderer> saved = SettingsCopy(renderer);
  bool accepted = false;
  switch (kind) {
    case rendererClassBreaks:
      accepted = editAs<TformClassBreaksRenderer, cv::mc::ClassBreaksRenderer>(parent, layer, renderer);
      break;
    case rendererDotDensity:
      accepted = editAs<TformDotDensityRenderer, cv::mc::DotDensityRenderer>(parent, layer, renderer);
      break;
    case rendererLabel:
      accepted = editAs<TformLabelRenderer, cv::mc::LabelRenderer>(parent, layer, renderer);
      break;
    case rendererValueMap:
      accepted = editAs<TformValueMapRenderer, cv::mc::ValueMapRenderer>(
          parent, layer, renderer,
          [fromThemeProperties](TformValueMapRenderer& form) { form.PalettesInResourceFolder = fromThemeProperties; });
      break;
    default:
      return false;
  }
  // Cancelling, or a renderer of the wrong family, puts the saved settings back.
  if (!accepted) RestoreSettings(renderer, *saved);
  return accepted;
}

void RegisterClassificationDialogs() {
  // Each of the four kinds gets its own opener, capturing its kind; a null renderer gives false,
  // and registry callers always get the resource-folder palettes.
  for (const TLayerRendererType kind : {rendererClassBreaks, rendererDotDensity, rendererLabel, rendererValueMap})
    RegisterRendererDialog(kind, [kind](QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer) {
      return renderer && EditComponentRenderer(parent, layer, *renderer, kind, true);
    });
  // The group renderer is opened through editAs directly, without the settings copy, so its cancel
  // restores nothing here.
  RegisterRendererDialog(rendererGroup, [](QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer) {
    return renderer && editAs<TformGroupRenderer, cv::mc::GroupRenderer>(parent, layer, *renderer);
  });
  RegisterRendererDialog(rendererLabelPlacer,
                         [](QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer) {
                           return renderer && editAs<TformLabelPlacerRenderer, cv::mc::LabelPlacerRenderer>(
                                                  parent, layer, *renderer,
                                                  [](TformLabelPlacerRenderer& form) { form.SetAllowBackground(true); });
                         });
}
