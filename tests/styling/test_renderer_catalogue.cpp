// The catalogue of renderer kinds, the renderer-type chooser and the choice of a kind in the
// theme properties.

#include "../document/test_layer_support.h"
#include "component/class_breaks_renderer.h"
#include "component/external_renderer.h"
#include "component/value_map_renderer.h"
#include "script/command_catalogue.h"
#include "styling/renderer_catalogue.h"
#include "styling/renderer_type_chooser.h"
#include "styling/theme_renderer_choice.h"

namespace {

// Each row's kind is also its index in the table, so the rows run from 0 to 17 in order. The loop
// checks every catalogue entry against the row of the same kind.
TEST(RendererCatalogue, EveryKindHasItsNameItemClassAndCommand) {
  // One expected catalogue row. An empty item, class name or command means the kind has none, as
  // for the chart (5) and symbols (15) kinds.
  const struct {
    int kind;
    const char* name;
    const char* item;
    const char* className;
    const char* command;
  } expected[] = {
      {0, "rendererNone", "(none)", "", "remove_renderer"},
      {1, "rendererClassBreaks", "class breaks", "MapComponent.ClassBreaksRenderer", "add_classbreaks_renderer"},
      {2, "rendererDotDensity", "dot density", "MapComponent.DotDensityRenderer", "add_dotdensity_renderer"},
      {3, "rendererLabel", "label (annotation)", "MapComponent.LabelRenderer", "add_label_renderer"},
      {4, "rendererValueMap", "value map", "MapComponent.ValueMapRenderer", "add_valuemap_renderer"},
      {5, "rendererChart", "", "", ""},
      {6, "rendererGroup", "group", "MapComponent.GroupRenderer", "add_group_renderer"},
      {7, "rendererLabelPlacer", "label placer", "MapComponent.LabelPlacer", "add_labelplacer_renderer"},
      {8, "rendererAccess2000", "advanced label", "MSSymbol.R_Access2000", "add_access2000_renderer"},
      {9, "rendererBuffer", "buffer", "MSSymbol.R_Buffer", "add_buffer_renderer"},
      {10, "rendererSQLValueMap", "sql value map", "MSSymbol.R_SQLValueMap", "add_sql_valuemap_renderer"},
      {11, "rendererBoundary", "boundary", "MSSymbol.R_Boundary", "add_boundary_renderer"},
      {12, "rendererDissolve", "dissolve", "MSSymbol.R_Dissolve", "add_dissolve_renderer"},
      {13, "rendererDangles", "dangles", "MSSymbol.R_Dangles", "add_dangles_renderer"},
      {14, "rendererIntersection", "intersection", "MSSymbol.R_Intersection", "add_intersection_renderer"},
      {15, "rendererSymbols", "", "", ""},
      {16, "rendererSQLClassBreaks", "sql class breaks", "MSSymbol.R_SQLClassBreaks", "add_sql_classbreaks_renderer"},
      {17, "rendererFLU", "flu", "MSSymbol.R_FLU", "add_flu_renderer"},
  };
  // Fails at once if the catalogue gains or loses a kind, so a new kind cannot pass without a row
  // here. With 18 rows, kRendererKindCount must be 18.
  ASSERT_EQ(std::size(expected), size_t(kRendererKindCount));
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const TRendererKindInfo& info = RendererKindInfo(e.kind);
    EXPECT_EQ(info.kind, e.kind);
    EXPECT_EQ(info.name, e.name);
    EXPECT_EQ(info.themeItem, e.item);
    EXPECT_EQ(info.className, e.className);
    EXPECT_EQ(info.command, e.command);
    // Every command is a word of the script language.
    if (*e.command) {
      // The empty commands of kinds 5 and 15 are skipped, so sixteen commands are looked up,
      // remove_renderer among them.
      EXPECT_TRUE(FindScriptCommand(e.command));
    }
    // Every kind with a class makes an object of its own kind; the others make none.
    const auto renderer = CreateRenderer(e.kind);
    // Kinds 0, 5 and 15 have an empty class name, so CreateRenderer must give null for them and an
    // object for every other kind.
    EXPECT_EQ(renderer != nullptr, *e.className != '\0');
    if (renderer) {
      // Round trip: the object CreateRenderer made must map back through RendererTypeOf to the
      // kind that made it.
      EXPECT_EQ(RendererTypeOf(*renderer), e.kind);
    }
    // The library kinds are exactly those whose class name starts with "MSSymbol.": kinds 8 to 14,
    // 16 and 17. The prefix test ties IsLibraryRendererKind to the table without a second list.
    EXPECT_EQ(IsLibraryRendererKind(e.kind), QByteArray(e.className).startsWith("MSSymbol."));
  }
  // Kinds outside the table, one past the end and negative, give the none entry instead of an
  // index out of range.
  EXPECT_EQ(RendererKindInfo(18).kind, rendererNone);
  EXPECT_EQ(RendererKindInfo(-1).kind, rendererNone);
}

// The theme properties list is not in kind order: label placer (7) comes before group (6), and sql
// class breaks (16) before boundary (11).
TEST(RendererCatalogue, ThemePropertiesItemsHaveAnOrderOfTheirOwn) {
  EXPECT_EQ(ThemePropertiesItems(),
            (QStringList{"(none)", "class breaks", "dot density", "label (annotation)", "value map",
                         "label placer", "group", "advanced label", "buffer", "sql value map", "sql class breaks",
                         "boundary", "dissolve", "dangles", "intersection", "flu"}));
  // There is no chart renderer: the chart kind is not offered.
  const int kinds[] = {0, 1, 2, 3, 4, 7, 6, 8, 9, 10, 16, 11, 12, 13, 14, 17};
  // Index and kind are checked both ways, so ThemePropertiesItemKind and ThemePropertiesItemIndex
  // stay inverse over all sixteen items.
  for (int index = 0; index < int(std::size(kinds)); ++index) {
    EXPECT_EQ(ThemePropertiesItemKind(index), kinds[index]) << index;
    EXPECT_EQ(ThemePropertiesItemIndex(kinds[index]), index) << index;
  }
  // Index 16 is one past the last item and gives -1. Kinds that are not listed, symbols and chart,
  // also give -1 as their index.
  EXPECT_EQ(ThemePropertiesItemKind(16), -1);
  EXPECT_EQ(ThemePropertiesItemIndex(rendererSymbols), -1);
  EXPECT_EQ(ThemePropertiesItemIndex(rendererChart), -1);
}

TEST(RendererTypeChooser, ListsTheMaskedKindsAndReturnsTheChosenOne) {
  cv::ScriptedDialogs dialogs;
  // Execute then reads its answers from the scripted list instead of a user. It is set back to
  // null at the end so later tests get no stale answers.
  cv::setDialogs(&dialogs);
  TformRendererType chooser;
  // Bit n of the mask offers kind n. 30 is 2|4|8|16, so kinds 1 to 4 are listed, and none (bit 1)
  // is not.
  chooser.Mask = 30;
  chooser.Current = rendererValueMap;
  EXPECT_EQ(chooser.Items(), (QStringList{"Class Breaks", "Dot Density", "Label", "Value Map"}));
  // Without an answer the current kind stays chosen.
  ASSERT_TRUE(chooser.Execute());
  EXPECT_EQ(chooser.Kind, rendererValueMap);
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records()[0].caption, "Renderer Type");

  // The first Execute takes "Label". The second takes "!cancel", which makes Execute return false
  // and leave Kind at its last value.
  dialogs.setAnswers({"Label", "!cancel"});
  ASSERT_TRUE(chooser.Execute());
  EXPECT_EQ(chooser.Kind, rendererLabel);
  EXPECT_FALSE(chooser.Execute());
  EXPECT_EQ(chooser.Kind, rendererLabel);

  // 0xFF sets bits 0 to 7, so kinds none to label placer are listed, chart included, unlike in the
  // theme properties list.
  chooser.Mask = 0xFF;
  EXPECT_EQ(chooser.Items(), (QStringList{"None", "Class Breaks", "Dot Density", "Label", "Value Map", "Chart",
                                          "Group", "Label Placer"}));
  // The text lookup is case sensitive: the lower-case theme properties item gives rendererNone.
  EXPECT_EQ(RendererTypeOfText("Label Placer"), rendererLabelPlacer);
  EXPECT_EQ(RendererTypeOfText("label placer"), rendererNone);
  cv::setDialogs(nullptr);
}

TEST(RendererTypeChooser, DotDensityIsOfferedOnlyForPolygons) {
  // The placer background mask offers kinds 1 to 4. For arcs, bit 4 (dot density) is cleared.
  EXPECT_EQ(PlacerBackgroundMask(shapePolygon), 30);
  EXPECT_EQ(PlacerBackgroundMask(shapeArc), 30 & ~4);
  // Group members may also be label placers (bit 128). Points lose dot density, as arcs do.
  EXPECT_EQ(GroupMemberMask(shapePolygon), 2 | 4 | 8 | 16 | 128);
  EXPECT_EQ(GroupMemberMask(shapePoint), 2 | 8 | 16 | 128);
}

class ThemeRendererChoiceTest : public LayerTest {};

// ChooseThemeRenderer takes an index into the theme properties list, not a kind. It returns
// whether the choice was accepted, the kind and a new renderer.
TEST_F(ThemeRendererChoiceTest, ChoosingAnItemMakesANewRendererOrRefusesIt) {
  ASSERT_TRUE(add(testData("vector/world.shp"), "Countries"));
  ASSERT_TRUE(add(testData("vector/railroads.shp"), "Rail"));
  TLayer* countries = manager.FindLayer("Countries", false);
  TLayer* rail = manager.FindLayer("Rail", false);

  // Class breaks and value maps take the theme's symbol type: fill for areas, line for lines.
  const auto breaks = ChooseThemeRenderer(1, *rail, &manager);
  ASSERT_TRUE(breaks.accepted);
  EXPECT_EQ(breaks.kind, rendererClassBreaks);
  // The cast gives null if the object is of another class, so a wrong class fails here rather than
  // passing on a default symbol type.
  EXPECT_EQ(std::dynamic_pointer_cast<cv::mc::ClassBreaksRenderer>(breaks.renderer)->symbolType(), cv::mc::symbolLine);
  const auto values = ChooseThemeRenderer(4, *countries, &manager);
  EXPECT_EQ(std::dynamic_pointer_cast<cv::mc::ValueMapRenderer>(values.renderer)->symbolType(), cv::mc::symbolFill);
  // Item 5 is the label placer, item 10 the sql class breaks.
  EXPECT_EQ(ChooseThemeRenderer(5, *rail, &manager).kind, rendererLabelPlacer);
  EXPECT_EQ(ChooseThemeRenderer(10, *rail, &manager).kind, rendererSQLClassBreaks);
  // None of the choices so far may post a message. The only message below comes from the refused
  // dot density.
  EXPECT_TRUE(messages().isEmpty());

  // Dot density only for polygons.
  const auto dots = ChooseThemeRenderer(2, *rail, &manager);
  // A refused choice carries no renderer. The one message comes from the rail attempt, since the
  // polygon attempt after it adds none.
  EXPECT_FALSE(dots.accepted);
  EXPECT_FALSE(dots.renderer);
  EXPECT_TRUE(ChooseThemeRenderer(2, *countries, &manager).accepted);
  EXPECT_EQ(messages(), (QStringList{"This type of renderer is only applicable\rto polygon themes."}));

  // The advanced label renderer takes the map's units and decimals.
  manager.DistanceFactor = 0.001;
  // The manager's units are copied into the library renderer's properties when it is made, so they
  // must be set before the choice.
  manager.AreaUnitAbbreviation = "ha";
  manager.AreaDecimals = 1;
  const auto labels = ChooseThemeRenderer(7, *countries, &manager);
  const auto external = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(labels.renderer);
  ASSERT_TRUE(external);
  EXPECT_EQ(external->property("DistanceFactor").toDouble(), 0.001);
  EXPECT_EQ(external->property("AreaUnit").toString(), "ha");
  EXPECT_EQ(external->property("AreaDP").toInt(), 1);
  // Item 16 is past the end of the list and is refused, as dot density is on lines.
  EXPECT_FALSE(ChooseThemeRenderer(16, *countries, &manager).accepted);
}

}  // namespace
