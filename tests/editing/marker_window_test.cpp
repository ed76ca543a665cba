// The map window's drawing objects: the Drawing tools and menu, the layer manager's list, and the
// objects drawn over the map after every redraw.

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QMenu>
#include <QToolButton>

#include "../mapwindow/map_window_fixture.h"
#include "common/textcodec.h"
#include "document/text_encodings.h"
#include "editing/marker_list.h"
#include "mapwindow/marker_text_dialog.h"

#include <optional>

namespace {

// The fixture maps the 400 by 300 unit extent set in SetUp onto view pixels, so each helper turns
// a map point into a widget pixel by flipping y and truncating to int.
class MarkerWindowTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    setExtent(0, 0, 400, 300);  // one map unit per pixel
  }
  void chooseTool(const char* button) { window->ToolButton(QLatin1String(button))->click(); }
  QAction* item(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  // Pixel rows count down from the top of the 300 pixel view, so map y 50 becomes row 250; x stays
  // as it is.
  void clickAt(double x, double y) { QTest::mouseClick(window->mapViewWidget, Qt::LeftButton, {}, QPoint(int(x), int(300 - y))); }
  // Uses the same flip as clickAt, so a point clicked at (50, 50) is read back from the same
  // pixel; image() gives the view's current picture.
  QColor pixelAt(double x, double y) { return view().image().pixelColor(int(x), int(300 - y)); }
  TMarkerList& markers() { return window->Markers(); }
  // The "Marker Text" dialog answers with these lines and Ok (none: Cancel).
  void answerText(std::optional<QStringList> lines) {
    // The lines are captured by value so the handler outlives this call; it answers false for any
    // other form or when no lines were given, and true only if clicking Ok really accepted the
    // form.
    dialogs.setFormHandler([lines](QDialog& form) {
      auto* text = dynamic_cast<TfrmMarkerText*>(&form);
      if (!text || !lines) return false;
      // Joining with newlines puts the whole answer into the memo at once, one text line per list
      // entry.
      text->memText->setPlainText(lines->join('\n'));
      text->btnOk->click();
      return form.result() == QDialog::Accepted;
    });
  }
  // The action of a tool button's drop-down with that text.
  QAction* dropDown(const char* button, const QString& text) {
    // Matches the exact visible text and returns the first hit; callers that chain ->trigger()
    // rely on the entry existing.
    for (QAction* a : window->ToolButton(QLatin1String(button))->menu()->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
};


TEST_F(MarkerWindowTest, TheLayerManagerHoldsTheWindowsList) { EXPECT_EQ(manager().Markers, &markers()); }

TEST_F(MarkerWindowTest, ScriptObjectsAreDrawnOverTheMapUntilSwitchedOff) {
  cv::mc::Symbol red(cv::mc::symbolMarker);
  red.setColour(QColor(255, 0, 0));
  red.setSize(12);
  const QString file = dir.filePath("objects.txt");
  // The file holds one line: "shape", the point (100, 100) as text and the red size 12 symbol as
  // text, separated by commas.
  ASSERT_TRUE(cv::writeTextFile(file, {"shape," + ShapeToText(cv::mc::Shape::point(100, 100)) + "," + SymbolToText(red)}));
  // Checked before the command, so the later equality proves that the draw command painted the
  // pixel.
  EXPECT_NE(pixelAt(100, 100), QColor(255, 0, 0));
  run({"draw add," + file + ",PINS"});
  EXPECT_EQ(pixelAt(100, 100), QColor(255, 0, 0));
  manager().Refresh(false);  // a redraw of the layers keeps them
  EXPECT_EQ(pixelAt(100, 100), QColor(255, 0, 0));
  // The item toggles: the first trigger hides the objects, the second shows them again.
  item("mniShowDrawingObjects")->trigger();
  EXPECT_NE(pixelAt(100, 100), QColor(255, 0, 0));
  item("mniShowDrawingObjects")->trigger();
  EXPECT_EQ(pixelAt(100, 100), QColor(255, 0, 0));
}

TEST_F(MarkerWindowTest, ToolsAddPointsAndLinesAndUndoLastAddTakesTheTopObject) {
  // With an empty list there is nothing to clear, so the item starts disabled.
  EXPECT_FALSE(item("mniClearMarkers")->isEnabled());
  chooseTool("buttonAddPointMarker");
  clickAt(50, 50);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_EQ(markers().Marker(0)->Shape, cv::mc::Shape::point(50, 50));
  EXPECT_EQ(markers().Marker(0)->Symbol.colour(), QColor(255, 255, 0));
  EXPECT_TRUE(item("mniClearMarkers")->isEnabled());
  EXPECT_EQ(pixelAt(50, 50), QColor(255, 255, 0));

  chooseTool("buttonAddLineMarker");
  // The tracker answers clicks in queue order: this click takes the empty answer and adds nothing,
  // and the next one takes the line.
  tracker->push(std::nullopt);  // the user draws no line
  clickAt(10, 10);
  EXPECT_EQ(markers().Count(), 1);
  tracker->push(cv::mc::Shape::line({{{10, 10}, {200, 10}}}));
  clickAt(10, 10);
  ASSERT_EQ(markers().Count(), 2);
  EXPECT_EQ(markers().Marker(1)->Kind, markerLine);

  chooseTool("buttonMarkerToFront");
  // A click two units off the point still picks it; it moves to index 1 and the line drops to
  // index 0.
  clickAt(52, 52);  // the point goes on top
  EXPECT_EQ(markers().Marker(1)->Kind, markerPoint);
  // Undo removes the last entry, which is now the point even though it was added first.
  item("mniUndoLastMarker")->trigger();
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_EQ(markers().Marker(0)->Kind, markerLine);
}

TEST_F(MarkerWindowTest, DeleteAndClearAskFirst) {
  chooseTool("buttonAddPointMarker");
  clickAt(50, 50);
  clickAt(150, 50);
  chooseTool("buttonDeleteMarker");
  // Answers are used in order: the first delete is refused and the second is accepted. (140, 50)
  // lies nearer to (150, 50) than to (50, 50), so the second point goes.
  dialogs.setAnswers({"no", "yes"});
  clickAt(140, 50);
  EXPECT_EQ(markers().Count(), 2);
  clickAt(140, 50);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_EQ(markers().Marker(0)->Shape, cv::mc::Shape::point(50, 50));
  EXPECT_TRUE(messages().contains("Delete this marker?"));

  dialogs.setAnswers({"yes"});
  item("mniClearMarkers")->trigger();
  EXPECT_EQ(markers().Count(), 0);
  // The confirmation text uses \r as its line break.
  EXPECT_TRUE(messages().contains("Are you sure that you want to clear\rall of the drawing markers?"));
}

TEST_F(MarkerWindowTest, ShiftMovesTheNearestObjectAlongATrackedLine) {
  chooseTool("buttonAddPointMarker");
  clickAt(50, 50);
  chooseTool("buttonShiftMarker");
  // Only the offset from the first vertex to the last counts, (30, 20), so the point at (50, 50)
  // ends at (80, 70); the click at (60, 60) picks that nearest point.
  tracker->push(cv::mc::Shape::line({{{0, 0}, {5, 5}, {30, 20}}}));
  clickAt(60, 60);
  EXPECT_EQ(markers().Marker(0)->Shape, cv::mc::Shape::point(80, 70));
}

TEST_F(MarkerWindowTest, TextObjectsNeedTheirDialogClosedWithOk) {
  chooseTool("buttonAddTextMarker");
  // With no lines the handler returns false, the dialog counts as cancelled and no object is
  // added.
  answerText(std::nullopt);
  clickAt(100, 100);
  EXPECT_EQ(markers().Count(), 0);
  answerText(QStringList{"Main Street"});
  clickAt(100, 100);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_TRUE(markers().Marker(0)->IsText);
  EXPECT_EQ(markers().Marker(0)->Lines, QStringList{"Main Street"});
  view().image();  // drawing measures the text
  EXPECT_FALSE(markers().Marker(0)->LayoutDirty);
  EXPECT_GT(markers().Marker(0)->TextWidth, 0);
}

TEST_F(MarkerWindowTest, ButtonMenusChangeTheTemplatesAndTheTextMode) {
  auto action = [&](const char* button, const QString& text) { return dropDown(button, text); };
  QAction* larger = action("buttonAddPointMarker", "Increase Size");
  ASSERT_NE(larger, nullptr);
  // Thirty presses in each direction run past the limits, so the sizes settle at the clamp values.
  for (int i = 0; i < 30; ++i) larger->trigger();
  EXPECT_EQ(markers().PointSymbol.size(), 20);  // stops at 20
  QAction* smaller = action("buttonAddLineMarker", "Decrease Size");
  for (int i = 0; i < 30; ++i) smaller->trigger();
  EXPECT_EQ(markers().LineSymbol.size(), 1);  // stops at 1
  action("buttonAddLineMarker", "Large Arrow")->trigger();
  EXPECT_EQ(markers().LineSymbol.size(), 12);

  action("buttonAddTextMarker", "Block Text")->trigger();
  // The text modes act as exclusive choices: picking Block Text sets mode 2 and unchecks Point
  // Text.
  EXPECT_EQ(window->TextMarkerMode, 2);
  EXPECT_FALSE(action("buttonAddTextMarker", "Point Text")->isChecked());
  chooseTool("buttonAddTextMarker");
  answerText(QStringList{"Block"});
  clickAt(100, 100);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_TRUE(markers().Marker(0)->IsBlock);
}

TEST_F(MarkerWindowTest, TextOfSeveralLinesKeepsEveryLineAndStandsTwiceAsHigh) {
  chooseTool("buttonAddTextMarker");
  answerText(QStringList{"One"});
  clickAt(100, 200);
  answerText(QStringList{"First line", "Second line"});
  clickAt(100, 100);
  ASSERT_EQ(markers().Count(), 2);
  EXPECT_EQ(markers().Marker(1)->Lines, QStringList({"First line", "Second line"}));
  const QImage picture = view().image();  // drawing measures the texts
  const double one = markers().Marker(0)->TextHeight, two = markers().Marker(1)->TextHeight;
  ASSERT_GT(one, 0);
  // A two-line text must measure twice the one-line height, within one percent.
  EXPECT_NEAR(two, 2 * one, 0.01 * one);
  // Both lines are drawn: ink in the rows of the first line and in those of the second below it.
  auto inkIn = [&](double top, double bottom) {
    int ink = 0;
    // Counts dark pixels (gray below 128) over the rows between two map heights; top is above
    // bottom, so 300 - top gives the smaller row. For example, top 110 and bottom 95 scan rows 190
    // to 204.
    for (int y = int(300 - top); y < int(300 - bottom); ++y)
      for (int x = 0; x < picture.width(); ++x) ink += qGray(picture.pixel(x, y)) < 128;
    return ink;
  };
  // One line step is the text height times BufferFactor, so the second line's band lies one step
  // below the first.
  const double line = one * markers().Marker(1)->BufferFactor;
  EXPECT_GT(inkIn(100 + one, 100 - one / 2), 0) << "the first line";
  EXPECT_GT(inkIn(100 - line + one / 2, 100 - line - one), 0) << "the second line";
}

TEST_F(MarkerWindowTest, EditSymbolChangesTheTemplatesAndThePointButtonShowsIt) {
  const QImage before = window->ToolButton("buttonAddPointMarker")->icon().pixmap(16, 16).toImage();
  QStringList shown;
  dialogs.setFormHandler([&](QDialog& form) {
    shown << form.windowTitle();
    // Any form with a size box gets 16, and returning true accepts it.
    if (auto* size = form.findChild<QSpinBox*>("edtSize")) size->setValue(16);
    if (auto* height = form.findChild<QLineEdit*>("edtHeight")) {
      // If a height field is present it must be disabled in these editors.
      EXPECT_FALSE(height->isEnabled());
    }
    return true;
  });
  dropDown("buttonAddPointMarker", "Edit Symbol...")->trigger();
  EXPECT_EQ(markers().PointSymbol.size(), 16);
  EXPECT_NE(window->ToolButton("buttonAddPointMarker")->icon().pixmap(16, 16).toImage(), before);
  dropDown("buttonAddLineMarker", "Edit Symbol...")->trigger();
  EXPECT_EQ(markers().LineSymbol.size(), 16);
  dropDown("buttonAddTextMarker", "Edit Symbol...")->trigger();
  // The recorded titles show that the text button opens its own editor while the point and line
  // buttons share one.
  EXPECT_EQ(shown, QStringList({"Symbol Editor", "Symbol Editor", "Text Symbol Editor"}));
  // Cancel keeps the template.
  dialogs.setFormHandler([](QDialog& form) {
    if (auto* size = form.findChild<QSpinBox*>("edtSize")) size->setValue(3);
    // Returning false cancels, so the 3 typed into the size box must not reach the template.
    return false;
  });
  dropDown("buttonAddPointMarker", "Edit Symbol...")->trigger();
  EXPECT_EQ(markers().PointSymbol.size(), 16);
}

}  // namespace
