#pragma once
// The widget that shows a map view on screen: it paints the view's picture, gives the view its
// size, passes the user's mouse, wheel and keys on as the view's events, shows the view's mouse
// pointer, and lets the user draw on the view with the mouse (its interactive tracker).

#include <QPointF>
#include <QWidget>
#include <optional>

namespace cv::mc {

class MapView;

class MapWidget : public QWidget {
  Q_OBJECT
public:
  // Shows view, which becomes the widget's child: it lives as long as the widget.
  explicit MapWidget(MapView* view, QWidget* parent = nullptr);
  ~MapWidget() override;

  MapView* view() const { return view_; }
  // The widget that shows the view, or null.
  static MapWidget* showing(const MapView& view);
  // The window of that widget, the parent of dialogs about the view; null when none shows it.
  static QWidget* windowOf(const MapView* view);
  // Where the button that is being handled went down, while the view's mouse-down signal runs (a
  // tracking asked from it starts there); empty otherwise.
  std::optional<QPointF> pressedAt() const { return pressedAt_; }
  // Where a tracking starts: where that button went down, else where the mouse pointer is.
  QPointF trackingStart() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  MapView* view_;
  std::optional<QPointF> pressedAt_;
};

}  // namespace cv::mc
