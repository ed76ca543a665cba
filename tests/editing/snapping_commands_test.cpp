// get_snapping_points from scripts: around a point or every vertex of a shape, from the current
// theme, every snapping theme or a named one, written to a file.
#include "snapping_fixture.h"

namespace {

class SnappingCommandsTest : public SnappingTest {
protected:
  QStringList output() {
    QFile file(dir.filePath("points.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<no file>")};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  QString out() const { return dir.filePath("points.txt"); }
};

TEST_F(SnappingCommandsTest, XyFormWritesTheCandidatesAroundThePoint) {
  addThemes(1, 10);
  run({"get_snapping_points xy,4,99,10," + out() + ",false"});
  EXPECT_EQ(output(), QStringList{"(Plot),0.000000000000000,100.000000000000000"});
}

TEST_F(SnappingCommandsTest, ModesChooseTheCurrentThemeAllThemesOrANamedOne) {
  addThemes(1, 200);  // Wells is current (added last)
  const struct {
    const char* fields;
    int expectedLines;
  } cases[] = {
      {"true", 1},                  // the current theme: the well
      {"false", 3},                 // the well, the road's east end and the plot's corner (100,100)
      {"false,2,Roads", 1},         // the named theme
      {"false,2,NoSuchTheme", 3},   // a theme that is not there: every snapping theme
      {"false,0", 1},               // an explicit mode over the flag
  };
  for (const auto& c : cases) {
    run({"get_snapping_points xy,200,100,120," + out() + "," + c.fields});
    EXPECT_EQ(output().size(), c.expectedLines) << c.fields << ": " << output().join(u'|').toStdString();
  }
  toc().SetCurrentLayer(nullptr);
  run({"get_snapping_points xy,200,100,120," + out() + ",true"});
  EXPECT_EQ(output().size(), 3) << "no current theme: every snapping theme";
}

TEST_F(SnappingCommandsTest, ShapeFormWritesOneGroupPerVertex) {
  addThemes(1, 10);
  run({"get_snapping_points shape,22@1@3@1@99@299@51@x@5,5," + out() + ",false"});
  EXPECT_EQ(output(), (QStringList{"(Plot),0.000000000000000,100.000000000000000", "@",
                                   "Well,300.000000000000000,50.000000000000000", "@"}))
      << "a vertex whose coordinate is not a number finds nothing";
}

TEST_F(SnappingCommandsTest, AnOutputFileThatCannotBeWrittenIsReported) {
  addThemes(1, 10);
  run({"get_snapping_points xy,4,99,10," + dir.filePath("missing/folder/points.txt") + ",false"});
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith("Unable to write the snapping points")) << messages()[0].toStdString();
}

}  // namespace

namespace {

TEST_F(SnappingCommandsTest, TracingSwitchesTheWindowsHoverTracing) {
  run({"tracing true"});
  EXPECT_TRUE(window->SnappingManager().Tracing);
  run({"tracing false"});
  EXPECT_FALSE(window->SnappingManager().Tracing);
}

}  // namespace
