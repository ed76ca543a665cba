#include "styling/renderer_catalogue.h"

#include <array>

#include "component/class_breaks_renderer.h"
#include "component/dot_density_renderer.h"
#include "component/external_renderer.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/value_map_renderer.h"
#include "symbology/library_registration.h"

namespace {

using Catalogue = std::array<TRendererKindInfo, kRendererKindCount>;

const Catalogue& catalogue() {
  static const Catalogue entries{{
      // Draws the theme's features with the theme's own symbol.
      {rendererNone, "rendererNone", "(none)", "", "remove_renderer"},
      // Classes of a numeric field between break values, one symbol per class.
      {rendererClassBreaks, "rendererClassBreaks", "class breaks", "MapComponent.ClassBreaksRenderer",
       "add_classbreaks_renderer"},
      // Dots inside each area in proportion to a field.
      {rendererDotDensity, "rendererDotDensity", "dot density", "MapComponent.DotDensityRenderer",
       "add_dotdensity_renderer"},
      // A field's value written at each feature.
      {rendererLabel, "rendererLabel", "label (annotation)", "MapComponent.LabelRenderer", "add_label_renderer"},
      // One symbol per listed value of a field.
      {rendererValueMap, "rendererValueMap", "value map", "MapComponent.ValueMapRenderer", "add_valuemap_renderer"},
      // Kept for its number only: there is no chart renderer, so it is never offered nor stored.
      {rendererChart, "rendererChart", "", "", ""},
      // Several renderers drawn one over the other; stored as one line per member.
      {rendererGroup, "rendererGroup", "group", "MapComponent.GroupRenderer", "add_group_renderer"},
      // Labels placed without overlaps, over an optional background renderer.
      {rendererLabelPlacer, "rendererLabelPlacer", "label placer", "MapComponent.LabelPlacer",
       "add_labelplacer_renderer"},
      // Labels from a related database table.
      {rendererAccess2000, "rendererAccess2000", "advanced label", "MSSymbol.R_Access2000", "add_access2000_renderer"},
      // Buffer zones around the features.
      {rendererBuffer, "rendererBuffer", "buffer", "MSSymbol.R_Buffer", "add_buffer_renderer"},
      // Classes looked up by value in a database table.
      {rendererSQLValueMap, "rendererSQLValueMap", "sql value map", "MSSymbol.R_SQLValueMap",
       "add_sql_valuemap_renderer"},
      // The boundaries between neighbouring polygons.
      {rendererBoundary, "rendererBoundary", "boundary", "MSSymbol.R_Boundary", "add_boundary_renderer"},
      // Features merged by equal values of a field.
      {rendererDissolve, "rendererDissolve", "dissolve", "MSSymbol.R_Dissolve", "add_dissolve_renderer"},
      // Loose line ends.
      {rendererDangles, "rendererDangles", "dangles", "MSSymbol.R_Dangles", "add_dangles_renderer"},
      // Places where lines cross.
      {rendererIntersection, "rendererIntersection", "intersection", "MSSymbol.R_Intersection",
       "add_intersection_renderer"},
      // Kept for its number only: never offered, never stored.
      {rendererSymbols, "rendererSymbols", "", "", ""},
      // Classes of ranges looked up in a database table.
      {rendererSQLClassBreaks, "rendererSQLClassBreaks", "sql class breaks", "MSSymbol.R_SQLClassBreaks",
       "add_sql_classbreaks_renderer"},
      // Buffer zones of another theme by distance, field or matrix, labelled.
      {rendererFLU, "rendererFLU", "flu", "MSSymbol.R_FLU", "add_flu_renderer"},
  }};
  return entries;
}

// The theme properties list, by kind.
constexpr TLayerRendererType kThemeItemKinds[] = {
    rendererNone,         rendererClassBreaks, rendererDotDensity,     rendererLabel,    rendererValueMap,
    rendererLabelPlacer,  rendererGroup,       rendererAccess2000,     rendererBuffer,
    rendererSQLValueMap,  rendererSQLClassBreaks, rendererBoundary,    rendererDissolve, rendererDangles,
    rendererIntersection, rendererFLU,
};
constexpr int kThemeItemCount = int(std::size(kThemeItemKinds));

}  // namespace

const TRendererKindInfo& RendererKindInfo(int kind) {
  return catalogue()[kind >= 0 && kind < kRendererKindCount ? size_t(kind) : 0];
}

const QStringList& ThemePropertiesItems() {
  static const QStringList items = [] {
    QStringList list;
    for (const TLayerRendererType kind : kThemeItemKinds) list << RendererKindInfo(kind).themeItem;
    return list;
  }();
  return items;
}

int ThemePropertiesItemKind(int index) { return index >= 0 && index < kThemeItemCount ? kThemeItemKinds[index] : -1; }

int ThemePropertiesItemIndex(int kind) {
  for (int i = 0; i < kThemeItemCount; ++i)
    if (kThemeItemKinds[i] == kind) return i;
  return -1;
}

bool IsLibraryRendererKind(int kind) {
  return (kind >= rendererAccess2000 && kind <= rendererIntersection) || kind == rendererSQLClassBreaks ||
         kind == rendererFLU;
}

std::shared_ptr<cv::mc::Renderer> CreateRendererObject(const QString& className) {
  using namespace cv::mc;
  auto is = [&className](const char* name) { return className.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (is("MapComponent.ClassBreaksRenderer")) return std::make_shared<ClassBreaksRenderer>();
  if (is("MapComponent.DotDensityRenderer")) return std::make_shared<DotDensityRenderer>();
  if (is("MapComponent.LabelRenderer")) return std::make_shared<LabelRenderer>();
  if (is("MapComponent.ValueMapRenderer")) return std::make_shared<ValueMapRenderer>();
  if (is("MapComponent.GroupRenderer")) return std::make_shared<GroupRenderer>();
  if (is("MapComponent.LabelPlacer")) return std::make_shared<LabelPlacerRenderer>();
  static const bool libraryRegistered = (cv::sym::RegisterLibraryRenderers(), true);
  Q_UNUSED(libraryRegistered);
  return ExternalRendererRegistry::instance().create(className);
}

std::shared_ptr<cv::mc::Renderer> CreateRenderer(int kind) {
  const QString className = RendererKindInfo(kind).className;
  return className.isEmpty() ? nullptr : CreateRendererObject(className);
}

int RendererTypeOf(const cv::mc::Renderer& renderer) {
  using cv::mc::RendererKind;
  switch (renderer.kind()) {
    case RendererKind::ClassBreaks: return rendererClassBreaks;
    case RendererKind::DotDensity: return rendererDotDensity;
    case RendererKind::Label: return rendererLabel;
    case RendererKind::ValueMap: return rendererValueMap;
    case RendererKind::Group: return rendererGroup;
    case RendererKind::LabelPlacer: return rendererLabelPlacer;
    case RendererKind::External: {
      const QString className = static_cast<const cv::mc::ExternalRenderer&>(renderer).className();
      for (const TRendererKindInfo& info : catalogue())
        if (!info.className.isEmpty() && info.className.compare(className, Qt::CaseInsensitive) == 0) return info.kind;
      return rendererNone;
    }
    case RendererKind::SingleSymbol: return rendererNone;
  }
  return rendererNone;
}
