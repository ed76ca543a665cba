/*
 * Registers each library renderer class with the mapping component's outside-renderer registry,
 * under its schema's class name, with a factory that makes a new default instance of that class.
 */
#include "symbology/library_registration.h"

#include "component/external_renderer.h"
#include "symbology/access2000_renderer.h"
#include "symbology/boundary_renderer.h"
#include "symbology/buffer_renderer.h"
#include "symbology/dangles_renderer.h"
#include "symbology/dissolve_renderer.h"
#include "symbology/flu_renderer.h"
#include "symbology/intersection_renderer.h"
#include "symbology/sql_class_breaks_renderer.h"
#include "symbology/sql_value_map_renderer.h"

namespace cv::sym {
namespace {

// The name is read from T::Schema(), so no class name is written out here.
template <class T>
void registerClass(cv::mc::ExternalRendererRegistry& registry) {
  registry.add(T::Schema().className, [] { return std::make_shared<T>(); });
}

}  // namespace

void RegisterLibraryRenderers() {
  auto& registry = cv::mc::ExternalRendererRegistry::instance();
  registerClass<R_Buffer>(registry);
  registerClass<R_Boundary>(registry);
  registerClass<R_Dissolve>(registry);
  registerClass<R_Dangles>(registry);
  registerClass<R_Intersection>(registry);
  registerClass<R_Access2000>(registry);
  registerClass<R_SQLValueMap>(registry);
  registerClass<R_SQLClassBreaks>(registry);
  registerClass<R_FLU>(registry);
}

}  // namespace cv::sym
