/*
 * Maps renderer kinds to and from the chooser's texts by their place in one table, builds the list
 * that a mask allows, and runs the list chooser through the dialog seam. Both mask helpers share
 * one rule: the dot-density bit is dropped unless the theme is a polygon theme.
 */
#include "styling/renderer_type_chooser.h"

#include "common/dialogs.h"

namespace {

// Index k is kind k and bit k of every mask, so inserting a text here would shift every kind and
// every mask.
const char* const kTexts[] = {"None", "Class Breaks", "Dot Density", "Label",
                              "Value Map", "Chart", "Group", "Label Placer"};
constexpr int kTextCount = int(std::size(kTexts));

constexpr int bit(int kind) { return 1 << kind; }

int withoutDotDensityOffPolygons(int mask, TLayerShape shape) {
  return shape == shapePolygon ? mask : mask & ~bit(rendererDotDensity);
}

}  // namespace

QString RendererTypeText(int kind) {
  return kind >= 0 && kind < kTextCount ? QString::fromLatin1(kTexts[kind]) : QString();
}

int RendererTypeOfText(const QString& text) {
  for (int kind = 0; kind < kTextCount; ++kind)
    if (text == QLatin1String(kTexts[kind])) return kind;
  return rendererNone;
}

QStringList TformRendererType::Items() const {
  QStringList items;
  for (int kind = 0; kind < kTextCount; ++kind)
    if (Mask & bit(kind)) items << RendererTypeText(kind);
  return items;
}

bool TformRendererType::Execute() {
  QString chosen = RendererTypeText(Current);
  if (!cv::dialogs().chooseItem(QString::fromLatin1(kCaption), Items(), chosen)) return false;
  // A text that is not in the table, such as an empty choice, maps to rendererNone.
  Kind = RendererTypeOfText(chosen);
  return true;
}

int GroupMemberMask(TLayerShape shape) {
  const int mask = bit(rendererClassBreaks) | bit(rendererDotDensity) | bit(rendererLabel) | bit(rendererValueMap) |
                   bit(rendererLabelPlacer);
  return withoutDotDensityOffPolygons(mask, shape);
}

int PlacerBackgroundMask(TLayerShape shape) {
  const int mask = bit(rendererClassBreaks) | bit(rendererDotDensity) | bit(rendererLabel) | bit(rendererValueMap);
  return withoutDotDensityOffPolygons(mask, shape);
}
