#pragma once
// The map window's view: the component's map view whose layers are drawn on a worker thread into
// a picture, shown by a map widget. Until a new picture arrives the last one is shown moved and scaled to the current
// extent, so panning and zooming answer at once; while the user drags the map the picture
// follows the mouse. The tracking layer and the rubber band are drawn over the picture on every
// paint, without redrawing the layers.
//
// Layers the worker cannot read on its own, and views whose drawing events have listeners, are
// drawn by the map view itself on the user-interface thread.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QSet>
#include <functional>
#include <vector>

#include "component/map_view.h"
#include "mapwindow/background_renderer.h"

class TMapCanvas : public cv::mc::MapView {
  Q_OBJECT
public:
  explicit TMapCanvas(QObject* parent = nullptr);
  ~TMapCanvas() override;

  // While it answers true the layers are drawn on the user-interface thread with the view's events.
  std::function<bool()> NeedsEventDrawing;
  // Called around each layer when the layers are drawn on the user-interface thread (the
  // window's own drawing between the layers: dynamic themes, selections).
  std::function<void(int index, QPainter& painter)> BeforeLayer;
  std::function<void(int index, QPainter& painter)> AfterLayer;
  // Draws over the tracking layer on every device the view draws on (the drawing objects).
  std::function<void(QPainter& painter, const cv::mc::ViewTransform& transform, double symbolScale)> AfterTrackingLayer;

  // The layers changed: the picture is out of date and the worker is asked for a new one (the
  // view draws it itself when the worker cannot).
  void refresh() override;
  // The picture shown is of the current extent, size and layers.
  bool PictureCurrent() const;
  // Processes events until the picture is current; false after timeoutMs.
  bool WaitForPicture(int timeoutMs);
  // Whether pictures come from the worker (false: the view draws them itself).
  bool DrawsInBackground() const;

  // Feedback of the interactive tools, in pixels.
  void SetPanOffset(const QPointF& offset);
  void SetRubberBand(const QPolygonF& outline, bool closed);

  int PicturesFinished() const { return picturesFinished_; }

signals:
  // A new picture from the worker is on the screen.
  void PictureShown();

protected:
  bool takeLayerPicture(QImage& picture) override;
  void paint(QPainter& painter, const QRect& rect) override;

private:
  // What a picture shows. Layers are told apart by their ids (an address can be reused); the
  // coordinate system is held, so that its address cannot be.
  struct Scene {
    struct Layer {
      quint64 id = 0;
      quint64 revision = 0;
      bool visible = false;
      bool operator==(const Layer&) const = default;
    };
    cv::mc::Rect extent;
    QSize size;
    double rotation = 0;
    QRgb background = 0;
    std::shared_ptr<cv::mc::CoordinateSystem> system;
    std::vector<Layer> layers;
    quint64 content = 0;
    bool operator==(const Scene&) const = default;
  };
  Scene CurrentScene() const;
  void RequestPictureIfNeeded();
  void PictureFinished(const QImage& picture, quint64 ticket, bool complete);
  void DrawOverlays(QPainter& painter);
  void drawOverTrackingLayer(QPainter& painter, const cv::mc::ViewTransform& transform, double symbolScale) override;
  // Tells the user, once for each theme and field, of fields that its renderer draws by and its
  // table lacks (such themes are drawn plainly).
  void ReportMissingFields();

  TBackgroundRenderer renderer_;
  QImage picture_;
  Scene pictureScene_;
  Scene requestedScene_;
  bool requested_ = false;
  quint64 ticket_ = 0;
  quint64 content_ = 1;
  QSet<QString> reportedProblems_;
  QPointF panOffset_;
  QPolygonF rubberBand_;
  bool rubberBandClosed_ = false;
  bool flashing_ = false;
  int picturesFinished_ = 0;
};
