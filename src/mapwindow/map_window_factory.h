#pragma once
// The frame's source of map windows: every map window of one frame shares this factory's data
// connection list and geocode index manager.

#include <memory>

#include "mapwindow/map_window_host.h"

class TDataConnectionList;
class TGeoIndexManager;

class TMapWindows : public TMapWindowFactory {
public:
  TMapWindows();
  ~TMapWindows() override;
  TMapWindowHost* CreateMapWindow(TMapFrame& frame) override;
  // The data sets the table of contents takes when dropped.
  bool IsDataFile(const QString& file) const override;
  TDataConnectionList& DataConnections() { return *connections_; }
  TGeoIndexManager& GeoIndexManager() { return *geoIndices_; }

private:
  std::unique_ptr<TDataConnectionList> connections_;
  std::unique_ptr<TGeoIndexManager> geoIndices_;
};

// Registers the map window as the one frames create (once, at start-up).
void RegisterMapWindows();
