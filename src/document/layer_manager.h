#pragma once
// The themes of one map, in drawing order (index 0 on top), mirrored into the map view's layer
// collection, with the map-wide settings that belong to the document: units, coordinate systems,
// the timer script, the extent history, the map extensions and the relocation memory used while
// a map loads. It works without a view too (batch runs): the themes then keep their component
// layers themselves.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "component/geometry_types.h"
#include "document/data_set_locator.h"
#include "document/extent_history.h"
#include "document/layer.h"
#include "document/layer_name_index.h"
#include "document/layer_types.h"
#include "document/placeholder_spellings.h"

namespace cv::mc {
class CoordinateSystem;
class Layer;
class MapView;
}  // namespace cv::mc

class TDataConnection;
class TDataConnectionList;
class TMarkerList;

// Converts a survey project (".PRJ") into shapefiles; installed by the project conversion.
class TSurveyProjectConverter {
public:
  virtual ~TSurveyProjectConverter() = default;
  // How many coordinates, lines and polygons the project holds; false when it cannot be read.
  virtual bool Count(const QString& project, int& coordinates, int& lines, int& polygons) = 0;
  // Writes the named shapefiles (an empty name skips that kind), reporting progress.
  virtual bool Convert(const QString& project, const QString& coordinateFile, const QString& lineFile,
                       const QString& polygonFile, const std::function<void(int position, int count)>& progress) = 0;
  // What the last conversion could not convert; empty when it converted everything.
  virtual QString ProblemReport() const { return {}; }
};

class TLayerManager : public QObject, public TDataSetLocator {
  Q_OBJECT
public:
  explicit TLayerManager(QObject* parent = nullptr);
  ~TLayerManager() override;

  // Fields, in the order the manager keeps them.
  cv::mc::MapView* Map() const;
  // Attaches a view: the themes already loaded join its layer collection in the same order.
  void SetMap(cv::mc::MapView* map);
  const std::vector<std::unique_ptr<TLayer>>& Layers() const { return layers_; }
  QPointer<QWidget> HidePanel;
  QString TempDir;
  // The folder for temporary files: TempDir, else the settings' one, else the user's private
  // folder in the system's temporary folder.
  QString TemporaryFolder() const;
  bool SwapXY = false;
  bool NegateX = false;
  bool NegateY = false;
  QString TimerScript;
  int TimerCycle = 60;
  bool TimerEnabled = false;
  TDataConnectionList* DataConnections = nullptr;  // not owned
  TMarkerList* Markers = nullptr;                  // not owned
  double DefaultScale = 1000.0;
  GExtentManager ExtentHistory;
  bool HighlightTOC = false;
  int HighlightTOCColour;  // the window-text colour unless set
  QStringList Extensions;
  QString MapCoordinateSystemFile;
  QString DisplayCoordinateSystemFile;
  std::shared_ptr<cv::mc::CoordinateSystem> MapCoordinateSystem;      // null: unassigned
  std::shared_ptr<cv::mc::CoordinateSystem> DisplayCoordinateSystem;  // null: unassigned
  QStringList& RelocatedFrom() { return relocations_.RelocatedFrom; }
  QStringList& RelocatedTo() { return relocations_.RelocatedTo; }
  bool UseNamedPrinter = false;
  QString PrinterName;
  double PrintResolution = 120.0;
  QString DistanceUnitName = QStringLiteral("map units");
  QString DistanceUnitAbbreviation = QStringLiteral("mu");
  QString AreaUnitName = QStringLiteral("square map units");
  QString AreaUnitAbbreviation = QStringLiteral("sqmu");
  double DistanceFactor = 1.0;
  double AreaFactor = 1.0;
  int DistanceDecimals = 4;
  int AreaDecimals = 4;
  double PanningOffset = 0.5;
  bool Printing = false;
  double PrintScale = 0.0;
  int PrintWidth = 0;
  int PrintHeight = 0;
  bool SaveEnabled = true;
  int Decimals = 2;
  // The current theme of the table of contents bound to this manager (set by it); none without.
  std::function<TLayer*()> CurrentTOCLayer;
  // The geocode index files the map names (add_geoindex), in order; the map writer writes them back.
  QStringList GeoIndexFiles;
  // How the map's lines wrote the values that named a folder placeholder (see the class).
  TPlaceholderSpellings PlaceholderSpellings;

  // Events.
  std::function<void(TLayerManager* sender, const QString& pathFilename, bool& addLayer)> OnAddLayer;
  std::function<void(TLayerManager* sender, int index, const QString& layerName, bool& removeLayer)> OnRemoveLayer;
  std::function<void(TLayerManager* sender, const QString& layerName, const QString& layerFilename)> OnLayerAdded;
  std::function<void(TLayerManager* sender, const QString& layerName, const QString& layerFilename)> OnLayerRemoved;
  std::function<void(TLayerManager* sender, int fromPos, int toPos, bool& processMove)> OnChangePosition;
  std::function<void(TLayerManager* sender, TLayer* errorLayer, TMapRoutineError errorType)> OnError;
  std::function<void(TLayerManager* sender, const cv::mc::Rect& extentRectangle)> OnSetExtent;
  std::function<void(TLayerManager* sender, int position, int count)> OnProgress;

  // Properties kept on the view (the value in brackets without one).
  int BackgroundColour() const;  // (white)
  void SetBackgroundColour(int colour);
  int MaxFileBuffer() const { return maxFileBuffer_; }  // (1048576)
  void SetMaxFileBuffer(int bytes);
  double RotationAngle() const;  // (0)
  void SetRotationAngle(double degrees);
  int RefreshCount() const { return refreshCount_; }  // (0)
  void SetRefreshCount(int count);
  bool ScrollBars() const { return scrollBars_; }  // (true)
  void SetScrollBars(bool on);
  int LayerCount() const { return int(layers_.size()); }
  bool HasPreviousExtent() const { return ExtentHistory.Count() > 0; }

  // Loading (see layer_loading.cpp). LastLoadError says why the last AddLayer failed when the
  // source was there but could not be loaded (empty when it was simply missing).
  QString LastLoadError;
  bool AddLayerFile(const QString& path, bool isCoverage, bool markForDelete, bool imageAtBottom, int catalogOpenMode,
                    const QString& catalogPath, const QString& name, bool titleCase, bool sharing, int dxfShape,
                    bool accessible);
  bool AddLayer(const QString& path, bool isCoverage, bool imageAtBottom, int catalogOpenMode,
                const QString& catalogPath, const QString& name, bool titleCase, bool sharing, int dxfShape,
                bool accessible);
  bool AddSDELayer(const QString& dataSetName, const QString& server, const QString& database, const QString& user,
                   const QString& password, const QString& version, const QString& name);

  // The theme list.
  void RemoveLayer(int index);
  void MoveLayer(int fromIndex, int toIndex, bool redraw);
  virtual TLayer* GetLayer(int index) const;
  TLayer* FindLayer(const QString& name, bool alsoFilename) const;
  TLayer* FindLayerByMapIndex(int index) const;
  QString UniqueLayerName(const QString& name) const;
  void RenumberLayers();
  // Called by a placed theme whose name changed, so name look-ups stay in step.
  void LayerRenamed(const TLayer* layer, const QString& oldName);
  int IndexOf(const TLayer* layer) const;

  std::shared_ptr<cv::mc::Layer> ComponentLayer(int index) const;
  TLayerShape ComponentShape(int index) const;
  // The view's scale denominator (0 without a view); PrintScale while printing.
  double CurrentScale() const;
  void RefreshLayerVisibility(int index, bool redraw);
  void Refresh(bool full);
  void SetExtent(const cv::mc::Rect& rectangle, bool growFullExtent);
  // The rectangle a map asked for (zoom_rectangle). While the view's extent stays the one set from
  // it, the map keeps that rectangle (ExtentToSave), whatever the view's size and aspect.
  void RememberRequestedExtent(const cv::mc::Rect& rectangle);
  // The view's extent as a map file keeps it: the requested rectangle while the view still shows
  // it, else the view's extent; without a view the requested rectangle (empty when none).
  cv::mc::Rect ExtentToSave() const;
  // The full extent a map set (set_map_full_extent "extent"); none lets the themes decide it.
  void SetMapFullExtent(const std::optional<cv::mc::Rect>& rectangle);
  std::optional<cv::mc::Rect> MapFullExtent() const { return mapFullExtent_; }
  void PushExtent();
  void PreviousExtent(bool complain);
  // What the map window calls when the view changed its extent by itself (a pan, a resize): the
  // themes' scale ranges apply and OnSetExtent is told, as after SetExtent.
  void ViewExtentChanged();
  virtual bool ExtentChanging() { return false; }
  virtual bool ExtentChanged() { return false; }

  // Connections and relocation (see relocation.cpp).
  TDataConnection* FindDataConnection(const QString& key);
  bool LocateFile(QString& path, bool isCoverage, bool prompt) override;
  bool LocateSDELayer(const QString& layerName, const QString& server, bool prompt, const QString& version,
                      const QString& password, const QString& user, const QString& database) override;
  void ClearRelocations() override { relocations_.Clear(); }
  TRelocationMemory& Relocations() override { return relocations_; }

  // Coordinate systems.
  bool SetMapCoordinateSystemFile(const QString& path);
  void ClearMapCoordinateSystem();
  bool SetDisplayCoordinateSystemFile(const QString& path);
  void ClearDisplayCoordinateSystem();
  TCoordinateSystemType MapCoordinateSystemType() const;
  TCoordinateSystemType DisplayCoordinateSystemType() const;
  QString MapCoordinateSystemName() const;
  // The system the map is shown in: the map's own, else the one all its themes that name a
  // system share; null when there is none or the themes differ.
  const cv::mc::CoordinateSystem* ShownCoordinateSystem() const;
  // The name of that system as its projection file gives it ("GCS_WGS_1984", "NZGD2000 / New
  // Zealand Transverse Mercator 2000"), as the status bar shows it; "(unknown)" without one.
  QString MapCoordinateSystemCaption() const;

  void ToDisplay(double& x, double& y) const;
  // Between the map's system and a metric working system in the linear unit of an EPSG unit code
  // (9001 metres, 9002 feet, 9003 US survey feet, 9030 nautical miles, 9035 miles, 9036
  // kilometres) on the map's datum: the point unchanged without a map system, for another unit
  // code or when the point cannot be transformed (see metric_conversions.cpp).
  cv::mc::Point ToMetres(const cv::mc::Point& value, int unitCode) const;
  cv::mc::Point FromMetres(const cv::mc::Point& value, int unitCode) const;
  // A distance in that unit expressed in map units along x at a point of the map; the distance
  // unchanged without a map system.
  double DistanceInMapUnits(const cv::mc::Point& point, int unitCode, double distance) const;
  bool HasImageLayers() const;
  void CloseRecordSetWindows();

  // The survey-project converter (not owned); without one a ".PRJ" file loads nothing.
  TSurveyProjectConverter* ProjectConverter = nullptr;
  // Lets the user pick the file of a missing theme; filter restricts the kind. Defaults to the
  // shared file dialog.
  std::function<bool(const QString& title, const QString& filter, QString& chosen)> LocateDialog;

private:
  // Identify and snapping tolerances of a new theme in the map's units.
  void UseToleranceDefaultsOfTheMapUnits(TLayer& theme) const;
  // The themes shown at the current scale are those whose scale range holds it.
  void ApplyScaleRanges();
  friend class TLayerLoader;
  // Places a loaded theme: at the top, or for images with imageAtBottom at the end of the list.
  void PlaceLayer(std::unique_ptr<TLayer> layer, bool atBottom);
  void AddComponentLayer(const std::shared_ptr<cv::mc::Layer>& layer, bool atBottom);
  void RemoveComponentLayer(int index);
  void DestroyLayer(std::unique_ptr<TLayer> layer);
  bool LoadProject(const QString& path, bool imageAtBottom, int catalogOpenMode, const QString& catalogPath,
                   const QString& name, int dxfShape);
  void ReportFailure(std::unique_ptr<TLayer> layer);

  QPointer<cv::mc::MapView> map_;
  std::vector<std::unique_ptr<TLayer>> layers_;
  TLayerNameIndex names_;
  TRelocationMemory relocations_;
  int maxFileBuffer_ = 1048576;
  int refreshCount_ = 0;
  bool scrollBars_ = true;
  int backgroundColour_ = 16777215;
  double rotation_ = 0;
  std::optional<cv::mc::Rect> requestedExtent_;
  std::optional<cv::mc::Rect> mapFullExtent_;
  // After the map's system changed from old (null for none): the full extent in the old units is
  // decided again.
  void MapCoordinateSystemChanged(const cv::mc::CoordinateSystem* old);
};
