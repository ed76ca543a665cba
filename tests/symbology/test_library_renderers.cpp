// The library's renderer objects: created by class name, every named property in its spelling
// and type, typed accessors and names reaching the same values, counted properties, copies, and
// what they draw before their own drawing exists.

#include "source_tree.h"
#include <QImage>
#include <gtest/gtest.h>

#include "component/draw_map.h"
#include "component/external_renderer.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "symbology/access2000_renderer.h"
#include "symbology/buffer_renderer.h"
#include "symbology/dissolve_renderer.h"
#include "symbology/library_registration.h"
#include "symbology/sql_class_breaks_renderer.h"
#include "symbology/sql_value_map_renderer.h"

namespace {

using cv::sym::PropertyType;

struct ClassProperties {
  const char* className;
  QStringList properties;  // every property of the class, in the library's spelling
  QStringList counted;     // the counted ones, addressed as Name(i)
};

// The named properties each class offers, as the theme styling dialogs, the map file and the
// legend address them.
const ClassProperties kClasses[] = {
    {"MSSymbol.R_Buffer",
     {"Display", "Background", "RendererType", "Distance", "Field", "Symbol", "ShortenLines", "UseMarker",
      "MarkerOffset", "Marker"},
     {}},
    {"MSSymbol.R_Boundary", {"Display", "Background", "Symbol", "Tolerance", "CleanShapes", "CleanTolerance"}, {}},
    {"MSSymbol.R_Dissolve",
     {"DissolveField", "LabelField", "Display", "DissolveFieldType", "Background", "Symbol", "TextSymbol",
      "LabelOnParts"},
     {}},
    {"MSSymbol.R_Dangles", {"Display", "Background", "Symbol", "Tolerance", "Size"}, {}},
    {"MSSymbol.R_Intersection", {"Display", "Background", "Symbol", "Size", "Touching"}, {}},
    {"MSSymbol.R_FLU",
     {"Mode", "Background", "Symbol", "TextSymbol", "Layer", "Field", "Matrix", "TextField", "Display", "Distance",
      "MaxDistance", "OnlyLabelMultiparts"},
     {}},
    {"MSSymbol.R_Access2000",
     {"Database", "SQL", "Table", "ThemeKey", "DatabaseKey", "Background", "RelateSymbol", "MatchSymbol",
      "NoMatchSymbol", "Delimiter", "AllowDuplicates", "IncludeKeyInSQL", "OpenMode", "AreaFactor", "DistanceFactor",
      "AreaUnit", "DistanceUnit", "AreaDP", "DistanceDP", "CoordinateDP"},
     {"Symbols", "Fields", "Displays"}},
    {"MSSymbol.R_SQLValueMap",
     {"Display", "Alias", "User", "Password", "SQL", "Delimiter", "Table", "TableSQLField", "TableKeyField",
      "TableValueField", "ThemeSQLField", "ThemeKeyField", "Background", "OnlyDrawSQL", "UseDefaultSymbol",
      "DefaultSymbol", "TableSQLFieldType", "TableKeyFieldType", "IncludeSQLFieldInKey"},
     {"Symbols", "Values", "Displays"}},
    {"MSSymbol.R_SQLClassBreaks",
     {"Display", "Alias", "User", "Password", "SQL", "Delimiter", "Table", "TableSQLField", "TableKeyField",
      "TableValueField", "ThemeSQLField", "ThemeKeyField", "TableSQLFieldType", "TableKeyFieldType",
      "IncludeSQLFieldInKey", "Background", "OnlyDrawSQL", "UseDefaultSymbol", "DefaultSymbol", "SizeType",
      "SymbolWidth", "SymbolHeight", "OffsetX", "OffsetY", "LineToSymbol", "LineColour", "Mask", "MaskColour"},
     {"Symbols", "MinValues", "MaxValues", "Displays"}},
};

class LibraryRenderers : public ::testing::Test {
protected:
  void SetUp() override { cv::sym::RegisterLibraryRenderers(); }

  static std::shared_ptr<cv::mc::ExternalRenderer> create(const QString& className) {
    return cv::mc::ExternalRendererRegistry::instance().create(className);
  }
};

TEST_F(LibraryRenderers, EveryClassIsCreatedByNameWithEveryPropertyInItsSpelling) {
  for (const ClassProperties& c : kClasses) {
    SCOPED_TRACE(c.className);
    const auto renderer = create(c.className);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->className(), c.className);
    EXPECT_EQ(renderer->kind(), cv::mc::RendererKind::External);
    const QStringList names = renderer->propertyNames();
    for (const QString& name : c.properties) {
      EXPECT_TRUE(names.contains(name)) << name.toStdString();
      EXPECT_TRUE(renderer->property(name).isValid() || name.endsWith("Symbol") || name == "Marker")
          << name.toStdString();
    }
    EXPECT_TRUE(names.contains("Map"));
    EXPECT_EQ(names.contains("Count"), !c.counted.isEmpty());
    // Every property is in the list above: nothing is offered under a name the system does not use.
    for (const QString& name : names)
      EXPECT_TRUE(c.properties.contains(name) || name == "Map" || name == "Count") << name.toStdString();
  }
  // Names compare without regard to case, as the registry's do.
  EXPECT_TRUE(create("mssymbol.r_buffer"));
  EXPECT_FALSE(create("MSSymbol.R_Unknown"));
}

TEST_F(LibraryRenderers, NamesAndTypedAccessorsReachTheSameValues) {
  cv::sym::R_Buffer buffer;
  buffer.setDistance(12.5);
  buffer.setField("width");
  EXPECT_EQ(buffer.property("Distance").toDouble(), 12.5);
  EXPECT_EQ(buffer.property("Field").toString(), "width");
  EXPECT_EQ(buffer.property("RendererType").toInt(), 1);  // buffering to a distance at first
  EXPECT_TRUE(buffer.setProperty("RendererType", 2));
  EXPECT_EQ(buffer.rendererType(), 2);
  EXPECT_TRUE(buffer.setProperty("background", true));  // any case
  EXPECT_TRUE(buffer.background());

  cv::sym::R_SQLClassBreaks breaks;
  breaks.setPassword("secret");
  breaks.setMaskColour(0x00FFFF);
  EXPECT_EQ(breaks.property("Password").toString(), "secret");
  EXPECT_EQ(breaks.property("MaskColour").toInt(), 0x00FFFF);
  EXPECT_TRUE(breaks.setProperty("OffsetY", -2.25));
  EXPECT_EQ(breaks.offsetY(), -2.25);

  // A symbol travels as a value; an invalid value is no symbol.
  cv::mc::Symbol marker(cv::mc::symbolMarker);
  marker.setSize(9);
  EXPECT_TRUE(buffer.setProperty("Marker", QVariant::fromValue(marker)));
  ASSERT_TRUE(buffer.marker());
  EXPECT_EQ(buffer.marker()->size(), 9);
  EXPECT_TRUE(buffer.setProperty("Marker", QVariant()));
  EXPECT_FALSE(buffer.marker());
}

TEST_F(LibraryRenderers, WrongNamesAndValuesAreRefusedAndChangeNothing) {
  cv::sym::R_Dissolve dissolve;
  dissolve.setDissolveField("TYPE");
  EXPECT_FALSE(dissolve.setProperty("NoSuchProperty", 1));
  EXPECT_FALSE(dissolve.property("NoSuchProperty").isValid());
  EXPECT_FALSE(dissolve.setProperty("LabelOnParts", QVariant::fromValue(cv::mc::Symbol())));
  EXPECT_FALSE(dissolve.setProperty("DissolveFieldType", "two"));
  EXPECT_FALSE(dissolve.setProperty("TextSymbol", QVariant::fromValue(cv::mc::Symbol())));
  EXPECT_FALSE(dissolve.setProperty("Symbol", 5));
  EXPECT_FALSE(dissolve.setProperty("Count", 3));  // a class without counted properties
  EXPECT_EQ(dissolve.dissolveField(), "TYPE");
  EXPECT_EQ(dissolve.dissolveFieldType(), 0);
}

TEST_F(LibraryRenderers, CountResizesTheCountedPropertiesKeepingTheFirstItems) {
  cv::sym::R_Access2000 labels;
  EXPECT_EQ(labels.property("Delimiter").toString(), "\"");
  EXPECT_TRUE(labels.allowDuplicates());
  EXPECT_TRUE(labels.includeKeyInSQL());
  ASSERT_TRUE(labels.setProperty("Count", 3));
  EXPECT_EQ(labels.count(), 3);
  EXPECT_TRUE(labels.setProperty("Fields(0)", "NAME"));
  EXPECT_TRUE(labels.setProperty("Displays( 2 )", "Owner"));
  cv::mc::TextSymbol big;
  big.setHeight(25);
  labels.setSymbols(1, big);
  EXPECT_EQ(labels.fields(0), "NAME");
  EXPECT_EQ(labels.property("Displays(2)").toString(), "Owner");
  EXPECT_EQ(labels.property("Symbols(1)").value<cv::mc::TextSymbol>().height(), 25);

  labels.setCount(1);
  EXPECT_EQ(labels.fields(0), "NAME");
  EXPECT_FALSE(labels.property("Fields(1)").isValid());
  EXPECT_FALSE(labels.setProperty("Fields(1)", "gone"));
  labels.setCount(3);
  EXPECT_EQ(labels.fields(1), "");
  EXPECT_EQ(labels.displays(2), "");
  EXPECT_EQ(labels.symbols(2).height(), 0.0);  // a new text symbol of height 0
  labels.setCount(-4);
  EXPECT_EQ(labels.count(), 0);

  cv::sym::R_SQLValueMap values;
  values.setCount(2);
  EXPECT_FALSE(values.symbols(0));  // new symbol items are empty until the dialog gives them one
  EXPECT_EQ(values.property("Delimiter").toString(), "'");
}

TEST_F(LibraryRenderers, MapIsTheViewTheRendererDrawsInto) {
  cv::mc::MapView view;
  QObject notAView;
  cv::sym::R_Buffer buffer;
  EXPECT_TRUE(buffer.setProperty("Map", QVariant::fromValue(static_cast<QObject*>(&view))));
  EXPECT_EQ(buffer.map(), &view);
  EXPECT_EQ(buffer.property("Map").value<QObject*>(), &view);
  EXPECT_FALSE(buffer.setProperty("Map", QVariant::fromValue(&notAView)));
  EXPECT_EQ(buffer.map(), &view);
  EXPECT_TRUE(buffer.setProperty("Map", QVariant::fromValue<QObject*>(nullptr)));
  EXPECT_EQ(buffer.map(), nullptr);
}

TEST_F(LibraryRenderers, CopiesAreDeepAndOfTheirOwnClass) {
  cv::sym::R_SQLValueMap original;
  original.setCount(2);
  original.setValues(0, "A");
  original.setSymbols(1, cv::mc::Symbol(cv::mc::symbolFill));
  original.setTag("kept");
  const auto copy = std::dynamic_pointer_cast<cv::sym::R_SQLValueMap>(original.clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->equals(original));
  copy->setValues(0, "B");
  EXPECT_EQ(original.values(0), "A");
  EXPECT_FALSE(copy->equals(original));
  // Two classes with the same values are still different renderers.
  cv::sym::R_Buffer buffer;
  cv::sym::R_Dissolve dissolve;
  EXPECT_FALSE(buffer.equals(dissolve));
}

// Until each kind draws its own shapes, a library renderer draws the theme's features with the
// theme's own symbol when Background is on, and nothing when it is off.
TEST_F(LibraryRenderers, DrawTheFeaturesOnlyWhenBackgroundIsOn) {
  auto layer = cv::mc::MapLayer::open(cvtest::testDataTree(QStringLiteral("/vector/world.shp")));
  ASSERT_TRUE(layer);
  auto renderer = std::make_shared<cv::sym::R_Buffer>();
  layer->setRenderer(renderer);
  cv::mc::MapDrawOptions options;
  options.extent = cv::mc::Rect{-180, 90, 180, -90};
  auto ink = [&] {
    const QImage image = cv::mc::renderMapImage(QSize(200, 100), {layer}, options);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) != QColor(Qt::white);
    return n;
  };
  EXPECT_EQ(ink(), 0);
  renderer->setBackground(true);
  EXPECT_GT(ink(), 2000);
}

}  // namespace
