#pragma once
// The catalogue of renderer kinds (TLayerRendererType): for each kind its name, the item that
// offers it in the theme properties, the class its renderer objects are created by, and the
// map-file command that stores it. The theme properties list their items in an order of their
// own; the item index is not the kind.

#include <QString>
#include <QStringList>
#include <memory>

#include "document/layer_types.h"

namespace cv::mc {
class Renderer;
}

struct TRendererKindInfo {
  TLayerRendererType kind;
  QString name;         // "rendererClassBreaks"
  QString themeItem;    // "class breaks"; empty for the kinds that are not offered
  QString className;    // "MapComponent.ClassBreaksRenderer"; empty for kinds without an object
  QString command;      // "add_classbreaks_renderer"; empty for kinds that write no line
};

constexpr int kRendererKindCount = rendererFLU + 1;

// The entry of a kind; a value outside 0..17 gives the entry of rendererNone.
const TRendererKindInfo& RendererKindInfo(int kind);

// The theme properties items in their order: "(none)", "class breaks", ..., "flu"; the chart
// and symbols kinds are not offered.
const QStringList& ThemePropertiesItems();
// The kind of item index (-1 outside the list) and the item index of a kind (-1 when not offered).
int ThemePropertiesItemKind(int index);
int ThemePropertiesItemIndex(int kind);

// The kinds whose objects come from the symbol and renderer library and draw into the map view
// they are given (8 to 14, 16 and 17).
bool IsLibraryRendererKind(int kind);

// A new renderer object by class name: "MapComponent." names give the mapping component's own
// renderers, every other name is looked up in the registry of outside renderers (the symbol and
// renderer library registers its classes there). Null for an unknown name.
std::shared_ptr<cv::mc::Renderer> CreateRendererObject(const QString& className);
// A new renderer of a kind, through its class name; null for kinds without an object.
std::shared_ptr<cv::mc::Renderer> CreateRenderer(int kind);

// The kind a renderer object belongs to: the component's renderers by their family, outside
// renderers by their class name; rendererNone for anything else.
int RendererTypeOf(const cv::mc::Renderer& renderer);
