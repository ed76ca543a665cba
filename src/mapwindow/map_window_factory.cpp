#include "mapwindow/map_window_factory.h"

#include "common/paths.h"
#include "document/data_connection_list.h"
#include "document/layer_toc.h"
#include "mapwindow/map_window.h"

TMapWindows::TMapWindows() : connections_(std::make_unique<TDataConnectionList>()) {}

TMapWindows::~TMapWindows() = default;

TMapWindowHost* TMapWindows::CreateMapWindow(TfrmCartoveris& frame) { return new TfrmMap(&frame, connections_.get()); }

// A theme file (".thm") is a script of its own: it runs like a map.
bool TMapWindows::IsDataFile(const QString& file) const {
  const QString ext = cv::extractFileExt(file).toUpper();
  return ext != QLatin1String(".THM") && TLayerTOC::DroppableExtensions().contains(ext);
}

void RegisterMapWindows() {
  RegisterMapWindowFactory([] { return std::make_unique<TMapWindows>(); });
}
