/*
 * Builds a theme's renderer command lines for the map writer, each as "command reference,text",
 * with the encoded theme name as the reference. A group theme writes one line per background
 * record, tagged with that record's kind. Any other theme writes at most one line for its main
 * renderer. Renderers whose text comes out empty write no line. InstallRendererPersistence hands
 * RendererLines to the map writer.
 */
#include "styling/renderer_persistence.h"

#include "component/label_placer_renderer.h"
#include "component/renderer.h"
#include "document/layer.h"
#include "document/map_writer.h"
#include "document/text_encodings.h"
#include "styling/component_renderer_codec.h"
#include "styling/renderer_catalogue.h"
#include "styling/renderer_codec.h"

namespace {

// A single space separates the command from its comma-separated arguments.
QString line(const QString& command, const QString& arguments) { return command + u' ' + arguments; }

// A main label placer draws over the theme's first background record.
QString mainLabelPlacerText(const TLayer& layer, const cv::mc::LabelPlacerRenderer& placer) {
  // Record 0 is the first background record; when it is missing or holds no renderer, the placer
  // is written with no background.
  const TBackgroundRendererRec* background = layer.BackgroundRenderer(0);
  if (!background || !background->Renderer) return LabelPlacerToText(placer, nullptr, rendererNone);
  return LabelPlacerToText(placer, background->Renderer.get(), background->Kind);
}

}  // namespace

QString RendererLayerReference(const TLayer& layer) { return EncodeText(layer.Name()); }

QStringList RendererLines(const TLayer& layer) {
  const int kind = layer.Renderer();
  const QString reference = RendererLayerReference(layer);
  QStringList lines;
  // Each group line carries the member's kind after the reference so it can be decoded with the
  // right codec, e.g. "add_group_renderer ref,4,text" for a value map member.
  if (kind == rendererGroup) {
    const QString command = RendererKindInfo(rendererGroup).command;
    for (const TBackgroundRendererRec& record : layer.BackgroundRenderers) {
      if (!record.Renderer) continue;
      const QString text = RendererToText(record.Kind, *record.Renderer);
      if (!text.isEmpty()) lines << line(command, reference + u',' + QString::number(record.Kind) + u',' + text);
    }
    return lines;
  }
  const QString command = RendererKindInfo(kind).command;
  const std::shared_ptr<cv::mc::Renderer> renderer = layer.MapRenderer();
  // Kinds without a command and themes without a renderer object write nothing.
  if (kind == rendererNone || command.isEmpty() || !renderer) return lines;
  QString text;
  // Here the theme's first background record is written as the placer's background, whereas
  // RendererToText writes the placer's own background renderer.
  if (const auto* placer = dynamic_cast<const cv::mc::LabelPlacerRenderer*>(renderer.get());
      placer && kind == rendererLabelPlacer)
    text = mainLabelPlacerText(layer, *placer);
  else
    text = RendererToText(kind, *renderer);
  if (!text.isEmpty()) lines << line(command, reference + u',' + text);
  return lines;
}

void InstallRendererPersistence() { SetRendererLineWriter(&RendererLines); }
