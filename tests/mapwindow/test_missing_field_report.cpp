// A theme whose renderer draws by a field its table lacks is drawn plainly, and the user is told
// so once, however often the map is drawn again.
#include <QCoreApplication>

#include "component/class_breaks_renderer.h"
#include "component/group_renderer.h"
#include "component/value_map_renderer.h"
#include "map_window_fixture.h"

TEST_F(MapWindowTest, ARendererOnAMissingFieldIsReportedOnceForEachField) {
  TLayer* world = addTheme("vector/world.shp", "World");
  ASSERT_NE(world, nullptr);
  auto group = std::make_shared<cv::mc::GroupRenderer>();
  auto breaks = std::make_shared<cv::mc::ClassBreaksRenderer>();
  breaks->setField("POPULATION");  // the table has "pop"
  group->add(breaks);
  auto values = std::make_shared<cv::mc::ValueMapRenderer>();
  values->setField("continent");
  group->add(values);
  world->SetRenderer(group, rendererGroup);
  for (int i = 0; i < 3; ++i) {
    window->RefreshMap();
    QCoreApplication::processEvents();
  }
  const QStringList warnings = messages("WARNING");
  ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
  EXPECT_TRUE(warnings[0].contains("\"World\"")) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[0].contains("\"POPULATION\"")) << warnings[0].toStdString();
}
