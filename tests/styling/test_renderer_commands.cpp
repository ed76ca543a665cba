// The renderer commands of map files and scripts read into themes, and the renderer lines the
// themes give back for their map file block: byte for byte the lines they were read from.

#include <QFile>
#include <QImage>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "../document/test_layer_support.h"
#include "common/fields.h"
#include "common/textcodec.h"
#include "component/class_breaks_renderer.h"
#include "component/external_renderer.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/map_view.h"
#include "component/value_map_renderer.h"
#include "documentwindows/layer_toc.h"
#include "script/script_interpreter.h"
#include "styling/renderer_persistence.h"

namespace {

// Symbols in the writer's @-separated form, used as whole fields so that each line can be compared
// byte for byte after reading.
const QString kRed = "2@1@0@255@0@true@false@@@-1@false@false@0";
const QString kBlue = "2@1@6@16711680@65535@false@false@@@-1@false@false@0";
// A font field in the same form. "$" stands for a space inside a field, as in the theme names
// below ("Plain labels" is written "Plain$labels").
const QString kFont = "Liberation$Sans@9@true@false@0@false@0.00@5@6@0.00";

// LayerTest gives each test a fresh manager. The interpreter and view below are wired to it in
// SetUp before any script runs.
class RendererCommandsTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    // Manager and Locator point at the same manager, so the themes added by add_layer are the ones
    // the renderer commands find by name.
    interpreter.Manager = &manager;
    interpreter.Locator = &manager;
    // The view must be set on the manager before library renderers are read, because they take
    // their map view from it (checked in the reading test).
    manager.SetMap(&view);
  }

  void run(const QStringList& lines) {
    // Clears any earlier script lines first, so each call runs only the lines it is given.
    interpreter.ClearScript();
    interpreter.AddScriptLines(lines);
    interpreter.RunScriptLines();
  }

  // A theme of the sample countries under that name.
  TLayer* world(const QString& name) {
    // The name goes through encodeFieldText so that names with spaces or commas, such as "Main
    // Roads, old", reach add_layer as one field.
    run({"add_layer " + testData("vector/world.shp") + ",0,true,3,,false," + cv::encodeFieldText(name)});
    TLayer* layer = manager.FindLayer(name, false);
    // EXPECT rather than ASSERT so the helper can still return. Callers then get null and fail at
    // their own checks.
    EXPECT_NE(layer, nullptr) << name.toStdString();
    return layer;
  }

  // Writes a point shapefile with one text field NAME holding the given values.
  QString pointsNamed(const QStringList& values) {
    // The drivers must be registered before GetDriverByName can find the shapefile driver.
    GDALAllRegister();
    const QString file = path("named.shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    // Zero size, bands and type because the dataset holds vectors only. ds closes the file when
    // the helper returns, so the data is written before the caller reads it.
    GDALDatasetUniquePtr ds(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer("named", nullptr, wkbPoint, nullptr);
    OGRFieldDefn defn("NAME", OFTString);
    layer->CreateField(&defn);
    for (int i = 0; i < values.size(); ++i) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField("NAME", values[i].toUtf8().constData());
      // Feature i lies at (i, i), so the values are stored in the order given.
      OGRPoint point(i, i);
      feature.SetGeometry(&point);
      EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    return file;
  }

  cv::mc::MapView view;
  TScriptInterpreter interpreter;
};

// One theme per renderer kind, each with the line the writer lays out for it.
const struct {
  // Theme the line acts on. It must match the name given to add_layer so the command finds that
  // theme.
  const char* theme;
  // The exact text RendererLines must give back for that theme, in the map file's own spelling,
  // with $ and the comma character inside the fields.
  QString line;
} kLines[] = {
    {"Classes", "add_classbreaks_renderer Classes,2|pop|2|" + kRed + "|1000000.00|" + kBlue + "|50000000.125|" +
                    kRed + "|Population@few@some@many"},
    {"Dots", "add_dotdensity_renderer Dots,pop|true|255|3|100000.00"},
    {"Labels", "add_label_renderer Labels,name_long|Names|false|true|false|false|" + kFont + "|||||"},
    {"Values", "add_valuemap_renderer Values,2|continent|true|" + kBlue + "|2|Africa|The$south|" + kRed +
                   "|Asia|The$east|" + kBlue + "|Continents\u203A$2020"},
    {"Placed", "add_labelplacer_renderer Placed,name_long||" + kFont +
                   "|false|true|false|2.50|0.00|true|16777215|false|true|false|1|2|continent|1|" + kRed +
                   "|1.00|" + kBlue + "|Heading@low@high"},
    {"Plain labels", "add_labelplacer_renderer Plain$labels,iso_a2|type|" + kFont +
                         "|true|false|true|0.00|0.00|false|0|true|false|true|0|"},  // 15 fields, the last empty
    {"Related", "add_access2000_renderer Related,owners.mdb||OWNERS|iso_a2|ISO|true|false|" + kRed + "||1|" +
                    kFont + "|OWNER|Owner|\"|true|true|0"},
    {"Buffered", "add_buffer_renderer Buffered,Zones|1|2.50|W|true|" + kRed + "|false|false|0.00|"},
    {"Linked", "add_sql_valuemap_renderer Linked,Owners|DB|viewer||select$a~$b|'|T|S|K|V|TS|TK|true|false|true|" +
                   kRed + "|1|" + kBlue + "|private|Private|0|1|true"},
    {"Edges", "add_boundary_renderer Edges,Edges|false|1@2@0@0@0@true@false@@@-1@false@false@0|0.01|true|0.00"},
    {"Merged", "add_dissolve_renderer Merged,continent|name_long|By$continent|0|true|" + kRed + "|" + kFont + "|true"},
    {"Ends", "add_dangles_renderer Ends,Ends|true|" + kBlue + "|1.00|4.00"},
    {"Crossings", "add_intersection_renderer Crossings,Crossings|false|" + kRed + "|3.00|true"},
    {"Ranges", "add_sql_classbreaks_renderer Ranges,Ranges|DB|u||q.sql|'|T|S|K|V|TS|TK|2|1|true|true|false|true|" +
                   kRed + "|1|2.00|3.00|0.50|0.25|true|255|true|16777215|1|" + kBlue +
                   "|0|100|low|2|1|true"},
    {"Land use", "add_flu_renderer Land$use,2|true|" + kRed + "|" + kFont + "|Roads|CLASS|1=10@2=25|NAME|FLU|" +
                     "10.00|500.00|false"},
    {"Main Roads, old", "add_classbreaks_renderer Main$Roads\u203A$old,1|type|0|Caf\u00E9@Stra\u00DFe"},
};

TEST_F(RendererCommandsTest, EveryKindsLineComesBackFromItsThemeByteForByte) {
  QStringList script;
  for (const auto& entry : kLines) script << entry.line;
  // The map file as old installations write it: Windows-1252, CR LF, byte 155 for a comma.
  const QByteArray bytes = cv::encodeText(script.join("\r\n") + "\r\n");
  ASSERT_TRUE(bytes.contains('\x9B'));
  ASSERT_TRUE(bytes.contains('\xE9'));
  QFile file(path("renderers.map"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();

  // Every theme must exist before the file is read, since each command only acts on a theme it
  // finds by name.
  for (const auto& entry : kLines) world(entry.theme);
  // LoadScriptFile only reads the lines (decoding them back from bytes); RunScriptLines then runs
  // them.
  ASSERT_TRUE(interpreter.LoadScriptFile(path("renderers.map")));
  interpreter.RunScriptLines();
  // Any message means some line failed, and the messages are printed to show which.
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

  QStringList written;
  for (const auto& entry : kLines) {
    const TLayer* layer = manager.FindLayer(entry.theme, false);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->Renderer(), rendererNone) << entry.theme;
    // Each theme here writes exactly one line, so the lines come back in table order and join into
    // the same file.
    EXPECT_EQ(RendererLines(*layer), QStringList{entry.line}) << entry.theme;
    written << RendererLines(*layer);
  }
  // Encoding the written lines again, with the same CR LF endings, must give the very bytes that
  // were read.
  EXPECT_EQ(cv::encodeText(written.join("\r\n") + "\r\n"), bytes);
}

TEST_F(RendererCommandsTest, ReadingSetsTheKindTheObjectAndForLibraryRenderersTheMapView) {
  TLayer* related = world("Related");
  TLayer* edges = world("Edges");
  TLayer* classes = world("Classes");
  // These manager settings are set before reading. The access renderer's AreaFactor, DistanceUnit
  // and CoordinateDP must carry them, so reading copies them when the object is made.
  manager.AreaFactor = 0.0001;
  manager.DistanceUnitAbbreviation = "km";
  manager.Decimals = 5;
  // kLines 6, 9 and 0 are the access2000, boundary and class breaks lines.
  run({kLines[6].line, kLines[9].line, kLines[0].line});
  EXPECT_EQ(related->Renderer(), rendererAccess2000);
  EXPECT_EQ(edges->Renderer(), rendererBoundary);
  EXPECT_EQ(classes->Renderer(), rendererClassBreaks);
  const auto access = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(related->MapRenderer());
  ASSERT_TRUE(access);
  EXPECT_EQ(access->className(), "MSSymbol.R_Access2000");
  // Both library renderers get the view from SetUp. The class breaks renderer is not checked for
  // one.
  EXPECT_EQ(access->map(), &view);
  EXPECT_EQ(access->property("AreaFactor").toDouble(), 0.0001);
  EXPECT_EQ(access->property("DistanceUnit").toString(), "km");
  EXPECT_EQ(access->property("CoordinateDP").toInt(), 5);
  const auto boundary = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(edges->MapRenderer());
  ASSERT_TRUE(boundary);
  EXPECT_EQ(boundary->map(), &view);
  // Reading an access2000 renderer also makes its theme a label layer.
  EXPECT_TRUE(related->IsLabelLayer());
  const auto breaks = std::dynamic_pointer_cast<cv::mc::ClassBreaksRenderer>(classes->MapRenderer());
  ASSERT_TRUE(breaks);
  EXPECT_EQ(breaks->breakCount(), 2);
  // The last field "Population@few@some@many" is read into the tag with commas where the @
  // separators stood.
  EXPECT_EQ(breaks->tag(), "Population,few,some,many");
}

TEST_F(RendererCommandsTest, GroupLinesGatherTheirMembersAndReplaceAnotherRenderer) {
  TLayer* layer = world("Grouped");
  // The class breaks line with its theme name swapped, so the theme starts with another main
  // renderer that the group must replace.
  run({QString(kLines[0].line).replace("Classes", "Grouped")});
  ASSERT_EQ(layer->Renderer(), rendererClassBreaks);

  const QString cb = "2|pop|0|Population";
  const QString dots = "pop|false|0|2|1000.00";
  // After the comma come the member's kind (1) and then its own fields. The first group line
  // replaces the class breaks renderer, and the new group does not draw a background.
  run({"add_group_renderer Grouped,1," + cb});
  EXPECT_EQ(layer->Renderer(), rendererGroup);
  auto group = std::dynamic_pointer_cast<cv::mc::GroupRenderer>(layer->MapRenderer());
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->drawBackground());
  EXPECT_EQ(group->count(), 1);
  // Each member is also recorded on the theme as a background renderer. RendererLines writes from
  // these records.
  EXPECT_EQ(layer->BackgroundRendererCount(), 1);

  run({"add_group_renderer Grouped,2," + dots});
  // A second group line adds to the same group object instead of making a new one.
  EXPECT_EQ(std::dynamic_pointer_cast<cv::mc::GroupRenderer>(layer->MapRenderer()), group);
  EXPECT_EQ(group->count(), 2);
  ASSERT_EQ(layer->BackgroundRendererCount(), 2);
  EXPECT_EQ(layer->BackgroundRenderer(1)->Kind, rendererDotDensity);
  // Group lines come back one per member, in the order the members were added.
  EXPECT_EQ(RendererLines(*layer),
            (QStringList{"add_group_renderer Grouped,1," + cb, "add_group_renderer Grouped,2," + dots}));

  // An unknown kind adds nothing; a chart is no member either.
  run({"add_group_renderer Grouped,9," + cb, "add_group_renderer Grouped,5,"});
  // Neither line of the run above added a member or a record, so both counts stay at two.
  EXPECT_EQ(group->count(), 2);
  EXPECT_EQ(layer->BackgroundRendererCount(), 2);
}

TEST_F(RendererCommandsTest, AnUnknownKindStillMakesTheGroup) {
  TLayer* layer = world("Grouped");
  // Kind 8 gives no member, yet the line still replaces the theme's renderer with an empty group.
  // That group writes no line, because it has no records.
  run({"add_group_renderer Grouped,8,anything"});
  EXPECT_EQ(layer->Renderer(), rendererGroup);
  EXPECT_TRUE(std::dynamic_pointer_cast<cv::mc::GroupRenderer>(layer->MapRenderer()));
  EXPECT_EQ(layer->BackgroundRendererCount(), 0);
  EXPECT_TRUE(RendererLines(*layer).isEmpty());
}

// A label placer inside a group keeps its background renderer to itself: saving and reading the
// map again gives the same lines, however often it is done.
TEST_F(RendererCommandsTest, ALabelPlacerInAGroupIsWrittenOnceAndTheFileDoesNotGrow) {
  // restFrom(..., 2) keeps only the fields after the command word and theme name, ready to follow
  // a group line's kind.
  const QString placer = cv::restFrom(kLines[4].line, 2);
  QStringList lines{"add_group_renderer Grouped,4," + cv::restFrom(kLines[3].line, 2),
                    "add_group_renderer Grouped,7," + placer};
  // Each cycle starts from a fresh manager and reads back the lines the previous cycle wrote, so
  // any growth would show in the second or third cycle.
  for (int cycle = 0; cycle < 3; ++cycle) {
    TLayerManager fresh;
    // The fresh manager shares the test's data connections so that add_layer can open the
    // shapefile.
    fresh.DataConnections = &connections;
    interpreter.Manager = &fresh;
    interpreter.Locator = &fresh;
    run({"add_layer " + testData("vector/world.shp") + ",0,true,3,,false,Grouped"});
    run(lines);
    TLayer* layer = fresh.FindLayer("Grouped", false);
    ASSERT_NE(layer, nullptr);
    // Only two records: the placer keeps its background renderer inside itself, not as a third
    // record of the theme.
    EXPECT_EQ(layer->BackgroundRendererCount(), 2);
    const auto group = std::dynamic_pointer_cast<cv::mc::GroupRenderer>(layer->MapRenderer());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->count(), 2);
    const auto member = std::dynamic_pointer_cast<cv::mc::LabelPlacerRenderer>(group->renderer(1));
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->backgroundRenderer());
    EXPECT_EQ(RendererLines(*layer), lines) << "cycle " << cycle;
    lines = RendererLines(*layer);
    // The interpreter is unhooked before fresh goes out of scope at the end of the loop body, so
    // it keeps no pointer to a destroyed manager.
    interpreter.Manager = nullptr;
    interpreter.Locator = nullptr;
  }
}

TEST_F(RendererCommandsTest, AMainLabelPlacerRecordsItsBackgroundAndWritesItFromThatRecord) {
  TLayer* placed = world("Placed");
  TLayer* plain = world("Plain labels");
  // kLines 4 and 5 are a placer with a class breaks background and a placer without one.
  run({kLines[4].line, kLines[5].line});
  ASSERT_EQ(placed->BackgroundRendererCount(), 1);
  EXPECT_EQ(placed->BackgroundRenderer(0)->Kind, rendererClassBreaks);
  const auto placer = std::dynamic_pointer_cast<cv::mc::LabelPlacerRenderer>(placed->MapRenderer());
  ASSERT_TRUE(placer);
  // The placer and the record share one renderer object, so the line written from the record
  // describes what the placer draws.
  EXPECT_EQ(placer->backgroundRenderer(), placed->BackgroundRenderer(0)->Renderer);
  // Without a background: field 12 false, field 14 0 and the fifteenth field (its text) empty.
  EXPECT_EQ(plain->BackgroundRendererCount(), 0);
  // value(0) gives an empty text if no line is written, which then fails the size check instead of
  // indexing an empty list.
  const QStringList fields = cv::restFrom(RendererLines(*plain).value(0), 2).split('|');
  ASSERT_EQ(fields.size(), 15);
  EXPECT_EQ(fields[11], "false");
  EXPECT_EQ(fields[13], "0");
  EXPECT_EQ(fields[14], "");
}

TEST_F(RendererCommandsTest, ANewMainRendererDropsTheRecordsOfTheOneBefore) {
  TLayer* layer = world("Placed");
  // After the group replaces the placer, the single record is the group's dot density member; the
  // placer's background record is gone.
  run({kLines[4].line, "add_group_renderer Placed,2,pop|false|0|2|1000.00"});
  // The group does not take the placer's background as a member of its own.
  EXPECT_EQ(layer->BackgroundRendererCount(), 1);
  EXPECT_EQ(RendererLines(*layer), QStringList{"add_group_renderer Placed,2,pop|false|0|2|1000.00"});
  // Reading the placer again replaces the group and its record with the placer's own background
  // record, so the count stays one and only the placer line is written.
  run({kLines[4].line});
  EXPECT_EQ(layer->BackgroundRendererCount(), 1);
  EXPECT_EQ(RendererLines(*layer), QStringList{kLines[4].line});
}

TEST_F(RendererCommandsTest, RemovedAndChartRenderersWriteNoLine) {
  TLayer* layer = world("Classes");
  run({kLines[0].line, "remove_renderer Classes"});
  EXPECT_EQ(layer->Renderer(), rendererNone);
  EXPECT_FALSE(layer->MapRenderer());
  EXPECT_TRUE(RendererLines(*layer).isEmpty());
  // A chart or symbols kind set directly, with no object, also writes nothing. Neither kind has a
  // command in the catalogue.
  layer->SetRenderer(nullptr, rendererChart);
  EXPECT_TRUE(RendererLines(*layer).isEmpty());
  layer->SetRenderer(nullptr, rendererSymbols);
  EXPECT_TRUE(RendererLines(*layer).isEmpty());
}

TEST_F(RendererCommandsTest, LinesThatCannotActDoNothingAndABadSymbolEndsItsLineOnly) {
  TLayer* layer = world("Classes");
  // Only the question-mark fields raise errors: "?Which$theme" gives the _Layer message and
  // "?Colour" the _Colour one. The unknown theme "Nowhere" and the colour word "red" add no error.
  run({"add_classbreaks_renderer Nowhere,2|pop|0|x",
       "add_classbreaks_renderer ?Which$theme,2|pop|0|x",
       "add_classbreaks_renderer Classes,2|pop|1|2@1@0@255@red@true@false@@@-1@false@false@0|5.00||labels",
       "add_dotdensity_renderer Classes,pop|true|?Colour|2|10.00"});
  EXPECT_EQ(messages("ERROR"), (QStringList{"Function not supported yet (_Layer).",
                                            "Function not supported yet (_Colour)."}));
  // The class breaks line failed; the next line still ran, its colour 0.
  EXPECT_EQ(layer->Renderer(), rendererDotDensity);
  // The failed ?Colour field is written back as 0.
  EXPECT_EQ(RendererLines(*layer), QStringList{"add_dotdensity_renderer Classes,pop|true|0|2|10.00"});

  // "cancel" ends the run, so the remove_renderer after it does nothing.
  run({"cancel", "remove_renderer Classes"});
  EXPECT_EQ(layer->Renderer(), rendererDotDensity);
  // Without a manager, the command finds no theme and leaves the renderer as it was.
  interpreter.Manager = nullptr;
  run({"remove_renderer Classes"});
  EXPECT_EQ(layer->Renderer(), rendererDotDensity);
}

TEST_F(RendererCommandsTest, AQuestionMarkAsksTheUserForATextButNotForAFileName) {
  TLayer* labels = world("Labels");
  TLayer* related = world("Related");
  // One answer serves the text prompt. The file prompt uses no answer and records an _InputFile
  // error instead, leaving Database empty while the rest of the line is still read.
  dialogs.setAnswers({"name_long"});
  run({"add_label_renderer Labels,?Label$field|Names|false|true|false|false|" + kFont,
       "add_access2000_renderer Related,?Database|q.sql|T|K|ID|true|false|||0"});
  const auto label = std::dynamic_pointer_cast<cv::mc::LabelRenderer>(labels->MapRenderer());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->field(), "name_long");
  const auto access = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(related->MapRenderer());
  ASSERT_TRUE(access);
  EXPECT_EQ(access->property("Database").toString(), "");
  EXPECT_EQ(access->property("SQL").toString(), "q.sql");
  // The prompt is recorded with its "$" read as a space.
  EXPECT_EQ(recordedMessages(dialogs),
            (QStringList{"INPUT: Label field", "ERROR: Function not supported yet (_InputFile)."}));
}

TEST_F(RendererCommandsTest, TheCurrentThemeIsAStar) {
  TLayer* layer = world("Classes");
  // "*" names the manager's current table-of-contents layer, and it needs a TOC on the
  // interpreter, which is cleared right after.
  manager.CurrentTOCLayer = [layer] { return layer; };
  TLayerTOC tableOfContents;
  interpreter.TOC = &tableOfContents;
  run({"add_dotdensity_renderer *,pop|true|0|2|10.00"});
  interpreter.TOC = nullptr;
  EXPECT_EQ(layer->Renderer(), rendererDotDensity);
}

TEST_F(RendererCommandsTest, AVariableRendererTakesOneClassPerNumberedVariable) {
  TLayer* layer = world("Classes");
  interpreter.SetVariable("v1", "Africa");
  interpreter.SetVariable("v2", "Asia");
  interpreter.SetVariable("v4", "Europe");  // after the gap: not counted
  interpreter.SetVariable("c1", "255");
  interpreter.SetVariable("c2", "blue");    // not a number: 0
  interpreter.SetVariable("l1", "The south");
  // After the theme come the field and the base symbol, then the variable prefixes for values (v),
  // colours (c) and labels (l), and the mode 2. Values stop at the first missing vN, so there are
  // two classes.
  run({"add_variable_renderer Classes,continent,2@1@0@0@0@true@false@@@-1@false@false@0,v,c,l,2"});
  ASSERT_EQ(layer->Renderer(), rendererValueMap);
  const auto values = std::dynamic_pointer_cast<cv::mc::ValueMapRenderer>(layer->MapRenderer());
  ASSERT_TRUE(values);
  ASSERT_EQ(values->valueCount(), 2);
  EXPECT_EQ(values->value(0), "Africa");
  EXPECT_EQ(values->value(1), "Asia");
  EXPECT_FALSE(values->useDefault());
  EXPECT_EQ(values->symbolType(), cv::mc::symbolFill);
  EXPECT_EQ(values->symbol(0).colour(), QColor(255, 0, 0));          // mode 2: fill and outline
  EXPECT_EQ(values->symbol(0).outlineColour(), QColor(255, 0, 0));
  EXPECT_EQ(values->symbol(1).colour(), QColor(0, 0, 0));
  // The tag holds the labels class by class, empty where an lN is unset, then the field name.
  EXPECT_EQ(values->tag(), "The south,,continent");
}

TEST_F(RendererCommandsTest, AUniqueRendererHasOneClassPerValueWithoutRegardToCase) {
  // The values "a", "B", "A" and the empty one become points 0 to 3 of the theme "Named".
  run({"add_layer " + pointsNamed({"a", "B", "A", ""}) + ",0,true,1,,false,Named"});
  TLayer* layer = manager.FindLayer("Named", false);
  ASSERT_NE(layer, nullptr);
  // Equal range colours give every class that colour.
  run({"add_unique_renderer Named,NAME,,0@5@0@0@0@true@false@@@-1@false@false@0,range,65280,65280"});
  const auto values = std::dynamic_pointer_cast<cv::mc::ValueMapRenderer>(layer->MapRenderer());
  ASSERT_TRUE(values);
  // "A" matches "a" without regard to case, so there are three classes. The first spelling is
  // kept, and the values come in case-blind order with the empty one first.
  ASSERT_EQ(values->valueCount(), 3);
  EXPECT_EQ(values->value(0), "");
  EXPECT_EQ(values->value(1), "a");
  EXPECT_EQ(values->value(2), "B");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(values->symbol(i).colour(), QColor(0, 255, 0));
  // With the third field empty, the tag ends in the field name in lower case. With "Names" given
  // below, it ends in that text.
  EXPECT_EQ(values->tag(), ",a,B,name");

  // A ramp file gives the colours in turn; a line that is no number gives white.
  QFile ramp(path("ramp.txt"));
  ASSERT_TRUE(ramp.open(QIODevice::WriteOnly));
  // Line one, 255, gives the first class its colour. "teal" is no number and gives white. The
  // third class starts the ramp again from its first line.
  ramp.write("255\r\nteal\r\n");
  ramp.close();
  run({"add_unique_renderer Named,NAME,Names,0@5@0@0@0@true@false@@@-1@false@false@0," + path("ramp.txt")});
  const auto ramped = std::dynamic_pointer_cast<cv::mc::ValueMapRenderer>(layer->MapRenderer());
  ASSERT_TRUE(ramped);
  EXPECT_EQ(ramped->symbol(0).colour(), QColor(255, 0, 0));
  EXPECT_EQ(ramped->symbol(1).colour(), QColor(255, 255, 255));
  EXPECT_EQ(ramped->symbol(2).colour(), QColor(255, 0, 0));
  EXPECT_EQ(ramped->tag(), ",a,B,Names");
}

// Read from a map line and drawn by the map view, a dissolve by continent loses the borders
// between the countries: far fewer outline pixels, the coasts still drawn, the land still filled.
TEST_F(RendererCommandsTest, ADissolveLineDrawsTheContinentsWithoutTheBordersInside) {
  const QString outlined = "2@1@0@13158600@0@true@false@@@-1@false@false@0";  // grey, outlined in black
  ASSERT_TRUE(world("World"));
  // Gives the theme an outlined symbol so that the country borders are drawn, and counted, in the
  // image taken before the dissolve.
  run({"set_layer_properties World,World,0,0,true", "set_maplayer_symbol World," + outlined});
  view.resize(400, 200);
  view.setExtent({-180, 90, 180, -90});
  // Counts near-black pixels (gray level below 60) as outline.
  auto blackPixels = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 60;
    return count;
  };
  const QImage countries = view.image();
  run({"add_dissolve_renderer World,continent||Continents|0|false|" + outlined + "|" + kFont + "|false"});
  view.refresh();  // as the map window does when the script has run
  const QImage continents = view.image();
  // The sizes must match, or the pixel counts and the point lookups below would compare different
  // grids.
  ASSERT_EQ(continents.size(), countries.size());

  const int borders = blackPixels(countries), coasts = blackPixels(continents);
  EXPECT_GT(coasts, 0);
  // The dissolve must remove more than a quarter of the dark pixels. With 4000 before, fewer than
  // 3000 may remain.
  EXPECT_LT(coasts, borders * 3 / 4) << coasts << " of " << borders;
  // Inside Africa (3 E, 28 N: the Algerian Sahara) and at sea (30 W, 30 S).
  const QPoint land = view.fromMapPoint({3, 28}).toPoint(), sea = view.fromMapPoint({-30, -30}).toPoint();
  // The land keeps the symbol's grey fill. The sea pixel is unchanged and is not grey, so the fill
  // did not spread past the coast.
  EXPECT_EQ(continents.pixelColor(land), QColor(200, 200, 200));
  EXPECT_EQ(continents.pixelColor(sea), countries.pixelColor(sea));
  EXPECT_NE(continents.pixelColor(sea), QColor(200, 200, 200));
}

}  // namespace
