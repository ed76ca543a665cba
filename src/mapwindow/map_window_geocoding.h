#pragma once
// A map window's geocoding: the indices it searches (chosen from the frame's shared manager and
// recorded in the map as add_geoindex lines), its search box and the drop-down list of matches,
// the "Geocodes" check list, and showing a chosen place on the map.

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <memory>

#include "geocoding/geo_index_options.h"
#include "geocoding/geo_match.h"
#include "geocodingwindows/geocode_list_window.h"
#include "geocodingwindows/geocode_search_window.h"

class QFrame;
class QListWidgetItem;
class TGeocodeCheckListBox;
class QToolBar;
class TfrmMap;
class TGeoIndex;
class TGeoIndexManager;
class TGeoNode;

class TMapGeocoding : public QObject {
  Q_OBJECT
public:
  // The window searches its own manager until SetManager gives it the frame's.
  explicit TMapGeocoding(TfrmMap& window);
  ~TMapGeocoding() override;

  void SetManager(TGeoIndexManager* manager);
  TGeoIndexManager* Manager() const { return options_.Manager(); }
  TGeoIndexOptions& Options() { return options_; }
  TGeoMatchList& Matches() { return matches_; }
  TformGeocodeList& ListWindow();
  TformGeocodeSearch& SearchWindow();

  // Puts the search box and its button on the geocoding toolbar.
  void AddSearchBox(QToolBar* toolbar);
  QLineEdit* SearchBox() const { return searchBox_; }
  // Searches the chosen indices for the text and drops the list of matches under the box.
  void Search(const QString& text);
  // Drops the list of the matches kept from earlier searches under the box.
  void ShowMatches();
  // Zooms to the node (at the index's scale, or to its extent) and flashes it; with
  // recordHistory the extent before goes onto the map's extent history.
  void ShowNode(TGeoNode* node, TGeoIndex* index, bool recordHistory = true);
  // Loads the indices the map's add_geoindex lines name (once each) and rebuilds the check list;
  // the panel shows only while the manager holds an index.
  void Refresh(QFrame* panel, TGeocodeCheckListBox* checklist);
  // The open dialog of "Add a Geocode Index...".
  void AddIndexWithDialog();
  // The "Geocode Index Manager" dialog of "Edit Geocode Options...".
  void EditOptions();
  // The Geocode Search window of "Browse Geocode Indices...", filled from the manager.
  void Browse();

private:
  void checked(QListWidgetItem* item);
  void forget(TGeoIndex* index);
  // Makes the map's add_geoindex files follow the chosen indices.
  void recordChoice();

  TfrmMap& window_;
  std::unique_ptr<TGeoIndexManager> ownManager_;
  TGeoIndexOptions options_;
  TGeoMatchList matches_;
  QPointer<TformGeocodeList> listWindow_;
  QPointer<TformGeocodeSearch> searchWindow_;
  QPointer<QLineEdit> searchBox_;
  QStringList loadedFiles_;  // add_geoindex files already taken in
};
