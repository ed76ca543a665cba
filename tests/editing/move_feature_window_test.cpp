// move_feature in a map window without a line: the user draws the move line on the view with the
// mouse (clicks, ending with a double click). A window that is not shown cannot be drawn on, so
// there nothing moves and the script goes on at once.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "mapwindow/view_tracker.h"
#include "snapping_fixture.h"

namespace {

class MoveFeatureWindowTest : public SnappingTest {
protected:
  void SetUp() override {
    SnappingTest::SetUp();
    window->mapView->setTracker(std::make_shared<TViewTracker>(*window->mapView));
    window->mapView->setFlashInterval(0);
  }
  // Map point to view pixel: one pixel is one map unit, y from the top of a 300 pixel view.
  static QPoint pixel(double x, double y) { return QPoint(int(x), int(300 - y)); }

  // Sends a mouse button event at the map point to the view, as the window system does.
  void mouse(QEvent::Type type, double x, double y) {
    const QPointF at(pixel(x, y));
    QMouseEvent event(type, at, window->mapViewWidget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->mapViewWidget, &event);
  }

  // The envelope's lower left corner of the plot as OGR reads it.
  cv::mc::Point plotCorner() const {
    GDALDatasetUniquePtr data(GDALDataset::Open(dir.filePath("Plots.shp").toUtf8().constData(), GDAL_OF_VECTOR));
    OGREnvelope envelope;
    for (auto& feature : *data->GetLayer(0)) feature->GetGeometryRef()->getEnvelope(&envelope);
    return {envelope.MinX, envelope.MinY};
  }
};

TEST_F(MoveFeatureWindowTest, TheMoveLineIsDrawnOnTheViewWithTheMouse) {
  window->show();
  addThemes();
  manager().FindLayer("Plots", false)->AllowEditing = true;
  // A click at (150, 50), then a double click at (170, 60) ends the line.
  QTimer::singleShot(0, [&] {
    mouse(QEvent::MouseButtonPress, 150, 50);
    mouse(QEvent::MouseButtonRelease, 150, 50);
    mouse(QEvent::MouseButtonPress, 170, 60);
    mouse(QEvent::MouseButtonDblClick, 170, 60);
  });
  run({"move_feature Plots,50,50"});
  EXPECT_EQ(plotCorner(), (cv::mc::Point{20, 10}));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(MoveFeatureWindowTest, AWindowThatIsNotShownMovesNothing) {
  addThemes();
  manager().FindLayer("Plots", false)->AllowEditing = true;
  run({"move_feature Plots,50,50", "variable default,after,done"});
  EXPECT_EQ(window->Interpreter().VariableValue("after"), "done");
  EXPECT_EQ(plotCorner(), (cv::mc::Point{0, 0}));
}

}  // namespace
