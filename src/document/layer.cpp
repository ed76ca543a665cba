/*
 * Implements the theme, which wraps a component layer held in SourceLayer. Symbol, renderer,
 * filter and coordinate-system settings pass through to that layer when it is a feature layer
 * (MapLayer) or an image layer; otherwise the getters give neutral values and the setters do
 * nothing. Every selection operation first ties Selection to the feature layer through
 * BindSelection. It then searches the layer, merges the found ids into the selection by mode and
 * redraws, both through Owner and through the attribute window. Dialogs and windows are reached
 * only through the static hooks, so a theme still works without them. The destructor detaches the
 * renderer and relates and, for a temporary data set marked Delete, removes its files.
 */
#include "document/layer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <set>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "component/colour.h"
#include "component/coordinate_system.h"
#include "component/data_connection.h"
#include "component/external_renderer.h"
#include "component/geometry.h"
#include "component/group_renderer.h"
#include "component/image_layer.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/renderer.h"
#include "document/layer_manager.h"
#include "document/temporary_data_sets.h"

namespace {

// The ids of a record set's records, or of its first one only.
std::vector<qint64> idsOf(const cv::mc::RecordSet* records, bool firstOnly) {
  std::vector<qint64> ids;
  // A null record set gives no ids; with firstOnly, an empty set also gives none.
  if (!records) return ids;
  if (firstOnly) {
    if (!records->ids().empty()) ids.push_back(records->ids().front());
    return ids;
  }
  return records->ids();
}

}  // namespace

TLayer::Hooks& TLayer::hooks() {
  // A single function-local set of hooks is shared by every theme and created on first use.
  static Hooks installed;
  return installed;
}

TLayer::TLayer(TLayerType typeOfLayer, const QString& filename, const QString& name)
    : TypeOfLayer(typeOfLayer), filename_(filename), name_(name) {}

TLayer::~TLayer() {
  // The attribute window is closed before anything it might read is torn down.
  CloseRecordSetWindow(true);
  RelateList.clear();
  BackgroundRenderers.clear();
  Selection.Clear();
  UndoList.Clear();
  cv::mc::MapLayer* mapLayer = MapLayer();
  if (mapLayer) {
    // Detaching the renderer and relates releases the component layer's references to them before
    // SourceLayer itself goes.
    mapLayer->setRenderer(nullptr);
    mapLayer->removeRelates();
  }
  if (Delete && mapLayer && IsTemporaryDataSet(filename_)) {
    // The coordinate system is detached and SourceLayer released before the data set's files are
    // deleted.
    mapLayer->setCoordinateSystem(nullptr);
    SourceLayer.reset();
    // Queued messages may still refer to the data set; let them run before its files go.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QString file = filename_;
    cv::mc::DataConnection connection;
    QString folder = cv::extractFilePath(cv::normalizeSeparators(file));
    // The trailing separator is dropped from the folder, but a folder of one character such as a
    // root "/" keeps it.
    if (folder.size() > 1) folder.chop(1);
    connection.setDatabase(folder);
    // The data set is deleted by its file name without the extension, inside the folder that
    // serves as the connection's database.
    if (!folder.isEmpty() && connection.connect()) connection.deleteDataSet(cv::fileNameWithoutExt(file));
  }
  SourceLayer.reset();
}

void TLayer::SetAllowUndo(bool value) {
  allowUndo_ = value;
  if (!value) UndoList.Clear();
}

void TLayer::SetTransparent(bool value) {
  transparent_ = value;
  if (IsMapLayer()) {
    // Feature themes never keep transparency: the value is stored and then forced back to false.
    transparent_ = false;
    return;
  }
  if (cv::mc::ImageLayer* image = ImageLayer()) image->setTransparent(value);
}

void TLayer::SetTransparentColour(int colour) {
  transparentColour_ = colour;
  // For feature themes the colour is stored but not passed to any component layer.
  if (IsMapLayer()) return;
  if (cv::mc::ImageLayer* image = ImageLayer()) image->setTransparentColor(cv::mc::colourFromValue(colour));
}

QString TLayer::GetFilename() const { return filename_; }

bool TLayer::IsMapLayer() const {
  return TypeOfLayer == layerShapefile || TypeOfLayer == layerCoverage || TypeOfLayer == layerDXF ||
         TypeOfLayer == layerSDE;
}

bool TLayer::IsImageLayer() const { return TypeOfLayer == layerImage || TypeOfLayer == layerImageCatalog; }

bool TLayer::IsLabelLayer() const {
  // A feature theme counts as a label theme by its text shape or by any of the three label
  // renderer types.
  return IsMapLayer() && (Shape == shapeText || renderer_ == rendererLabel || renderer_ == rendererLabelPlacer ||
                          renderer_ == rendererAccess2000);
}

bool TLayer::IsProjected() const { return IsMapLayer() && CoordinateSystem != nullptr; }

TCoordinateSystemType TLayer::CoordinateSystemType() const {
  // Only feature themes with an assigned CoordinateSystem are projected; a system that comes only
  // from the data set does not count.
  if (!IsProjected()) return csUnknown;
  return CoordinateSystem->isProjected() ? csProjected : csGeographic;
}

bool TLayer::IsIndexed() const {
  const cv::mc::MapLayer* layer = MapLayer();
  return layer && layer->hasSpatialIndex();
}

cv::mc::Rect TLayer::Extent() const { return SourceLayer ? SourceLayer->extent() : cv::mc::Rect{}; }

bool TLayer::ReadOnly() const {
  const cv::mc::MapLayer* layer = MapLayer();
  return !layer || !layer->updatable();
}

cv::mc::MapLayer* TLayer::MapLayer() const {
  // Both tests are needed: the theme's type must be a feature type, and the component layer's kind
  // must be Map, before the static cast is made.
  if (!IsMapLayer() || !SourceLayer || SourceLayer->kind() != cv::mc::LayerKind::Map) return nullptr;
  return static_cast<cv::mc::MapLayer*>(SourceLayer.get());
}

void TLayer::ReportUnreadRecords() {
  const cv::mc::MapLayer* layer = MapLayer();
  qint64 count = 0;
  QString message;
  // take is called before the reported flag is checked, so a pending note of unread records is
  // consumed on every call, including after the user has already been told once.
  if (!layer || !layer->unreadRecords()->take(count, message) || unreadRecordsReported_) return;
  unreadRecordsReported_ = true;
  cv::dialogs().warning(QStringLiteral("The theme ") + Name() +
                        QStringLiteral(" is drawn without the records that could not be read.\r") + message);
}

cv::mc::ImageLayer* TLayer::ImageLayer() const {
  if (!SourceLayer || SourceLayer->kind() != cv::mc::LayerKind::Image) return nullptr;
  return static_cast<cv::mc::ImageLayer*>(SourceLayer.get());
}

cv::mc::Symbol& TLayer::ensureSymbol() const {
  cv::mc::MapLayer* layer = MapLayer();
  // Precondition: MapLayer() is non-null, which every caller checks first. On first use, a default
  // symbol for the layer's shape type is created, so even the const getters can give the component
  // layer a symbol.
  if (!layer->symbol()) layer->setSymbol(std::make_shared<cv::mc::Symbol>(cv::mc::defaultSymbolFor(layer->shapeType())));
  return *layer->symbol();
}

cv::mc::Symbol TLayer::DefaultSymbol() const { return MapLayer() ? ensureSymbol() : cv::mc::Symbol(); }

void TLayer::SetDefaultSymbol(const cv::mc::Symbol& symbol) {
  if (MapLayer()) ensureSymbol() = symbol;
}

int TLayer::DefaultColour() const { return MapLayer() ? cv::mc::colourValue(ensureSymbol().colour()) : 0; }
void TLayer::SetDefaultColour(int colour) {
  if (MapLayer()) ensureSymbol().setColour(cv::mc::colourFromValue(colour));
}
int TLayer::OutlineColour() const { return MapLayer() ? cv::mc::colourValue(ensureSymbol().outlineColour()) : 0; }
void TLayer::SetOutlineColour(int colour) {
  if (MapLayer()) ensureSymbol().setOutlineColour(cv::mc::colourFromValue(colour));
}
bool TLayer::Outline() const { return MapLayer() ? ensureSymbol().outline() : false; }
void TLayer::SetOutline(bool on) {
  if (MapLayer()) ensureSymbol().setOutline(on);
}
int TLayer::Size() const { return MapLayer() ? ensureSymbol().size() : 0; }
void TLayer::SetSize(int size) {
  if (MapLayer()) ensureSymbol().setSize(size);
}
int TLayer::Style() const { return MapLayer() ? ensureSymbol().style() : 0; }
void TLayer::SetStyle(int style) {
  if (MapLayer()) ensureSymbol().setStyle(style);
}

std::shared_ptr<cv::mc::Renderer> TLayer::MapRenderer() const {
  const cv::mc::MapLayer* layer = MapLayer();
  return layer ? layer->renderer() : nullptr;
}

std::unique_ptr<cv::mc::RecordSet> TLayer::SelectedRecords() const {
  const cv::mc::MapLayer* layer = MapLayer();
  if (!layer) return nullptr;
  // Ids are used only when the selection is bound to this very layer; otherwise an empty set gives
  // an empty record set.
  return RecordsWithIds(*layer, Selection.SourceLayer().get() == layer ? Selection.Ids() : std::set<qint64>{});
}

QString TLayer::FilterExpression() const {
  const cv::mc::MapLayer* layer = MapLayer();
  return layer ? layer->filterExpression() : QString();
}

bool TLayer::SetFilterExpression(const QString& expression) {
  cv::mc::MapLayer* layer = MapLayer();
  return layer && layer->setFilterExpression(expression);
}

// The order is only kept and read here; nothing in this file applies it to the layer.
int TLayer::FilterOrder() const { return MapLayer() ? filterOrder_ : -1; }

void TLayer::SetFilterOrder(int order) {
  if (MapLayer()) filterOrder_ = order;
}

bool TLayer::IsVisibleAtScale(bool printing, double scale) const {
  // A MaxScale of zero or less means there is no scale range, and only IsVisible matters. Example:
  // with MinScale 1000, MaxScale 50000 and scale 60000, the theme is hidden unless printing with
  // AlwaysVisibleInPrint.
  if (MaxScale <= 0) return IsVisible;
  if (!IsVisible) return false;
  return (MinScale <= scale && scale <= MaxScale) || (printing && AlwaysVisibleInPrint);
}

void TLayer::SetName(const QString& name) {
  const QString oldName = name_;
  name_ = name;
  // Owner is told first, with the old name, and only then is the component layer renamed.
  if (Owner) Owner->LayerRenamed(this, oldName);
  if (SourceLayer) SourceLayer->setName(name);
}

void TLayer::SetRenderer(std::shared_ptr<cv::mc::Renderer> renderer, TLayerRendererType rendererType) {
  renderer_ = rendererType;
  // The renderer type is recorded even for non-feature themes, which have no layer to take the
  // renderer.
  if (cv::mc::MapLayer* layer = MapLayer()) layer->setRenderer(std::move(renderer));
}

int TLayer::AddBackgroundRenderer(std::shared_ptr<cv::mc::Renderer> renderer, int kind, bool attach) {
  BackgroundRenderers.push_back({renderer, kind});
  // The background renderer is attached only when the main renderer is a GroupRenderer; the return
  // value is the new list length.
  if (attach)
    if (auto group = std::dynamic_pointer_cast<cv::mc::GroupRenderer>(MapRenderer())) group->add(renderer);
  return BackgroundRendererCount();
}

void TLayer::RemoveBackgroundRenderer(int index, bool detach) {
  if (index < 0 || index >= BackgroundRendererCount()) return;
  BackgroundRenderers.erase(BackgroundRenderers.begin() + index);
  if (detach)
    if (auto group = std::dynamic_pointer_cast<cv::mc::GroupRenderer>(MapRenderer())) group->remove(index);
}

const TBackgroundRendererRec* TLayer::BackgroundRenderer(int index) const {
  if (index < 0 || index >= BackgroundRendererCount()) return nullptr;
  return &BackgroundRenderers[index];
}

void TLayer::GetFieldNames(int typeSet, QStringList* target, bool withBlank, bool reload) {
  // The cache is rebuilt only when it is empty or reload is set. A layer with no fields of codes 1
  // to 5 therefore rescans on every call.
  if (FieldCache.isEmpty() || reload) {
    FieldCache.clear();
    if (const cv::mc::MapLayer* layer = MapLayer()) {
      // The layer's own fields, then those of its related tables ("table.field").
      for (const auto& fields : {layer->fields(), layer->relatedFields()})
        for (const cv::mc::FieldInfo& field : fields) {
          const int code = SystemFieldTypeCode(field.type);
          // Each entry is kept as "code,name"; fields whose type code is outside 1 to 5 are left
          // out.
          if (code >= 1 && code <= 5) FieldCache.append(QString::number(code) + u',' + field.name);
        }
    }
  }
  if (!target) return;
  target->clear();
  if (withBlank) target->append(QString());
  for (const QString& entry : FieldCache) {
    const int comma = entry.indexOf(u',');
    const int code = entry.left(comma).toInt();
    // Example: typeSet 38 (2|4|32) wants codes 1, 2 and 5, so "2,AREA" passes (38 & 4) and "AREA"
    // is appended.
    if (typeSet == 0 || (typeSet & (1 << code))) target->append(entry.mid(comma + 1));
  }
}

void TLayer::GetFilterFields(QStringList& list) const {
  const cv::mc::MapLayer* layer = MapLayer();
  list = layer ? layer->filterFields() : QStringList();
}

void TLayer::SetFilterFields(const QStringList& list) {
  if (cv::mc::MapLayer* layer = MapLayer()) layer->setFilterFields(list);
}

bool TLayer::GetFilterExtent(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = ymin = xmax = ymax = 0;
  const cv::mc::MapLayer* layer = MapLayer();
  if (!layer) return false;
  const cv::mc::Rect r = layer->filterRectangle();
  // A null rectangle means there is no extent filter, and the result is false with all four values
  // zero.
  if (r == cv::mc::Rect{}) return false;
  xmin = r.left;
  ymin = r.bottom;
  xmax = r.right;
  ymax = r.top;
  return true;
}

void TLayer::SetFilterExtent(double xmin, double ymin, double xmax, double ymax) {
  cv::mc::MapLayer* layer = MapLayer();
  if (!layer) return;
  // All zeros clears the filter rectangle, which GetFilterExtent then reports as false, so the two
  // calls round-trip.
  if (xmin == 0 && ymin == 0 && xmax == 0 && ymax == 0)
    layer->setFilterRectangle(cv::mc::Rect{});
  else
    layer->setFilterRectangle(cv::mc::Rect{xmin, ymax, xmax, ymin});
}

bool TLayer::SetCoordinateSystemFile(const QString& path) {
  cv::mc::MapLayer* layer = MapLayer();
  if (!layer || !cv::fileExists(path)) return false;
  auto system = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromProjectionFile(cv::resolvePath(path)));
  if (!system->isValid()) {
    // ClearCoordinateSystem acts only on a projected theme, so the two resets after it clear the
    // fields in every case.
    ClearCoordinateSystem();
    CoordinateSystem.reset();
    CoordinateSystemFilename.clear();
    return false;
  }
  layer->setCoordinateSystem(system);
  CoordinateSystem = system;
  // The path is stored as given, while the system itself was read from the resolved path.
  CoordinateSystemFilename = path;
  return true;
}

void TLayer::ClearCoordinateSystem() {
  if (!IsProjected()) return;
  CoordinateSystem.reset();
  CoordinateSystemFilename.clear();
  if (cv::mc::MapLayer* layer = MapLayer()) layer->setCoordinateSystem(nullptr);
}

bool TLayer::ExportCoordinateSystem(const QString& path) const {
  return IsProjected() && CoordinateSystem->exportToFile(cv::resolveOutputPath(path));
}

bool TLayer::BuildSpatialIndex(bool force) {
  cv::mc::MapLayer* layer = MapLayer();
  // Only shapefile themes build an index. Without force, an index that already exists counts as
  // success.
  if (TypeOfLayer != layerShapefile || !layer) return false;
  if (!force && layer->hasSpatialIndex()) return true;
  return layer->buildSpatialIndex();
}

void TLayer::Redraw() {
  if (Owner) Owner->Refresh(false);
  RefreshRecordSetWindow();  // its rows show the selection
}

bool TLayer::BindSelection() {
  if (!MapLayer()) return false;
  auto layer = std::static_pointer_cast<cv::mc::MapLayer>(SourceLayer);
  // The selection is rebound only when it belongs to another layer, so a selection on this layer
  // is kept.
  if (Selection.SourceLayer() != layer) Selection.Bind(layer);
  return true;
}

void TLayer::MergeIntoSelection(const cv::mc::RecordSet* records, bool firstOnly, int mode) {
  Selection.Combine(idsOf(records, firstOnly), mode);
}

QString TLayer::SelectionFile(const QString& folder) {
  return BindSelection() ? Selection.WriteShapefile(folder) : QString();
}

void TLayer::ClearSelection() {
  if (!BindSelection()) return;
  // Binding the selection again to its own layer is how ClearSelection, SelectAll and replace all
  // empty it.
  Selection.Bind(Selection.SourceLayer());
  Redraw();
}

void TLayer::SelectAll() {
  if (!BindSelection()) return;
  if (Selection.Count() > 0) Selection.Bind(Selection.SourceLayer());
  auto records = MapLayer()->records();
  MergeIntoSelection(records.get(), false, selectionAdd);
  Redraw();
}

bool TLayer::SelectByExpression(const QString& expression, int mode, QString* error, bool replace) {
  if (!BindSelection()) return false;
  const auto records = MapLayer()->searchExpression(expression);
  return SelectRecords(records.get(), mode, error, replace);
}

bool TLayer::SelectRecords(const cv::mc::RecordSet* records, int mode, QString* error, bool replace) {
  if (!BindSelection()) return false;
  if (!records) {
    // A null record set means the search failed, so the layer's last error is handed back and the
    // selection is left untouched.
    if (error) *error = MapLayer()->lastError();
    return false;
  }
  if (replace) Selection.Bind(Selection.SourceLayer());
  MergeIntoSelection(records, false, mode);
  Redraw();
  return true;
}

void TLayer::SelectByShape(const cv::mc::Shape& shape, int relation, int mode, const QString& expression) {
  // SDE themes are skipped here, but not by SelectByShapeRelation.
  if (TypeOfLayer == layerSDE || !BindSelection()) return;
  auto records = MapLayer()->searchShape(shape, relation, expression);
  MergeIntoSelection(records.get(), false, mode);
  Redraw();
}

void TLayer::SelectByShapeRelation(const cv::mc::Shape& shape, int relation, bool redraw, int mode,
                                   const QString& expression) {
  if (!BindSelection()) return;
  auto records = MapLayer()->searchShape(shape, relation, expression);
  MergeIntoSelection(records.get(), false, mode);
  if (redraw) Redraw();
}

void TLayer::SelectContaining(const cv::mc::Shape& shape, int mode) {
  SelectByShapeRelation(shape, cv::mc::relationContaining, true, mode, QString());
}

void TLayer::SelectNearPoint(int mode, double x, double y, double tolerance) {
  if (!BindSelection()) return;
  // Areas are found under the point; points and lines within the tolerance, the nearest first.
  const cv::mc::Shape point = cv::mc::Shape::point(x, y);
  const bool areas = Shape == shapePolygon || Shape == shapeRectangle || Shape == shapeEllipse;
  // Only the first record found is merged (firstOnly), so at most one feature is selected.
  auto records = areas ? MapLayer()->searchShape(point, cv::mc::relationContainedBy)
                       : MapLayer()->searchByDistance(point, tolerance);
  MergeIntoSelection(records.get(), true, mode);
  Redraw();
}

void TLayer::SelectByTheme(TLayer& otherTheme, int relation, bool showProgress, int mode, const QString& expression) {
  if (!BindSelection() || otherTheme.TypeOfLayer == layerSDE || !otherTheme.MapLayer()) return;
  // Mode 1 empties the selection first and then adds to it.
  if (mode == 1) {
    Selection.Bind(Selection.SourceLayer());
    mode = selectionAdd;
  }
  const cv::mc::MapLayer& source = *otherTheme.MapLayer();
  // The other theme's selection is used only when it is bound to that theme's layer and is not
  // empty; otherwise all of its records are used.
  const bool fromSelection = otherTheme.Selection.SourceLayer().get() == &source && otherTheme.Selection.Count() > 0;
  std::vector<qint64> sourceIds;
  if (fromSelection) {
    sourceIds.assign(otherTheme.Selection.Ids().begin(), otherTheme.Selection.Ids().end());
  } else if (auto all = source.records()) {
    sourceIds = all->ids();
  }

  if (IsProjected() && otherTheme.IsProjected()) {
    const cv::mc::CoordinateTransform transform(*otherTheme.CoordinateSystem, *CoordinateSystem);
    // Progress is shown only when searching from the other theme's selection. Example: i = 50 of
    // 200 shows 25.
    const bool progress = showProgress && fromSelection;
    for (std::size_t i = 0; i < sourceIds.size(); ++i) {
      if (progress) cv::dialogs().showProgress(QStringLiteral("Selecting Records..."), int(100 * i / sourceIds.size()));
      // Each source shape is moved into this theme's system and searched separately, with the
      // redraw left for the end.
      SelectByShapeRelation(transform.transform(source.shapeOf(sourceIds[i])), relation, false, mode, expression);
    }
    if (progress) cv::dialogs().closeProgress();
    Redraw();
    return;
  }
  // One search over every source shape.
  std::set<qint64> found;
  // When the themes are not both projected, the shapes are searched untransformed and the hits are
  // unioned, so overlapping results count once in the single Combine.
  for (qint64 id : sourceIds)
    if (auto records = MapLayer()->searchShape(source.shapeOf(id), relation, expression))
      found.insert(records->ids().begin(), records->ids().end());
  Selection.Combine(std::vector<qint64>(found.begin(), found.end()), mode);
  Redraw();
}

void TLayer::SelectMultiples(const QString& field, int n) {
  // n of zero returns early, before the modulo could divide by zero.
  if (n == 0 || !BindSelection()) return;
  auto records = MapLayer()->records();
  if (!records) return;
  std::vector<qint64> ids;
  for (records->moveFirst(); !records->isEOF(); records->moveNext()) {
    bool ok = false;
    const double value = records->value(field).toDouble(&ok);
    // A value that is not a number becomes -1, which passes the test only when n is 1 or -1.
    // Example: 7.5 rounds half to even to 8, so it is selected for n = 4.
    const qint64 rounded = ok ? qint64(cv::roundHalfEven(value)) : -1;
    if (rounded % n == 0) ids.push_back(records->currentId());
  }
  Selection.Combine(ids, selectionAdd);
  Redraw();
}

void TLayer::SelectInvalid() {
  if (!BindSelection() || Shape != shapePolygon) return;
  const cv::mc::MapLayer& layer = *MapLayer();
  // The edit extent is searched if one is set and not empty; otherwise the whole extent is
  // searched.
  const cv::mc::Rect box = EditExtent && !EditExtent->isEmpty() ? *EditExtent : Extent();
  std::vector<qint64> ids;
  auto check = [&](const cv::mc::FeatureGeometry& feature, const QVariantList&) {
    if (feature.type != cv::mc::shapePolygon) return;
    const cv::mc::Shape shape = layer.shapeOf(feature.fid);
    if (shape.isNull()) return;
    // The geometry engine repairs many broken rings while buffering, so validity is asked too.
    if (cv::mc::geometry::buffer(shape, 0.1).isNull() || !cv::mc::geometry::isValid(shape)) ids.push_back(feature.fid);
  };
  // If the visit over the box fails, the ids found so far are dropped and the whole extent is
  // visited again.
  if (!layer.visitFeatures(box, {}, check)) {
    ids.clear();
    layer.visitFeatures(layer.extent(), {}, check);
  }
  Selection.Combine(ids, selectionAdd);
  Redraw();
}

void TLayer::SelectSmall(double limit) {
  if (limit == 0 || !BindSelection()) return;
  const cv::mc::MapLayer& layer = *MapLayer();
  std::vector<qint64> ids;
  layer.visitFeatures(layer.extent(), {}, [&](const cv::mc::FeatureGeometry& feature, const QVariantList&) {
    if (feature.type != cv::mc::shapeLine && feature.type != cv::mc::shapePolygon) return;
    const cv::mc::Shape shape = layer.shapeOf(feature.fid);
    if (shape.isNull()) return;
    // Lines are measured by length and polygons by area; a feature is selected when its size is at
    // most limit.
    const double size = feature.type == cv::mc::shapeLine ? shape.length() : shape.area();
    if (size <= limit) ids.push_back(feature.fid);
  });
  Selection.Combine(ids, selectionAdd);
  Redraw();
}

std::unique_ptr<cv::mc::RecordSet> TLayer::SelectedShapes() {
  cv::mc::MapLayer* layer = MapLayer();
  if (!layer) return nullptr;
  // The identical-shape searches below rely on a spatial index, so one is built if it is missing.
  if (!layer->hasSpatialIndex()) layer->buildSpatialIndex();
  std::set<qint64> found;
  if (Selection.SourceLayer().get() == layer)
    for (qint64 id : Selection.Ids())
      if (auto records = layer->searchShape(layer->shapeOf(id), cv::mc::relationIdentical))
        found.insert(records->ids().begin(), records->ids().end());
  return RecordsWithIds(*layer, found);
}

double TLayer::SumField(const QString& field, bool selectionOnly) const {
  const cv::mc::MapLayer* layer = MapLayer();
  if (!layer) return 0;
  std::unique_ptr<cv::mc::RecordSet> records;
  // A selection that is bound and not empty is summed whatever selectionOnly says. With no
  // selection, selectionOnly gives 0; otherwise every record is summed, and non-numeric values add
  // 0.
  if (Selection.SourceLayer().get() == layer && Selection.Count() > 0)
    records = SelectedRecords();
  else if (!selectionOnly)
    records = layer->records();
  if (!records || records->count() == 0) return 0;
  double sum = 0;
  for (records->moveFirst(); !records->isEOF(); records->moveNext()) sum += records->value(field).toDouble();
  return sum;
}

const cv::mc::CoordinateSystem* TLayer::DataCoordinateSystem() const {
  if (CoordinateSystem) return CoordinateSystem.get();
  return SourceLayer ? SourceLayer->coordinateSystem().get() : nullptr;
}

// Through the system assigned to the theme, else the one its data set names (a .prj beside a
// shapefile, an image's own): the same system the map draws the theme in.
cv::mc::Shape TLayer::LayerToMap(const cv::mc::Shape& value, const cv::mc::CoordinateSystem* mapCoordinateSystem) const {
  const cv::mc::CoordinateSystem* own = DataCoordinateSystem();
  // The shape comes back unchanged when either system is unknown or invalid, or when the two are
  // the same.
  if (!own || !mapCoordinateSystem || own->isSame(*mapCoordinateSystem) || !own->isValid() || !mapCoordinateSystem->isValid())
    return value;
  return cv::mc::CoordinateTransform(*own, *mapCoordinateSystem).transform(value);
}

cv::mc::Shape TLayer::MapToLayer(const cv::mc::Shape& value, const cv::mc::CoordinateSystem* mapCoordinateSystem) const {
  const cv::mc::CoordinateSystem* own = DataCoordinateSystem();
  if (!own || !mapCoordinateSystem || own->isSame(*mapCoordinateSystem) || !own->isValid() || !mapCoordinateSystem->isValid())
    return value;
  return cv::mc::CoordinateTransform(*mapCoordinateSystem, *own).transform(value);
}

bool TLayer::ShowProperties(TLayerManager& manager, cv::mc::MapView* map) {
  bool accepted = false;
  if (IsMapLayer()) {
    if (!hooks().themeProperties) return false;
    const QStringList savedHints = Hints;
    accepted = hooks().themeProperties(*this, manager, map);
    // A cancelled dialog gets its hints restored, but the renderer settings below are applied
    // either way.
    if (!accepted) Hints = savedHints;
    ApplyRendererSettings(manager, map);
  } else if (IsImageLayer()) {
    if (!hooks().imageProperties) return false;
    accepted = hooks().imageProperties(*this, manager, map);
  }
  // The attribute window is refreshed even when neither dialog ran.
  RefreshRecordSetWindow();
  return accepted;
}

void TLayer::ApplyRendererSettings(TLayerManager& manager, cv::mc::MapView* map) {
  const int family = renderer_;
  // This test relies on the order of TLayerRendererType: every type from rendererAccess2000 to
  // rendererIntersection, plus the two listed, takes the map.
  const bool usesMap = (family >= rendererAccess2000 && family <= rendererIntersection) ||
                       family == rendererSQLClassBreaks || family == rendererFLU;
  if (!usesMap) return;
  auto renderer = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(MapRenderer());
  if (!renderer) return;
  renderer->setMap(map);
  if (family == rendererAccess2000) ApplyMapUnits(*renderer, manager);
}

void ApplyMapUnits(cv::mc::ExternalRenderer& renderer, const TLayerManager& manager) {
  renderer.setProperty(QStringLiteral("AreaFactor"), manager.AreaFactor);
  renderer.setProperty(QStringLiteral("DistanceFactor"), manager.DistanceFactor);
  renderer.setProperty(QStringLiteral("AreaUnit"), manager.AreaUnitAbbreviation);
  renderer.setProperty(QStringLiteral("DistanceUnit"), manager.DistanceUnitAbbreviation);
  renderer.setProperty(QStringLiteral("AreaDP"), manager.AreaDecimals);
  renderer.setProperty(QStringLiteral("DistanceDP"), manager.DistanceDecimals);
  renderer.setProperty(QStringLiteral("CoordinateDP"), manager.Decimals);
}

bool TLayer::ShowEditingProperties(TLayerManager& manager, cv::mc::MapView* map) {
  if (!IsMapLayer() || !hooks().editingProperties) return false;
  return hooks().editingProperties(*this, manager, map);
}

void TLayer::OpenRecordSetWindow(TLayerManager& manager, bool refresh, bool onlySelected) {
  if (!RecordSetWindow) {
    // Without a hook the window stays null. QPointer becomes null once the window is destroyed, so
    // a later call opens a new one.
    if (hooks().openRecordSetWindow) RecordSetWindow = hooks().openRecordSetWindow(*this, manager, onlySelected);
  } else if (refresh) {
    RefreshRecordSetWindow();
  }
}

void TLayer::RefreshRecordSetWindow() {
  if (RecordSetWindow && hooks().refreshRecordSetWindow) hooks().refreshRecordSetWindow(RecordSetWindow);
}

void TLayer::ShowEditedFeatures(const std::vector<GEditFeature>& edits) {
  if (!RecordSetWindow) return;
  if (hooks().showEditedFeatures)
    hooks().showEditedFeatures(RecordSetWindow, edits);
  else
    RefreshRecordSetWindow();
}

void TLayer::CloseRecordSetWindow(bool closeIt) {
  QObject* window = RecordSetWindow;
  // The member is cleared before close runs, so anything reached during the close sees no window.
  // With closeIt false, the window is only forgotten.
  RecordSetWindow = nullptr;
  // A direct connection makes close run synchronously, before this call returns.
  if (closeIt && window) QMetaObject::invokeMethod(window, "close", Qt::DirectConnection);
}


