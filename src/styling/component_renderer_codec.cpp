/*
 * Writes each of five mapping-component renderers as a positional field list through
 * TRendererTextWriter and rebuilds it through TRendererFields, whose positions count from 1 in the
 * order written. Counted sections come before what follows them, so a reader works out each later
 * position from the count it has just read. The label placer nests a whole background renderer's
 * text as its last field, which goes through the general RendererToText and TextToRenderer.
 */
#include "styling/component_renderer_codec.h"

#include "common/fields.h"
#include "component/colour.h"
#include "document/layer_types.h"
#include "styling/renderer_codec.h"
#include "styling/renderer_text.h"

namespace {

// The legend labels of a class breaks renderer travel as its tag text with "@" for every comma.
constexpr QChar kLabelSeparator = u'@';

// Only the kinds from class breaks to value map, in the layer-types enumeration's order, can sit
// behind a label placer.
bool isPlacerBackgroundKind(int kind) { return kind >= rendererClassBreaks && kind <= rendererValueMap; }

}  // namespace

QString ClassBreaksToText(const cv::mc::ClassBreaksRenderer& renderer) {
  TRendererTextWriter out;
  out.Integer(renderer.symbolType());
  out.String(renderer.field());
  const int n = renderer.breakCount();
  out.Integer(n);
  for (int i = 0; i < n; ++i) {
    out.Symbol(renderer.symbol(i));
    out.Real(renderer.breakValue(i));
  }
  // n breaks make n + 1 classes, so there is one more symbol than breaks. With no breaks, no
  // symbol is written.
  if (n >= 1) out.Symbol(renderer.symbol(n));
  out.String(cv::replaceChar(renderer.tag(), u',', kLabelSeparator));
  return out.Text();
}

std::shared_ptr<cv::mc::ClassBreaksRenderer> TextToClassBreaks(const QString& text, TRendererTextReader& reader) {
  TRendererFields in(text, reader);
  auto renderer = std::make_shared<cv::mc::ClassBreaksRenderer>();
  renderer->setSymbolType(in.Integer(1));
  renderer->setField(in.String(2));
  const int n = in.ItemCount(3);
  renderer->setBreakCount(n);
  int position = 4;
  // Symbol i is at 4 + 2i, with break i right after it. For n = 2 the symbols sit at 4, 6 and 8,
  // the breaks at 5 and 7, and the tag at 9. With n = 0 the tag is field 4.
  for (int i = 0; i < n; ++i, position += 2) {
    // A missing symbol leaves the renderer's own symbol at that index.
    if (const auto symbol = in.Symbol(position)) renderer->setSymbol(i, *symbol);
    renderer->setBreakValue(i, in.Real(position + 1));
  }
  if (n >= 1) {
    if (const auto symbol = in.Symbol(position)) renderer->setSymbol(n, *symbol);
    ++position;
  }
  renderer->setTag(cv::replaceChar(in.String(position), kLabelSeparator, u','));
  return renderer;
}

QString DotDensityToText(const cv::mc::DotDensityRenderer& renderer) {
  TRendererTextWriter out;
  out.String(renderer.field());
  out.Boolean(renderer.drawBackground());
  // The colour travels as the integer cv::mc::colourValue makes of it and comes back through
  // colourFromValue.
  out.Integer(cv::mc::colourValue(renderer.dotColour()));
  out.Integer(renderer.dotSize());
  out.Real(renderer.dotValue());
  return out.Text();
}

std::shared_ptr<cv::mc::DotDensityRenderer> TextToDotDensity(const QString& text, TRendererTextReader& reader) {
  TRendererFields in(text, reader);
  auto renderer = std::make_shared<cv::mc::DotDensityRenderer>();
  renderer->setField(in.String(1));
  renderer->setDrawBackground(in.Boolean(2));
  renderer->setDotColour(cv::mc::colourFromValue(in.Colour(3)));
  renderer->setDotSize(in.Integer(4));
  renderer->setDotValue(in.Real(5));
  return renderer;
}

QString LabelToText(const cv::mc::LabelRenderer& renderer) {
  TRendererTextWriter out;
  out.String(renderer.field());
  out.String(renderer.legendText());
  out.Boolean(renderer.drawBackground());
  out.Boolean(renderer.allowDuplicates());
  out.Boolean(renderer.splineText());
  out.Boolean(renderer.flipText());
  out.TextSymbol(renderer.symbol(0));
  out.String(renderer.fittedField());
  out.String(renderer.heightField());
  out.String(renderer.rotationField());
  out.String(renderer.xOffsetField());
  out.String(renderer.yOffsetField());
  return out.Text();
}

std::shared_ptr<cv::mc::LabelRenderer> TextToLabel(const QString& text, TRendererTextReader& reader) {
  TRendererFields in(text, reader);
  auto renderer = std::make_shared<cv::mc::LabelRenderer>();
  renderer->setField(in.String(1));
  renderer->setLegendText(in.String(2));
  renderer->setDrawBackground(in.Boolean(3));
  renderer->setAllowDuplicates(in.Boolean(4));
  renderer->setSplineText(in.Boolean(5));
  renderer->setFlipText(in.Boolean(6));
  renderer->setSymbol(0, in.TextSymbol(7));
  // Texts of only seven fields keep the renderer's own fitted, height, rotation and offset fields.
  if (in.Count() > 7) {
    renderer->setFittedField(in.String(8));
    renderer->setHeightField(in.String(9));
    renderer->setRotationField(in.String(10));
    renderer->setXOffsetField(in.String(11));
    renderer->setYOffsetField(in.String(12));
  }
  return renderer;
}

QString ValueMapToText(const cv::mc::ValueMapRenderer& renderer) {
  TRendererTextWriter out;
  out.Integer(renderer.symbolType());
  out.String(renderer.field());
  out.Boolean(renderer.useDefault());
  out.Symbol(renderer.defaultSymbol());
  const int n = renderer.valueCount();
  out.Integer(n);
  // The tag text is split once: label i is its field i + 1, the heading everything after the labels.
  const QStringList tag = renderer.tag().split(u',');
  for (int i = 0; i < n; ++i) {
    out.String(renderer.value(i));
    // A tag with fewer than n fields gives empty labels for the rest.
    out.String(i < tag.size() ? tag[i] : QString());
    out.Symbol(renderer.symbol(i));
  }
  // Example: the tag "a,b,Head,er" with n = 2 writes labels a and b and the heading "Head,er".
  out.String(QStringList(tag.mid(n)).join(u','));
  return out.Text();
}

std::shared_ptr<cv::mc::ValueMapRenderer> TextToValueMap(const QString& text, TRendererTextReader& reader) {
  TRendererFields in(text, reader);
  auto renderer = std::make_shared<cv::mc::ValueMapRenderer>();
  renderer->setSymbolType(in.Integer(1));
  renderer->setField(in.String(2));
  renderer->setUseDefault(in.Boolean(3));
  if (const auto symbol = in.Symbol(4)) renderer->setDefaultSymbol(*symbol);
  const int n = in.ItemCount(5);
  renderer->setValueCount(n);
  QStringList tag;
  tag.reserve(n + 1);
  int position = 6;
  // Value i sits at 6 + 3i, with its label and symbol after it, and the heading sits at 6 + 3n.
  // For n = 2 these are fields 6 to 11, then 12.
  for (int i = 0; i < n; ++i, position += 3) {
    renderer->setValue(i, in.String(position));
    tag << in.String(position + 1);
    if (const auto symbol = in.Symbol(position + 2)) renderer->setSymbol(i, *symbol);
  }
  tag << in.String(position);
  // The labels and heading are joined back in the writer's order, so with n = 0 the tag is just
  // the heading.
  renderer->setTag(tag.join(u','));
  return renderer;
}

QString LabelPlacerToText(const cv::mc::LabelPlacerRenderer& renderer, const cv::mc::Renderer* background,
                          int backgroundKind) {
  // A background whose kind falls outside that range is written as none, with the flag false and
  // the kind rendererNone.
  const bool hasBackground = background && isPlacerBackgroundKind(backgroundKind);
  TRendererTextWriter out;
  out.String(renderer.field());
  out.String(renderer.valueField());
  out.TextSymbol(renderer.defaultSymbol());
  out.Boolean(renderer.placeAbove());
  out.Boolean(renderer.placeOn());
  out.Boolean(renderer.placeBelow());
  out.Real(renderer.symbolHeight());
  out.Real(renderer.symbolWidth());
  out.Boolean(renderer.maskLabels());
  out.Integer(cv::mc::colourValue(renderer.maskColour()));
  out.Boolean(renderer.drawBackground());
  out.Boolean(hasBackground);
  out.Boolean(renderer.allowDuplicates());
  out.Integer(hasBackground ? backgroundKind : rendererNone);
  // The field count is fixed: without a background its text is an empty fifteenth field.
  out.Raw(hasBackground ? RendererToText(backgroundKind, *background) : QString());
  return out.Text();
}

std::shared_ptr<cv::mc::LabelPlacerRenderer> TextToLabelPlacer(const QString& text, TRendererTextReader& reader) {
  TRendererFields in(text, reader);
  auto renderer = std::make_shared<cv::mc::LabelPlacerRenderer>();
  renderer->setField(in.String(1));
  renderer->setValueField(in.String(2));
  renderer->setDefaultSymbol(in.TextSymbol(3));
  renderer->setPlaceAbove(in.Boolean(4));
  renderer->setPlaceOn(in.Boolean(5));
  renderer->setPlaceBelow(in.Boolean(6));
  renderer->setSymbolHeight(in.Real(7));
  renderer->setSymbolWidth(in.Real(8));
  renderer->setMaskLabels(in.Boolean(9));
  renderer->setMaskColour(cv::mc::colourFromValue(in.Colour(10)));
  renderer->setDrawBackground(in.Boolean(11));
  renderer->setAllowDuplicates(in.Boolean(13));
  // Both the has-background flag and a usable kind are needed. Rest(15) hands the text from field
  // 15 on to the background's reader, because that text holds several fields of its own.
  const int backgroundKind = in.Integer(14);
  if (in.Boolean(12) && isPlacerBackgroundKind(backgroundKind))
    renderer->setBackgroundRenderer(TextToRenderer(backgroundKind, in.Rest(15), reader));
  return renderer;
}
