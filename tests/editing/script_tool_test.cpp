// Script tools: a tool button built by a script hands what the user gives on the map to its
// script. The snapping tools' sketches are drawn with real clicks on the view and arrive snapped
// in %shape%; the feature, rectangle and polygon tools take their shapes from the view's tracker.
#include <QTest>
#include <QToolButton>

#include "document/text_encodings.h"
#include "snapping_fixture.h"

namespace {

class ScriptToolTest : public SnappingTest {
protected:
  void SetUp() override {
    SnappingTest::SetUp();
    window->show();
    captured = dir.filePath("tool.scr");
    QFile file(captured);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("variable default,runs,%runs%+\r\n");
  }
  // Builds a tool button of this kind running the capturing script, and chooses it.
  void chooseTool(const QString& kind, const QString& script = {}) {
    run({"add_toolbutton tbCustom,btnTool,Tool,A$tool," + (script.isEmpty() ? captured : script) + ",," + kind});
    window->Interpreter().SetVariable("runs", "");
    QToolButton* button = window->ToolButton("btnTool");
    ASSERT_TRUE(button);
    button->click();
  }
  void click(double x, double y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(window->mapViewWidget, button, keys, QPoint(int(x), int(300 - y)));
  }
  QString var(const QString& name) { return window->Interpreter().VariableValue(name); }
  QString captured;
};

TEST_F(ScriptToolTest, ASnappingLineToolHandsItsSnappedSketchToTheScript) {
  addThemes(1, 10);
  chooseTool("snapline");
  click(200, 50);
  click(3, 97, Qt::LeftButton, Qt::ShiftModifier);  // snaps onto the plot's corner
  EXPECT_EQ(var("runs"), "") << "the line is not finished yet";
  click(50, 150, Qt::RightButton);
  EXPECT_EQ(var("runs"), "+");
  EXPECT_EQ(var("shift"), "0");
  const std::optional<cv::mc::Shape> shape = TextToShape(var("shape"));
  ASSERT_TRUE(shape) << var("shape").toStdString();
  ASSERT_EQ(shape->type(), cv::mc::shapeLine);
  ASSERT_EQ(shape->parts()[0].size(), 2u);
  EXPECT_EQ(shape->parts()[0][0], (cv::mc::Point{200, 50}));
  EXPECT_EQ(shape->parts()[0][1], (cv::mc::Point{0, 100})) << "the second vertex landed on the corner";
  EXPECT_TRUE(window->SnappingManager().IsEmpty()) << "the sketch starts again";
}

TEST_F(ScriptToolTest, ASnappingCircleToolCompletesOnItsSecondClick) {
  addThemes(1, 10);
  chooseTool("snapcircle");
  click(150, 150);
  click(160, 150, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);  // Ctrl: undoes the centre
  EXPECT_TRUE(window->SnappingManager().IsEmpty());
  click(150, 150);
  click(160, 150, Qt::LeftButton, Qt::AltModifier);  // offers the centre itself
  click(160, 150);  // a second vertex equal to the centre is not added
  EXPECT_EQ(var("runs"), "");
  click(160, 150, Qt::LeftButton);
  EXPECT_EQ(var("runs"), "+");
  const std::optional<cv::mc::Shape> circle = TextToShape(var("shape"));
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->type(), cv::mc::shapePolygon);
  EXPECT_NEAR(circle->extent().width(), 20, 1e-6);
}

TEST_F(ScriptToolTest, EscapeAndChoosingAnotherToolDropTheSketch) {
  addThemes(1, 10);
  chooseTool("snappoly");
  click(10, 10);
  QTest::keyClick(window->mapViewWidget, Qt::Key_Escape);
  EXPECT_TRUE(window->SnappingManager().IsEmpty());
  click(10, 10);
  window->SnappingManager().SetTracing(true);
  window->ToolButton("btnTool")->click();  // released
  EXPECT_TRUE(window->SnappingManager().IsEmpty());
  EXPECT_FALSE(window->SnappingManager().Tracing);
}

TEST_F(ScriptToolTest, SnappingToolsNeedACurrentThemeThatHoldsFeatures) {
  chooseTool("snappoint");
  click(10, 10);
  EXPECT_EQ(var("runs"), "") << "no current theme: nothing happens";
  EXPECT_TRUE(window->SnappingManager().IsEmpty());
}

TEST_F(ScriptToolTest, TheFeatureToolTakesTheTrackedShapeInTheThemesCoordinates) {
  addShapes("Plots", wkbPolygon, {{"Plot", "POLYGON((0 0,0 100,100 100,100 0,0 0))"}}, 1, 10);
  setExtent(0, 0, 400, 300);
  chooseTool("feature");
  tracker->push(cv::mc::Shape::polygon({{{10, 10}, {10, 50}, {50, 50}, {10, 10}}}));
  click(10, 10, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(var("runs"), "+");
  EXPECT_EQ(var("shift"), "1");
  EXPECT_EQ(TextToShape(var("shape"))->area(), 800);
  tracker->push(std::nullopt);  // abandoned: nothing runs
  click(10, 10);
  EXPECT_EQ(var("runs"), "+");
}

TEST_F(ScriptToolTest, PointAndRectangleToolsSetTheirCoordinates) {
  setExtent(0, 0, 400, 300);
  chooseTool("point");
  click(120, 80);
  EXPECT_EQ(var("mapx"), "120.000");
  EXPECT_EQ(var("layery"), "80.000");
  run({"add_toolbutton tbCustom,btnRect,Rect,Rect," + captured + ",,rectangle"});
  window->ToolButton("btnRect")->click();
  tracker->push(cv::mc::Shape::rectangle(cv::mc::Rect{10, 40, 30, 20}));
  click(10, 40);
  EXPECT_EQ(var("min_mapx"), "10.000");
  EXPECT_EQ(var("max_layery"), "40.000");
  tracker->push(std::nullopt);  // no rectangle: the script runs with the variables as they were
  click(10, 40);
  EXPECT_EQ(var("runs"), "+++");
  EXPECT_EQ(var("min_mapx"), "10.000");
}

TEST_F(ScriptToolTest, AToolWhoseScriptDoesNotExistDoesNothing) {
  addThemes(1, 10);
  chooseTool("snappoint", dir.filePath("missing.scr"));
  click(10, 10);
  EXPECT_EQ(var("runs"), "");
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(window->SnappingManager().IsEmpty()) << "the completed sketch was still handed on and reset";
}

}  // namespace
