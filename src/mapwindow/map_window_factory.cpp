#include "mapwindow/map_window_factory.h"

#include "common/paths.h"
#include "document/data_connection_list.h"
#include "documentwindows/layer_toc.h"
#include "geocoding/geo_index_manager.h"
#include "mapwindow/map_window.h"
#include "mapwindow/map_window_geocoding.h"

TMapWindows::TMapWindows()
    : connections_(std::make_unique<TDataConnectionList>()), geoIndices_(std::make_unique<TGeoIndexManager>()) {}

TMapWindows::~TMapWindows() = default;

TMapWindowHost* TMapWindows::CreateMapWindow(TMapFrame& frame) {
  auto* window = new TfrmMap(&frame, connections_.get());
  window->Geocoding().SetManager(geoIndices_.get());
  return window;
}

// A theme file (".thm") opens like a data set: its theme in a new map that has no file yet.
bool TMapWindows::IsDataFile(const QString& file) const {
  return TLayerTOC::DroppableExtensions().contains(cv::extractFileExt(file).toUpper());
}

void RegisterMapWindows() {
  RegisterMapWindowFactory([] { return std::make_unique<TMapWindows>(); });
}
