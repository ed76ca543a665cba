/*
 * Draws a list of layers into an image on one worker thread, which the constructor starts and the
 * destructor joins. Render copies what the worker needs from each layer, on the calling thread,
 * into a TRenderRequest and hands it over under mutex_, cancelling any drawing under way through a
 * shared atomic flag. Run takes the newest request, brings its own reopened layers up to date from
 * the copies and draws them. A finished picture goes back to the object's thread through a queued
 * call that clears busy_ and emits Finished; a cancelled picture is dropped. CanRender tells
 * beforehand whether the layers can be reopened this way.
 */
#include "mapwindow/background_renderer.h"

#include <QHash>
#include <QPainter>
#include <QPointer>
#include <unordered_map>

#include "component/coordinate_system.h"
#include "component/draw_map.h"
#include "component/external_renderer.h"
#include "component/file_identity.h"
#include "component/group_renderer.h"
#include "component/image_layer.h"
#include "component/label_placer_renderer.h"
#include "component/map_layer.h"
#include "component/renderer.h"
#include "component/symbol.h"

namespace {

// Renderers of outside libraries hold the view they draw into; unless they say a copy draws on
// any thread, they draw on the view's thread.
bool rendererIsPortable(const cv::mc::Renderer* renderer) {
  // A missing renderer raises no objection.
  if (!renderer) return true;
  switch (renderer->kind()) {
    case cv::mc::RendererKind::External:
      return static_cast<const cv::mc::ExternalRenderer&>(*renderer).drawsInAnyThread();
    case cv::mc::RendererKind::Group: {
      const auto& group = static_cast<const cv::mc::GroupRenderer&>(*renderer);
      // One child that must stay on the view's thread keeps the whole group there.
      for (int i = 0; i < group.count(); ++i)
        if (!rendererIsPortable(group.renderer(i).get())) return false;
      return true;
    }
    case cv::mc::RendererKind::LabelPlacer:
      // A label placer is judged by its background renderer alone.
      return rendererIsPortable(static_cast<const cv::mc::LabelPlacerRenderer&>(*renderer).backgroundRenderer().get());
    default: return true;
  }
}

// The suffix matches in any case, so "Roads.SHP" counts.
bool isShapefile(const QString& source) { return source.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive); }

// Coordinate systems travel as text: the worker builds its own, so that no PROJ object is shared
// between threads.
QString textOf(const std::shared_ptr<cv::mc::CoordinateSystem>& system) {
  // A missing system travels as an empty string, which systemOf turns back into null.
  return system ? system->exportText() : QString();
}

}  // namespace

// What the worker needs to draw one layer, copied on the user-interface thread.
struct TLayerCopy {
  quint64 id = 0;        // the layer on the view (never reused)
  quint64 revision = 0;  // of its data
  // Chooses which group of fields below applies and which open call the worker makes.
  bool image = false;
  QString source;             // shapefile or image file
  QString layerName;
  bool visible = true;
  QString name;
  QString system;  // the layer's coordinate system as text; empty: none
  // Map layers.
  QString filterExpression;
  cv::mc::Rect filterRectangle;
  std::shared_ptr<cv::mc::Symbol> symbol;
  std::shared_ptr<cv::mc::Renderer> renderer;
  std::shared_ptr<cv::mc::UnreadRecords> unread;  // the original's: records the copy passes over
  // Related tables are shared: each reads its rows safely from any thread.
  std::vector<std::shared_ptr<const cv::mc::LayerRelate>> relates;
  // Image layers.
  bool transparent = false;
  QColor transparentColour;
};

struct TRenderRequest {
  std::vector<TLayerCopy> layers;
  cv::mc::Rect extent;
  QSize size;
  double rotation = 0;
  QColor background;
  QString mapSystem;
  // Passed back unchanged with Finished, so the caller can match a picture to its request.
  quint64 ticket = 0;
  // While the request is drawn, the same flag is held by cancelCurrent_ and read by drawMap
  // through a raw pointer.
  std::shared_ptr<std::atomic<bool>> cancel;
};

TBackgroundRenderer::TBackgroundRenderer(QObject* parent) : QObject(parent) {
  // The worker starts at once and sleeps in Run until a request or stop arrives.
  worker_ = std::thread([this] { Run(); });
}

TBackgroundRenderer::~TBackgroundRenderer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // Cancelling the drawing under way lets join return without waiting for the whole picture.
    if (cancelCurrent_) *cancelCurrent_ = true;
  }
  wake_.notify_all();
  // Blocks until Run has left its loop and released its layers.
  worker_.join();
}

bool TBackgroundRenderer::CanRender(const std::vector<std::shared_ptr<cv::mc::Layer>>& layers) {
  for (const auto& layer : layers) {
    // Hidden and null layers are never drawn, so they cannot rule out background drawing; an empty
    // list is accepted.
    if (!layer || !layer->visible()) continue;
    if (layer->kind() == cv::mc::LayerKind::Image) {
      // Catalogue images refuse, while other image layers are reopened from their file.
      if (static_cast<const cv::mc::ImageLayer&>(*layer).isCatalogue()) return false;
      continue;
    }
    const auto& map = static_cast<const cv::mc::MapLayer&>(*layer);
    // A map layer must come from a .shp file and carry only portable renderers.
    if (!isShapefile(map.source()) || !rendererIsPortable(map.renderer().get())) return false;
  }
  return true;
}

void TBackgroundRenderer::Render(const std::vector<std::shared_ptr<cv::mc::Layer>>& layers, const cv::mc::Rect& extent,
                                 const QSize& size, double rotation, const QColor& background,
                                 const std::shared_ptr<cv::mc::CoordinateSystem>& mapSystem, quint64 ticket) {
  auto request = std::make_unique<TRenderRequest>();
  request->extent = extent;
  request->size = size;
  request->rotation = rotation;
  request->background = background;
  request->mapSystem = textOf(mapSystem);
  request->ticket = ticket;
  request->cancel = std::make_shared<std::atomic<bool>>(false);
  for (const auto& layer : layers) {
    TLayerCopy copy;
    copy.id = layer->id();
    copy.revision = layer->dataRevision();
    copy.visible = layer->visible();
    copy.name = layer->name();
    copy.system = textOf(layer->coordinateSystem());
    if (layer->kind() == cv::mc::LayerKind::Image) {
      const auto& image = static_cast<const cv::mc::ImageLayer&>(*layer);
      copy.image = true;
      copy.source = image.file();
      copy.transparent = image.transparent();
      copy.transparentColour = image.transparentColor();
    } else {
      const auto& map = static_cast<const cv::mc::MapLayer&>(*layer);
      copy.source = map.source();
      copy.layerName = map.layerName();
      copy.filterExpression = map.filterExpression();
      copy.filterRectangle = map.filterRectangle();
      // The symbol is copied and the renderer cloned, so later edits made on this thread do not
      // reach the objects the worker draws with.
      if (const auto symbol = map.symbol()) copy.symbol = std::make_shared<cv::mc::Symbol>(*symbol);
      if (const auto renderer = map.renderer()) copy.renderer = renderer->clone();
      // The unread records and the relates are passed as shared pointers, not as copies.
      copy.unread = map.unreadRecords();
      copy.relates = map.relates();
    }
    request->layers.push_back(std::move(copy));
  }
  {
    std::lock_guard lock(mutex_);
    // Flags the picture under way and replaces any request the worker has not taken yet, so only
    // the newest one is drawn.
    if (cancelCurrent_) *cancelCurrent_ = true;
    pending_ = std::move(request);
  }
  // busy_ is atomic, so it is set outside the lock.
  busy_ = true;
  wake_.notify_all();
}

void TBackgroundRenderer::Cancel() {
  std::lock_guard lock(mutex_);
  pending_.reset();
  if (cancelCurrent_) *cancelCurrent_ = true;
  busy_ = false;
}

void TBackgroundRenderer::Run() {
  // A copy of a layer is used again while it is of the same layer, source, data revision and files.
  struct Mirror {
    QString source;
    QString layerName;
    quint64 revision = 0;
    cv::mc::FileIdentity files;
    std::shared_ptr<cv::mc::Layer> layer;
  };
  // The worker's reopened layers, keyed by layer id and kept from one picture to the next.
  std::unordered_map<quint64, Mirror> mirrors;
  // Parsed coordinate systems are cached by their text for the worker's lifetime, so equal texts
  // share one object.
  QHash<QString, std::shared_ptr<cv::mc::CoordinateSystem>> systems;
  auto systemOf = [&systems](const QString& text) -> std::shared_ptr<cv::mc::CoordinateSystem> {
    if (text.isEmpty()) return nullptr;
    auto& system = systems[text];
    if (!system) system = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromDefinition(text));
    return system;  // parsed only if it must be compared with another system's
  };
  for (;;) {
    std::unique_ptr<TRenderRequest> request;
    {
      std::unique_lock lock(mutex_);
      // Sleeps until a request or stop arrives; stop wins even over a pending request.
      wake_.wait(lock, [this] { return stop_ || pending_; });
      if (stop_) break;
      request = std::move(pending_);
      // Published under the lock, so Render, Cancel and the destructor flag this request and not
      // an earlier one.
      cancelCurrent_ = request->cancel;
    }

    // The worker's own copies of the layers, opened once and brought up to date for each picture.
    std::vector<std::shared_ptr<cv::mc::Layer>> layers;
    std::unordered_map<quint64, Mirror> used;
    for (const TLayerCopy& copy : request->layers) {
      auto found = mirrors.find(copy.id);
      // The file identity is taken afresh each time, so a file changed on disk is reopened even
      // when the revision is the same.
      cv::mc::FileIdentity files = cv::mc::FileIdentity::of(copy.source);
      Mirror mirror;
      if (found != mirrors.end() && found->second.source == copy.source && found->second.layerName == copy.layerName &&
          found->second.revision == copy.revision && found->second.files == files) {
        mirror = found->second;
      } else {
        std::shared_ptr<cv::mc::Layer> opened;
        if (copy.image) opened = cv::mc::ImageLayer::open(copy.source);
        else opened = cv::mc::MapLayer::openShapefile(copy.source);  // OGR only if a filter or renderer needs it
        mirror = {copy.source, copy.layerName, copy.revision, std::move(files), std::move(opened)};
      }
      // A layer that fails to open is left out of the picture and out of the mirrors, so the next
      // picture tries to open it again.
      if (!mirror.layer) continue;
      cv::mc::Layer& layer = *mirror.layer;
      layer.setVisible(copy.visible);
      layer.setName(copy.name);
      layer.setCoordinateSystem(systemOf(copy.system));
      if (copy.image) {
        auto& image = static_cast<cv::mc::ImageLayer&>(layer);
        image.setTransparent(copy.transparent);
        image.setTransparentColor(copy.transparentColour);
      } else {
        auto& map = static_cast<cv::mc::MapLayer&>(layer);
        // The expression is set only when it differs, so an unchanged filter is not applied again.
        if (map.filterExpression() != copy.filterExpression) map.setFilterExpression(copy.filterExpression);
        map.setFilterRectangle(copy.filterRectangle);
        map.setSymbol(copy.symbol);
        map.setRenderer(copy.renderer);
        map.shareUnreadRecords(copy.unread);
        map.setRelates(copy.relates);
      }
      layers.push_back(mirror.layer);
      used.emplace(copy.id, std::move(mirror));
    }
    // Mirrors of layers absent from this request are dropped here.
    mirrors = std::move(used);

    // At least one pixel each way: a 0 by 300 request draws 1 by 300.
    QImage picture(request->size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(request->background.isValid() ? request->background : QColor(Qt::white));
    cv::mc::MapDrawOptions options;
    options.extent = request->extent;
    options.rotation = request->rotation;
    // The fill above already paints the background, so drawMap is given an invalid colour.
    options.background = QColor();
    options.coordinateSystem = systemOf(request->mapSystem);
    options.cancelFlag = request->cancel.get();
    bool complete = false;
    {
      QPainter painter(&picture);
      drawMap(painter, QSizeF(picture.size()), layers, options);
      // Read while the painter still exists; the painter ends at the closing brace, before the
      // picture is moved.
      complete = !*request->cancel;
    }
    // A cancelled picture is dropped without any signal.
    if (!complete) continue;
    const quint64 ticket = request->ticket;
    // The queued call runs on the thread this object belongs to, so busy_ is cleared and Finished
    // is emitted there.
    QMetaObject::invokeMethod(
        this,
        [this, picture = std::move(picture), ticket] {
          busy_ = false;
          emit Finished(picture, ticket, true);
        },
        Qt::QueuedConnection);
  }
  // Layers and systems are released on the worker thread that created them, before join returns.
  mirrors.clear();
  systems.clear();
}
