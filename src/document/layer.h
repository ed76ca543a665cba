#pragma once
// A theme: the system's record of one data source on the map. The mapping component's layer
// draws it; the theme keeps everything else the map file saves and the script commands restore.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "component/geometry_types.h"
#include "component/symbol.h"
#include "document/layer_types.h"
#include "document/theme_parts.h"

namespace cv::mc {
class CoordinateSystem;
class ExternalRenderer;
class ImageLayer;
class Layer;
class MapLayer;
class MapView;
class RecordSet;
class Renderer;
}  // namespace cv::mc

class TLayerManager;

// One extra renderer drawn under a theme's main renderer.
struct TBackgroundRendererRec {
  std::shared_ptr<cv::mc::Renderer> Renderer;
  int Kind = rendererNone;  // a TLayerRendererType value
};

class TLayer {
public:
  TLayer(TLayerType typeOfLayer, const QString& filename, const QString& name);
  virtual ~TLayer();
  TLayer(const TLayer&) = delete;
  TLayer& operator=(const TLayer&) = delete;

  // Fields, in the order the theme keeps them.
  std::vector<std::unique_ptr<TRelate>> RelateList;
  QStringList Hints;
  bool Sharing = false;
  bool PrintInLegend = true;
  bool Expanded = true;
  bool AllowUndo() const { return allowUndo_; }
  void SetAllowUndo(bool value);  // switching it off clears UndoList
  bool Transparent() const { return transparent_; }
  int TransparentColour() const { return transparentColour_; }
  double SnappingTolerance = 100.0;
  bool SnappingLayer = false;
  GSnappingTypes SnappingTypes = SnappingTypeBit(snapCoordinate);
  bool AllowEditing = false;
  bool EnforceTopology = false;
  double IDTolerance = 100.0;
  QStringList FieldCache;  // "code,name" per attribute field
  QString LayerID;
  std::optional<cv::mc::Rect> EditExtent;
  std::shared_ptr<cv::mc::CoordinateSystem> CoordinateSystem;  // null: unassigned
  QString CatalogPath;
  int CatalogOpenMode = 0;
  TRecordSetSettings RecordSetSettings;
  QStringList SavedQueries;
  const TLayerType TypeOfLayer;
  QString Name() const { return name_; }
  QString Filename() const { return GetFilename(); }
  QString Database;  // SDE: server,database,user,password,version
  bool IsVisible = false;
  bool Accessible = false;
  int MapIndex = 0;
  TLayerShape Shape = shapeUnknown;
  std::shared_ptr<cv::mc::Layer> SourceLayer;
  int Tag = 0;
  double MaxScale = 0.0;
  double MinScale = 0.0;
  bool Delete = false;
  TMapSelection Selection;
  TLayerRendererType Renderer() const { return renderer_; }
  std::vector<TBackgroundRendererRec> BackgroundRenderers;
  GFieldIndexManager AttributeIndices;
  QString CoordinateSystemFilename;
  QString IDField;
  GEditFeatureList UndoList;
  GEditingProperties EditingProperties;
  bool AlwaysVisibleInPrint = true;
  QString HotLinkField;
  QString HotLinkBasePath;
  THotlinkType HotLinkType = hlDefaultApplication;
  QString HotLinkApplication;
  QString HotLinkCommandLine;
  QPointer<QObject> RecordSetWindow;  // the theme's attribute window, not owned

  // Virtual operations.
  virtual void SetTransparent(bool value);
  virtual void SetTransparentColour(int colour);
  virtual QString GetFilename() const;

  // Derived properties.
  bool IsMapLayer() const;
  virtual bool IsImageLayer() const;
  bool IsLabelLayer() const;
  bool IsProjected() const;
  TCoordinateSystemType CoordinateSystemType() const;
  bool IsIndexed() const;
  cv::mc::Rect Extent() const;
  bool ReadOnly() const;
  // The component layer as a feature layer or as an image layer; null for other kinds.
  cv::mc::MapLayer* MapLayer() const;
  cv::mc::ImageLayer* ImageLayer() const;
  // Tells the user, once for the theme, that drawing it passed over records that could not be
  // read (a damaged shapefile); later drawings that pass them over again say nothing.
  void ReportUnreadRecords();

  // The component layer's symbol (map layers; neutral values for the others).
  cv::mc::Symbol DefaultSymbol() const;
  void SetDefaultSymbol(const cv::mc::Symbol& symbol);
  int DefaultColour() const;
  void SetDefaultColour(int colour);
  int OutlineColour() const;
  void SetOutlineColour(int colour);
  bool Outline() const;
  void SetOutline(bool on);
  int Size() const;
  void SetSize(int size);
  int Style() const;
  void SetStyle(int style);

  std::shared_ptr<cv::mc::Renderer> MapRenderer() const;
  // The selected features as a record set (null when nothing can be read).
  std::unique_ptr<cv::mc::RecordSet> SelectedRecords() const;
  // The selected features written as a shapefile in folder (Selection.WriteShapefile); empty
  // for themes without features or when it cannot be written.
  QString SelectionFile(const QString& folder);
  int BackgroundRendererCount() const { return int(BackgroundRenderers.size()); }
  QString FilterExpression() const;
  bool SetFilterExpression(const QString& expression);
  int FilterOrder() const;  // -1 for non-map layers
  void SetFilterOrder(int order);

  // Operations.
  bool IsVisibleAtScale(bool printing, double scale) const;
  void SetName(const QString& name);
  void SetRenderer(std::shared_ptr<cv::mc::Renderer> renderer, TLayerRendererType rendererType);
  int AddBackgroundRenderer(std::shared_ptr<cv::mc::Renderer> renderer, int kind, bool attach);
  void RemoveBackgroundRenderer(int index, bool detach);
  const TBackgroundRendererRec* BackgroundRenderer(int index) const;

  // typeSet: bit (1 << code) per wanted field type code; 0 means all.
  void GetFieldNames(int typeSet, QStringList* target, bool withBlank, bool reload);
  void GetFilterFields(QStringList& list) const;
  void SetFilterFields(const QStringList& list);
  bool GetFilterExtent(double& xmin, double& ymin, double& xmax, double& ymax) const;
  void SetFilterExtent(double xmin, double ymin, double xmax, double ymax);

  bool SetCoordinateSystemFile(const QString& path);
  void ClearCoordinateSystem();
  bool ExportCoordinateSystem(const QString& path) const;
  bool BuildSpatialIndex(bool force);

  // Selection (feature layers only); mode is a TSelectionMode.
  void ClearSelection();
  void SelectAll();
  // The features matching an expression of the data source combined into the selection by mode,
  // or replacing it. False, with the source's message in error and the selection unchanged, when
  // the expression cannot be evaluated.
  bool SelectByExpression(const QString& expression, int mode, QString* error = nullptr, bool replace = false);
  // Combines records found in the theme's layer into the selection by mode (the selection cleared
  // first with replace). False, with the layer's error, when the search gave none (records null).
  bool SelectRecords(const cv::mc::RecordSet* records, int mode, QString* error = nullptr, bool replace = false);
  void SelectByShape(const cv::mc::Shape& shape, int relation, int mode, const QString& expression = {});
  void SelectByShapeRelation(const cv::mc::Shape& shape, int relation, bool redraw, int mode,
                             const QString& expression = {});
  void SelectContaining(const cv::mc::Shape& shape, int mode);
  void SelectNearPoint(int mode, double x, double y, double tolerance);
  void SelectByTheme(TLayer& otherTheme, int relation, bool showProgress, int mode, const QString& expression = {});
  void SelectMultiples(const QString& field, int n);
  void SelectInvalid();
  void SelectSmall(double limit);
  std::unique_ptr<cv::mc::RecordSet> SelectedShapes();

  double SumField(const QString& field, bool selectionOnly) const;
  // The system the theme's coordinates are in: the one assigned to it, else its data set's own;
  // null when neither is known.
  const cv::mc::CoordinateSystem* DataCoordinateSystem() const;
  cv::mc::Shape LayerToMap(const cv::mc::Shape& value, const cv::mc::CoordinateSystem* mapCoordinateSystem) const;
  cv::mc::Shape MapToLayer(const cv::mc::Shape& value, const cv::mc::CoordinateSystem* mapCoordinateSystem) const;

  bool ShowProperties(TLayerManager& manager, cv::mc::MapView* map);
  void ApplyRendererSettings(TLayerManager& manager, cv::mc::MapView* map);
  bool ShowEditingProperties(TLayerManager& manager, cv::mc::MapView* map);

  // Opens the theme's attribute window, or with refresh brings an open one up to date.
  void OpenRecordSetWindow(TLayerManager& manager, bool refresh, bool onlySelected = false);
  void RefreshRecordSetWindow();
  // Tells an open attribute window of changes written to the theme's features (the log entries
  // of the changes, in the order they were made; an undo passes the reversed changes).
  void ShowEditedFeatures(const std::vector<GEditFeature>& edits);
  void CloseRecordSetWindow(bool closeIt);

  // Relates the theme's features to a database table, or to the rows of a data source's command
  // (feature themes only; other themes return true and do nothing). False when anything failed,
  // with errorText saying what, its messages joined by blank lines. A table that opens but is
  // empty stays related although the operation fails.
  bool AddRelate(const QString& server, const QString& database, QString& errorText, bool checkFields,
                 const QString& password, const QString& user, const QString& tableField, const QString& themeField,
                 const QString& databaseType, const QString& table);
  bool AddADORelate(int commandType, const QString& connection, QString& errorText, bool checkFields,
                    const QString& tableField, const QString& themeField, const QString& commandText);
  // A relate as a map file keeps it: listed even when its table cannot be reached now (its Error
  // says why), so that the map loses nothing when it is saved again.
  void AddRelate(std::unique_ptr<TRelate> relate);
  void RemoveRelates();
  int RelateCount() const { return int(RelateList.size()); }
  TRelate* Relate(int index) const;

  // The manager that holds the theme (set when it is placed); used to redraw after a selection.
  TLayerManager* Owner = nullptr;

  // Dialogs and windows of other subsystems, installed by them; without one the operation
  // reports false or does nothing.
  struct Hooks {
    std::function<bool(TLayer&, TLayerManager&, cv::mc::MapView*)> themeProperties;
    std::function<bool(TLayer&, TLayerManager&, cv::mc::MapView*)> imageProperties;
    std::function<bool(TLayer&, TLayerManager&, cv::mc::MapView*)> editingProperties;
    std::function<QObject*(TLayer&, TLayerManager&, bool onlySelected)> openRecordSetWindow;
    std::function<void(QObject*)> refreshRecordSetWindow;
    std::function<void(QObject*, const std::vector<GEditFeature>&)> showEditedFeatures;
  };
  static Hooks& hooks();

protected:
  QString filename_;

private:
  void Redraw();
  // Opens the relate's table and relates the component layer to it; whether the layer took it.
  // failed tells whether any step failed, errorText says which.
  bool AttachRelate(TRelate& relate, QString& errorText, bool& failed);
  bool AddRelateOrReport(std::unique_ptr<TRelate> relate, QString& errorText);
  bool BindSelection();
  void MergeIntoSelection(const cv::mc::RecordSet* records, bool firstOnly, int mode);
  cv::mc::Symbol& ensureSymbol() const;

  QString name_;
  bool allowUndo_ = true;
  bool transparent_ = false;
  int transparentColour_ = 16777215;
  TLayerRendererType renderer_ = rendererNone;
  int filterOrder_ = 0;
  bool unreadRecordsReported_ = false;
};

// Gives an advanced label renderer the map's area and distance factors, unit abbreviations and
// decimals (AreaFactor, DistanceFactor, AreaUnit, DistanceUnit, AreaDP, DistanceDP, CoordinateDP).
void ApplyMapUnits(cv::mc::ExternalRenderer& renderer, const TLayerManager& manager);
