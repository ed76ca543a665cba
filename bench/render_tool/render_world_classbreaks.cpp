// Draws world.shp with a class-breaks renderer on life expectancy and country labels to a PNG.
// Usage: render_world_classbreaks WORLD.shp OUT.png [WIDTH HEIGHT]
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "component/class_breaks_renderer.h"
#include "component/draw_map.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/map_layer.h"

using namespace cv::mc;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: render_world_classbreaks WORLD.shp OUT.png [WIDTH HEIGHT]\n");
    return 2;
  }
  // Drawing needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The labels need fonts, which need a GUI application object.
  QGuiApplication app(argc, argv);
  QString error;
  auto world = MapLayer::open(QString::fromLocal8Bit(argv[1]), {}, &error);
  if (!world) {
    std::fprintf(stderr, "render_world_classbreaks: %s\n", qPrintable(error));
    return 1;
  }
  // Countries without a value keep a grey fill under the classes.
  Symbol unknown(symbolFill);
  unknown.setColour(QColor(220, 220, 220));
  unknown.setOutlineColour(QColor(120, 120, 120));
  unknown.setSize(1);
  world->setSymbol(std::make_shared<Symbol>(unknown));

  auto classes = std::make_shared<ClassBreaksRenderer>();
  classes->setField("lifeExp");
  classes->setSymbolType(symbolFill);
  const double breaks[] = {55, 62, 69, 76};
  // The count is set before the values, which go to the indices it creates.
  classes->setBreakCount(4);
  for (int i = 0; i < 4; ++i) classes->setBreakValue(i, breaks[i]);
  // Every class symbol gets a thin grey outline; the colours are ramped afterwards, from pale
  // yellow to dark green.
  for (int i = 0; i < classes->symbolCount(); ++i) {
    Symbol s = classes->symbol(i);
    s.setOutline(true);
    s.setOutlineColour(QColor(90, 90, 90));
    s.setSize(1);
    classes->setSymbol(i, s);
  }
  classes->rampColours(QColor(255, 255, 204), QColor(0, 104, 55));

  auto labels = std::make_shared<LabelPlacerRenderer>();
  labels->setField("name_long");
  TextSymbol text;
  text.setFont(QFont("Liberation Sans", 7));
  text.setColour(QColor(20, 20, 20));
  labels->setDefaultSymbol(text);
  // Labels may go on, above or below each country.
  labels->setPlaceOn(true);
  labels->setPlaceAbove(true);
  labels->setPlaceBelow(true);
  // Each label is masked in white.
  labels->setMaskLabels(true);
  labels->setMaskColour(QColor(255, 255, 255));

  auto group = std::make_shared<GroupRenderer>();
  group->setDrawBackground(true);
  // The classes are added before the labels.
  group->add(classes);
  group->add(labels);
  world->setRenderer(group);

  MapDrawOptions options;
  options.extent = world->extent();
  // Light blue shows where no country is drawn.
  options.background = QColor(200, 225, 245);
  // Without WIDTH and HEIGHT the picture is 1600 by 800.
  const QSize size = argc == 5 ? QSize(atoi(argv[3]), atoi(argv[4])) : QSize(1600, 800);
  const QImage image = renderMapImage(size, {world}, options);
  // Saved as PNG whatever the file's extension.
  if (!image.save(QString::fromLocal8Bit(argv[2]), "png")) {
    std::fprintf(stderr, "render_world_classbreaks: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
