/*
 * Dispatches between renderer kinds and their text codecs. The five component kinds go to their
 * own encoders and decoders, and every other kind goes to the library codec. Encoding first checks
 * the renderer's dynamic type against the kind and returns an empty text on a mismatch.
 */
#include "styling/renderer_codec.h"

#include "document/layer_types.h"
#include "component/external_renderer.h"
#include "styling/component_renderer_codec.h"
#include "styling/library_renderer_codec.h"
#include "styling/renderer_catalogue.h"
#include "styling/renderer_text.h"

namespace {

// Gives null when the renderer is not a T, which sends the switch on to its empty result.
template <class T>
const T* as(const cv::mc::Renderer& renderer) {
  return dynamic_cast<const T*>(&renderer);
}

}  // namespace

QString RendererToText(int kind, const cv::mc::Renderer& renderer) {
  switch (kind) {
    case rendererClassBreaks:
      if (const auto* r = as<cv::mc::ClassBreaksRenderer>(renderer)) return ClassBreaksToText(*r);
      break;
    case rendererDotDensity:
      if (const auto* r = as<cv::mc::DotDensityRenderer>(renderer)) return DotDensityToText(*r);
      break;
    case rendererLabel:
      if (const auto* r = as<cv::mc::LabelRenderer>(renderer)) return LabelToText(*r);
      break;
    case rendererValueMap:
      if (const auto* r = as<cv::mc::ValueMapRenderer>(renderer)) return ValueMapToText(*r);
      break;
    case rendererLabelPlacer:
      if (const auto* r = as<cv::mc::LabelPlacerRenderer>(renderer)) {
        // The background is taken from the placer object itself, and its kind is worked out from
        // that object rather than from any theme record.
        const auto background = r->backgroundRenderer();
        return LabelPlacerToText(*r, background.get(), background ? RendererTypeOf(*background) : rendererNone);
      }
      break;
    default:
      // An outside renderer must map back to this very kind through its class name; otherwise a
      // renderer of another library kind would be written under this kind's command.
      if (const auto* r = as<cv::mc::ExternalRenderer>(renderer); r && RendererTypeOf(*r) == kind)
        return LibraryRendererToText(kind, *r);
      break;
  }
  return {};
}

std::shared_ptr<cv::mc::Renderer> TextToRenderer(int kind, const QString& text, TRendererTextReader& reader) {
  switch (kind) {
    case rendererClassBreaks: return TextToClassBreaks(text, reader);
    case rendererDotDensity: return TextToDotDensity(text, reader);
    case rendererLabel: return TextToLabel(text, reader);
    case rendererValueMap: return TextToValueMap(text, reader);
    case rendererLabelPlacer: return TextToLabelPlacer(text, reader);
    // Every non-component kind reaches the library decoder, which returns null for kinds outside
    // the library.
    default: return TextToLibraryRenderer(kind, text, reader);
  }
}

std::shared_ptr<cv::mc::Renderer> TextToRenderer(int kind, const QString& text) {
  // A default reader decodes String, InputFile and Colour fields directly.
  TRendererTextReader plain;
  return TextToRenderer(kind, text, plain);
}
