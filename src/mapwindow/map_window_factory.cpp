#include "mapwindow/map_window_factory.h"

#include "common/paths.h"
#include "document/data_connection_list.h"
#include "document/layer_toc.h"
#include "mapwindow/map_window.h"

TMapWindows::TMapWindows() : connections_(std::make_unique<TDataConnectionList>()) {}

TMapWindows::~TMapWindows() = default;

TMapWindowHost* TMapWindows::CreateMapWindow(TfrmCartoveris& frame) { return new TfrmMap(&frame, connections_.get()); }

// A theme file (".thm") opens like a data set: its theme in a new map that has no file yet.
bool TMapWindows::IsDataFile(const QString& file) const {
  return TLayerTOC::DroppableExtensions().contains(cv::extractFileExt(file).toUpper());
}

void RegisterMapWindows() {
  RegisterMapWindowFactory([] { return std::make_unique<TMapWindows>(); });
}
