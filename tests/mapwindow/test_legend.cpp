// The legend under a theme in the table of contents: the rows of every renderer kind, the members
// of a group and a label placer's background renderer, drawn and measured, and a legend that
// follows a renderer chosen in the theme's properties.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

#include "component/class_breaks_renderer.h"
#include "component/colour.h"
#include "component/external_renderer.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/text_symbol.h"
#include "component/value_map_renderer.h"
#include "document/legend_painter.h"
#include "map_window_fixture.h"
#include "styling/renderer_catalogue.h"

namespace {

using Kind = TLegendRowKind;

// The rows' texts, in order.
QStringList texts(const std::vector<TLegendRow>& rows) {
  QStringList list;
  for (const TLegendRow& row : rows) list << row.text;
  return list;
}

// The rows' kinds, in order.
QList<Kind> kinds(const std::vector<TLegendRow>& rows) {
  QList<Kind> list;
  for (const TLegendRow& row : rows) list << row.kind;
  return list;
}

// A single-colour fill with no outline, so rows drawn with it can be compared by colour.
cv::mc::Symbol fill(const QColor& colour) {
  cv::mc::Symbol s(cv::mc::symbolFill);
  s.setColour(colour);
  s.setOutline(false);
  return s;
}

cv::mc::TextSymbol text(const QColor& colour) {
  cv::mc::TextSymbol s;
  s.setColour(colour);
  return s;
}

TEST(Legend, LabelsShowTheirFieldInTheirTextColour) {
  cv::mc::LabelRenderer labels;
  labels.setField("NAME");
  labels.setSymbol(0, text(Qt::red));
  labels.setDrawBackground(true);
  // With a background drawn, a theme row showing the theme's own symbol comes before the text row.
  auto rows = LegendRows(&labels, rendererLabel, fill(Qt::gray));
  EXPECT_EQ(kinds(rows), (QList<Kind>{Kind::Theme, Kind::Text}));
  EXPECT_EQ(texts(rows), (QStringList{"", "NAME"}));
  EXPECT_EQ(rows[0].symbol, fill(Qt::gray)) << "the theme row shows the theme's symbol";
  EXPECT_EQ(rows[1].colour, QColor(Qt::red));
  labels.setDrawBackground(false);
  // Without a background only the text row is left, so the empty theme symbol passed here is never
  // shown.
  EXPECT_EQ(kinds(LegendRows(&labels, rendererLabel, {})), QList<Kind>{Kind::Text});

  cv::mc::LabelPlacerRenderer placer;
  placer.setValueField("POP");
  placer.setDefaultSymbol(text(Qt::blue));
  rows = LegendRows(&placer, rendererLabelPlacer, {});
  EXPECT_EQ(kinds(rows), QList<Kind>{Kind::Text});
  EXPECT_EQ(texts(rows), QStringList{"POP"});
  EXPECT_EQ(rows[0].colour, QColor(Qt::blue));
  placer.setDrawBackground(true);
  // MeasureLegend is given the row height (18) and returns rows × height; the placer with a
  // background has two rows, giving 36.
  EXPECT_EQ(MeasureLegend(&placer, rendererLabelPlacer, 18), 2 * 18);
}

// The library's renderers read by their property names: a theme row under "Background", then
// their symbols and "Display" texts as each kind lays them out.
TEST(Legend, LibraryRenderersShowTheirSymbolsAndDisplayTexts) {
  const QVariant red = QVariant::fromValue(fill(Qt::red));
  const QVariant green = QVariant::fromValue(text(Qt::green));
  struct Case {
    int kind;
    std::vector<std::pair<const char*, QVariant>> properties;
    QList<Kind> kinds;
    QStringList texts;
  };
  // Each case gives a renderer kind, the properties set on it by name, and the rows expected.
  // "Background" adds a theme row first. Symbol rows show "Display" with a leading space, except
  // for Dissolve, which puts it on its text row and leaves its symbol row empty. Access2000 lists
  // "match"/"no match" and then one text row per Displays(i). SQLValueMap lists a heading,
  // "(default)" and then one row per value.
  const Case cases[] = {
      {rendererBuffer, {{"Background", true}, {"Display", "Within 1 km"}, {"Symbol", red}},
       {Kind::Theme, Kind::Symbol}, {"", " Within 1 km"}},
      {rendererBoundary, {{"Background", false}, {"Display", "Borders"}, {"Symbol", red}}, {Kind::Symbol}, {" Borders"}},
      {rendererDangles, {{"Display", "Loose ends"}, {"Symbol", red}}, {Kind::Symbol}, {" Loose ends"}},
      {rendererIntersection, {{"Background", true}, {"Display", "Crossings"}, {"Symbol", red}},
       {Kind::Theme, Kind::Symbol}, {"", " Crossings"}},
      {rendererFLU, {{"Display", "Land use"}, {"TextField", "CODE"}, {"Symbol", red}},
       {Kind::Symbol, Kind::Text}, {" Land use", "CODE"}},
      {rendererDissolve, {{"Display", "Districts"}, {"LabelField", "DIST"}, {"TextSymbol", green}, {"Symbol", red}},
       {Kind::Symbol, Kind::Text}, {"", "Districts"}},
      {rendererDissolve, {{"Background", true}, {"Display", "Districts"}, {"Symbol", red}},
       {Kind::Theme, Kind::Symbol}, {"", ""}},
      {rendererAccess2000,
       {{"RelateSymbol", true}, {"MatchSymbol", red}, {"Count", 2}, {"Displays(0)", "Owner"}, {"Symbols(0)", green},
        {"Displays(1)", "Area"}},
       {Kind::Symbol, Kind::Symbol, Kind::Text, Kind::Text}, {"match", "no match", "Owner", "Area"}},
      {rendererAccess2000, {{"Background", true}, {"RelateSymbol", true}, {"Count", 1}, {"Displays(0)", "Parcel"}},
       {Kind::Theme, Kind::Text}, {"", "Parcel"}},
      {rendererSQLValueMap,
       {{"Display", "Soil"}, {"UseDefaultSymbol", true}, {"Count", 2}, {"Displays(0)", "Clay"}, {"Symbols(0)", red},
        {"Displays(1)", "Sand"}},
       {Kind::Heading, Kind::Symbol, Kind::Symbol, Kind::Symbol}, {"Soil", "(default)", "Clay", "Sand"}},
      {rendererSQLClassBreaks, {{"Display", "Rent"}, {"Background", true}, {"UseDefaultSymbol", true}},
       {Kind::Theme, Kind::Symbol}, {"", ""}},
  };
  // The rows drawn with the red symbol and the green text symbol set above.
  const QStringList redRows = {" Within 1 km", " Borders", " Loose ends", " Crossings", " Land use", "match", "Clay"};
  const QStringList greenRows = {"Owner", "Districts"};
  for (const Case& c : cases) {
    // CreateRenderer is expected to return an ExternalRenderer for every library kind, so these
    // renderers can be set up through setProperty alone.
    const auto renderer = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(CreateRenderer(c.kind));
    ASSERT_NE(renderer, nullptr) << c.kind;
    for (const auto& [name, value] : c.properties)
      ASSERT_TRUE(renderer->setProperty(QString::fromLatin1(name), value)) << c.kind << " " << name;
    const auto rows = LegendRows(renderer.get(), c.kind, fill(Qt::gray));
    EXPECT_EQ(kinds(rows), c.kinds) << "kind " << c.kind;
    EXPECT_EQ(texts(rows), c.texts) << "kind " << c.kind;
    // In every case the measured height is the number of rows times 18.
    EXPECT_EQ(MeasureLegend(renderer.get(), c.kind, 18), int(c.kinds.size()) * 18) << "kind " << c.kind;
    for (const TLegendRow& row : rows) {
      // Dissolve's symbol row has no text, so it is matched by the renderer kind rather than by
      // name.
      if (row.kind == Kind::Symbol && (redRows.contains(row.text) || (c.kind == rendererDissolve && row.text.isEmpty()))) {
        EXPECT_EQ(row.symbol.colour(), QColor(Qt::red)) << "kind " << c.kind << " " << row.text.toStdString();
      }
      if (row.kind == Kind::Text && greenRows.contains(row.text)) {
        EXPECT_EQ(row.colour, QColor(Qt::green)) << "kind " << c.kind;
      }
    }
  }
}

class LegendTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    world = addTheme("vector/world.shp", "World");
    // The entry is expanded so that its legend rows are laid out and drawn beneath it.
    world->Expanded = true;
    window->show();
  }

  // The colour in the middle of the swatch of legend row `row` of the first entry, as drawn.
  QColor swatchColour(int row) {
    // Relayout brings the row geometry up to date before the viewport is grabbed.
    toc().Relayout();
    const QImage picture = toc().viewport()->grab().toImage();
    const QRect entry = toc().RowRect(0);
    // The offsets are taken to land in the middle of a swatch: x = 4 + 20 + 9 = 33 pixels right of
    // the entry's left edge, and for row 1, y = 18 × 2 + 9 = 45 pixels below its top.
    return picture.pixelColor(entry.left() + 4 + 20 + 9, entry.top() + 18 * (row + 1) + 9);
  }

  TLayer* world = nullptr;
};

TEST_F(LegendTest, AGroupListsItsMembersOneBelowTheOther) {
  world->SetRenderer(std::make_shared<cv::mc::GroupRenderer>(), rendererGroup);
  auto breaks = std::make_shared<cv::mc::ClassBreaksRenderer>();
  breaks->setField("pop");
  breaks->setBreakCount(1);
  // One break gives two classes, below and above 1e7, drawn red and blue.
  breaks->setBreakValue(0, 1e7);
  breaks->setSymbol(0, fill(QColor(200, 0, 0)));
  breaks->setSymbol(1, fill(QColor(0, 0, 200)));
  // The tag's first item heads the classes, and the remaining items name them.
  breaks->setTag("Population,small,large");
  world->AddBackgroundRenderer(breaks, rendererClassBreaks, true);
  auto labels = std::make_shared<cv::mc::LabelRenderer>();
  labels->setField("name_long");
  world->AddBackgroundRenderer(labels, rendererLabel, true);

  // The group's rows are its members' rows, one member after the other: the heading and two
  // classes, then the label field.
  EXPECT_EQ(texts(ThemeLegendRows(*world)), (QStringList{"Population", "small", "large", "name_long"}));
  toc().Relayout();
  // Four legend rows of 18 pixels are added below the item and its 10-pixel gap.
  EXPECT_EQ(toc().RowHeight(0), toc().ItemHeight + 10 + 4 * 18);
  // Row 0 is the heading, so rows 1 and 2 are the "small" and "large" swatches.
  EXPECT_EQ(swatchColour(1), QColor(200, 0, 0));
  EXPECT_EQ(swatchColour(2), QColor(0, 0, 200));
}

TEST_F(LegendTest, ALabelPlacerIsFollowedByItsBackgroundRenderer) {
  auto placer = std::make_shared<cv::mc::LabelPlacerRenderer>();
  placer->setValueField("name_long");
  auto values = std::make_shared<cv::mc::ValueMapRenderer>();
  values->setField("continent");
  values->setValueCount(2);
  values->setValue(0, "Africa");
  values->setValue(1, "Asia");
  values->setSymbol(0, fill(QColor(0, 160, 0)));
  values->setTag("Africa,Asia,Continents");
  // Only the placer holds the value map at this point; the theme has no background record for it.
  placer->setBackgroundRenderer(values);
  world->SetRenderer(placer, rendererLabelPlacer);
  EXPECT_EQ(texts(ThemeLegendRows(*world)), QStringList{"name_long"}) << "no background record: the placer alone";

  world->AddBackgroundRenderer(values, rendererValueMap, false);
  // Once the theme records the value map as a background renderer, its rows follow the placer's,
  // with the tag's last item as the heading.
  EXPECT_EQ(texts(ThemeLegendRows(*world)), (QStringList{"name_long", "Continents", "Africa", "Asia"}));
  toc().Relayout();
  EXPECT_EQ(toc().RowHeight(0), toc().ItemHeight + 10 + 4 * 18);
  // Row 2 is Africa, after "name_long" and the "Continents" heading.
  EXPECT_EQ(swatchColour(2), QColor(0, 160, 0));
}

// A renderer chosen in the theme's properties is what the entry shows once they close with Ok.
TEST_F(LegendTest, TheLegendFollowsARendererChosenInTheProperties) {
  // The row is selected so that Theme Properties acts on the World theme.
  toc().SelectRow(0);
  toc().Relayout();
  // Before the change the legend is a single row showing the theme's symbol.
  EXPECT_EQ(toc().RowHeight(0), toc().ItemHeight + 10 + 18) << "the theme's own symbol";
  dialogs.setFormHandler([](QDialog& form) {
    auto* renderers = form.findChild<QComboBox*>("cmbRenderer");
    const int item = renderers->findText("dot density");
    renderers->setCurrentIndex(item);
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so it is
    // emitted here for the dialog to react to the new renderer.
    emit renderers->activated(item);
    form.findChild<QPushButton*>("btnOk")->click();
    return form.result() == QDialog::Accepted;
  });
  window->ToolButton("buttonThemeProperties")->click();
  dialogs.setFormHandler({});
  EXPECT_EQ(world->Renderer(), rendererDotDensity);
  // Dot density's legend has two rows, the field and the dot value.
  EXPECT_EQ(toc().RowHeight(0), toc().ItemHeight + 10 + 2 * 18) << "field and dot value";
}

}  // namespace
