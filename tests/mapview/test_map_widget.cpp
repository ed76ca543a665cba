// The widget that shows a map view: the user's mouse and keys become the view's events, in the
// view's pixels, and the view's mouse pointer is the widget's cursor.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "component/map_view.h"
#include "mapview/map_widget.h"

using namespace cv::mc;

namespace {

TEST(MapWidgetTest, MouseKeysAndPointerReachTheView) {
  // The view is created on the heap; the second test shows that the widget's destruction takes it
  // along.
  auto* view = new MapView;
  MapWidget widget(view);
  widget.resize(100, 100);
  // Resizing the widget resizes the view to match.
  EXPECT_EQ(view->size(), QSize(100, 100));
  // showing() returns the widget a view is shown in.
  EXPECT_EQ(MapWidget::showing(*view), &widget);
  // The extent is listed as x from 0, top 10, x to 10, bottom 0. Over 100×100 pixels that is 10
  // pixels per map unit.
  view->setExtent(Rect{0, 10, 10, 0});
  double downX = -1, downY = -1;
  Qt::MouseButton pressed = Qt::NoButton;
  QObject::connect(view, &MapView::mouseDown, [&](Qt::MouseButton b, Qt::KeyboardModifiers, double x, double y) {
    pressed = b;
    downX = x;
    downY = y;
  });
  int keys = 0;
  // Only Left-key presses are counted, so the check shows the key code arrives unchanged.
  QObject::connect(view, &MapView::keyDown, [&](int key, Qt::KeyboardModifiers) { keys += key == Qt::Key_Left; });
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 40), widget.mapToGlobal(QPointF(30, 40)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  EXPECT_EQ(pressed, Qt::LeftButton);
  // The press reaches the view at the same pixel, since the view fills the widget.
  EXPECT_EQ(downX, 30);
  EXPECT_EQ(downY, 40);
  // x = 30 / 10 = 3; pixel y grows downward, so y = 10 - 40 / 10 = 6.
  const Point map = view->toMapPoint(downX, downY);
  EXPECT_DOUBLE_EQ(map.x, 3);
  EXPECT_DOUBLE_EQ(map.y, 6);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &key);
  EXPECT_EQ(keys, 1);

  view->setMousePointer(pointerCross);
  EXPECT_EQ(view->mousePointer(), 2);
  // The widget's cursor follows each change of the view's pointer.
  EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
  view->setMousePointer(pointerHourglass);
  EXPECT_EQ(widget.cursor().shape(), Qt::WaitCursor);
  view->setMousePointer(pointerDefault);
  EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
}

// Deleting the widget also deletes its view, which the QPointer sees as null.
TEST(MapWidgetTest, TheViewGoesWithTheWidget) {
  auto* widget = new MapWidget(new MapView);
  QPointer<MapView> view = widget->view();
  delete widget;
  EXPECT_TRUE(view.isNull());
}

}  // namespace
