#include "mapwindow/map_window_factory.h"

#include "document/data_connection_list.h"
#include "mapwindow/map_window.h"

TMapWindows::TMapWindows() : connections_(std::make_unique<TDataConnectionList>()) {}

TMapWindows::~TMapWindows() = default;

TMapWindowHost* TMapWindows::CreateMapWindow(TfrmCartoveris& frame) { return new TfrmMap(&frame, connections_.get()); }

void RegisterMapWindows() {
  RegisterMapWindowFactory([] { return std::make_unique<TMapWindows>(); });
}
