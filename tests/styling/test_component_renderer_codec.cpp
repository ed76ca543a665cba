// Renderer texts of the mapping component's renderers: every renderer survives encoding and
// decoding, every text the writer makes survives decoding and encoding, and short or damaged
// texts take the reader defaults.

#include <gtest/gtest.h>

#include <functional>

#include "component/class_breaks_renderer.h"
#include "component/value_map_renderer.h"
#include "document/layer_types.h"
#include "document/text_encodings.h"
#include "styling/renderer_codec.h"
#include "styling_test_support.h"

namespace {

using namespace cv::mc;

// One parameter of the round-trip suite: name becomes the test name, kind picks the renderer text
// form, and make builds a fresh renderer for each run.
struct RoundTripCase {
  const char* name;
  int kind;
  std::function<std::shared_ptr<Renderer>()> make;
};

// Builds a fill class breaks renderer with breaks of 10.5·(i+1) − 3, so three breaks give 7.5, 18
// and 28.5. Each of the breaks + 1 classes gets a fill of colour 0x10·(i+1), outline 0x0000FF and
// style i % 3.
std::shared_ptr<Renderer> classBreaks(int breaks, const QString& field, const QString& tag) {
  auto r = std::make_shared<ClassBreaksRenderer>();
  r->setSymbolType(symbolFill);
  r->setField(field);
  r->setBreakCount(breaks);
  for (int i = 0; i < breaks; ++i) r->setBreakValue(i, 10.5 * (i + 1) - 3);
  for (int i = 0; i < r->symbolCount(); ++i) r->setSymbol(i, fillSymbol(0x10 * (i + 1), 0x0000FF, i % 3));
  r->setTag(tag);
  return r;
}

// Value i gets a line of colour 0x20·i and width i + 1, and the default symbol is a width-3 line,
// so no two neighbouring symbols are alike.
std::shared_ptr<Renderer> valueMap(const QStringList& values, const QString& tag, bool useDefault) {
  auto r = std::make_shared<ValueMapRenderer>();
  r->setSymbolType(symbolLine);
  r->setField("F_CODEDESC");
  r->setUseDefault(useDefault);
  r->setDefaultSymbol(lineSymbol(0x808080, 3));
  r->setValueCount(int(values.size()));
  for (int i = 0; i < values.size(); ++i) {
    r->setValue(i, values[i]);
    r->setSymbol(i, lineSymbol(0x20 * i, i + 1));
  }
  r->setTag(tag);
  return r;
}

// The cases cover empty and full renderers, and Windows-1252 letters, commas, blanks and the '|'
// separator in fields, values and tags. They also cover empty values with empty labels.
const RoundTripCase kRoundTrips[] = {
    {"class breaks without breaks", rendererClassBreaks, [] { return classBreaks(0, "TYPE", "Roads,Minor"); }},
    {"class breaks with three breaks", rendererClassBreaks,
     [] { return classBreaks(3, "pop", "Population,Few,Some,Many,Most"); }},
    {"class breaks with blanks, commas and Windows-1252 letters", rendererClassBreaks,
     [] { return classBreaks(1, QString::fromUtf8("Fläche m²"), QString::fromUtf8("Größe, in ha,klein,groß")); }},
    {"class breaks with a field holding the field separator", rendererClassBreaks,
     [] { return classBreaks(1, "a|b", "x|y,low,high"); }},
    {"class breaks with negative and fractional breaks", rendererClassBreaks, [] {
       // These breaks are set after classBreaks has filled them, and they replace 7.5 and 18 with
       // a negative fraction and a large value.
       auto r = classBreaks(2, "lifeExp", "Life,short,medium,long");
       static_cast<ClassBreaksRenderer&>(*r).setBreakValue(0, -0.125);
       static_cast<ClassBreaksRenderer&>(*r).setBreakValue(1, 1234567.5);
       return r;
     }},
    {"class breaks of font markers", rendererClassBreaks, [] {
       auto r = std::make_shared<ClassBreaksRenderer>();
       r->setSymbolType(symbolMarker);
       r->setField("nbikes");
       r->setBreakCount(1);
       r->setSymbol(0, fontMarker(65));
       r->setSymbol(1, fontMarker(66));
       r->setTag("Bikes,few,many");
       return r;
     }},
    {"value map without values", rendererValueMap, [] { return valueMap({}, "Soils", false); }},
    {"value map with values, labels and heading", rendererValueMap,
     [] { return valueMap({"A", "B", "C"}, "Alpha,Beta,Gamma,Soils", true); }},
    {"value map whose values hold blanks, commas and bars", rendererValueMap,
     [] { return valueMap({"Main road, old", "a|b", QString::fromUtf8("Straße")}, "one,two,three,Roads", false); }},
    {"value map whose heading holds a comma", rendererValueMap,
     [] { return valueMap({"1", "2"}, "low,high,Soils, 2020", false); }},
    {"value map with empty values and labels", rendererValueMap, [] { return valueMap({"", "x"}, ",,", true); }},
};

class ComponentRendererRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ComponentRendererRoundTrip, DecodingTheWrittenTextGivesTheSameRendererAndTheSameText) {
  const RoundTripCase& c = GetParam();
  const std::shared_ptr<Renderer> original = c.make();
  const QString text = RendererToText(c.kind, *original);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_FALSE(text.contains(u',')) << "a renderer text must not split its command line";
  const std::shared_ptr<Renderer> decoded = TextToRenderer(c.kind, text);
  ASSERT_TRUE(decoded);
  // sameRenderer compares the decoded renderer with the original, and the text is printed on
  // failure.
  EXPECT_TRUE(sameRenderer(original.get(), decoded.get())) << text.toStdString();
  // Writing the decoded renderer must give the same text again, so a second encoding is stable.
  EXPECT_EQ(RendererToText(c.kind, *decoded), text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ComponentRendererRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so every
                           // other character becomes '_': "class breaks without breaks" gives
                           // class_breaks_without_breaks.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Texts as the writer lays them out read back to the same text.
TEST(ComponentRendererTexts, WrittenTextsSurviveReadingAndWriting) {
  // These are symbol texts with '@' between their fields. In a renderer text, '|' separates the
  // items and the tag's commas are written as '@'.
  const QString red = "2@1@0@255@0@true@false@@@-1@false@false@0";
  const QString blue = "2@1@6@16711680@65535@false@false@@@-1@false@false@0";
  const struct {
    int kind;
    QString text;
  } cases[] = {
      {rendererClassBreaks, "2|TYPE|0|Roads@Minor"},
      {rendererClassBreaks, "2|pop|2|" + red + "|100.00|" + blue + "|2500.125|" + red + "|Pop@low@mid@high"},
      {rendererClassBreaks, "1|Main$Roads\u203A$old|1|" + red + "|0.50|" + blue + "|Stra\u00DFe@a$b"},
      {rendererValueMap, "2|CODE|true|" + red + "|2|A|Alpha|" + blue + "|B\u203A$C|Beta|" + red + "|Soils"},
      {rendererValueMap, "0|CODE|false|0@5@0@16711680@0@true@false@@@-1@false@false@0|0|Heading"},
  };
  // Each text is decoded and rewritten, and equality shows that the reader keeps everything the
  // writer put in, including break decimals such as "100.00" and "2500.125".
  for (const auto& c : cases) {
    const auto renderer = TextToRenderer(c.kind, c.text);
    ASSERT_TRUE(renderer) << c.text.toStdString();
    EXPECT_EQ(RendererToText(c.kind, *renderer), c.text);
  }
}

TEST(ComponentRendererTexts, ClassBreaksLegendLabelsComeBackAsTheTagText) {
  // A leading 3 instead of 2 still decodes. With a count of 0 there are no breaks and no symbols,
  // and the '@' in the tag comes back as commas.
  const auto r = std::dynamic_pointer_cast<ClassBreaksRenderer>(TextToRenderer(rendererClassBreaks, "3|TYPE|0|Roads@Minor"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->breakCount(), 0);
  EXPECT_EQ(r->symbolCount(), 0);
  EXPECT_EQ(r->field(), "TYPE");
  EXPECT_EQ(r->tag(), "Roads,Minor");
}

TEST(ComponentRendererTexts, ValueMapLabelsAndHeadingBecomeTheTagText) {
  const auto r = std::dynamic_pointer_cast<ValueMapRenderer>(
      TextToRenderer(rendererValueMap, "2|SOIL|false||2|A||" "|B|Bee||Soils$map"));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->valueCount(), 2);
  EXPECT_EQ(r->value(0), "A");
  EXPECT_EQ(r->value(1), "B");
  EXPECT_EQ(r->tag(), ",Bee,Soils map");
}

TEST(ComponentRendererTexts, ShortTextsTakeTheReaderDefaults) {
  // Only the field: no breaks, no labels.
  const auto breaks = std::dynamic_pointer_cast<ClassBreaksRenderer>(TextToRenderer(rendererClassBreaks, "2|pop"));
  ASSERT_TRUE(breaks);
  EXPECT_EQ(breaks->field(), "pop");
  EXPECT_EQ(breaks->breakCount(), 0);
  EXPECT_EQ(breaks->tag(), "");
  // Two breaks announced, one given: the second break is 0 and keeps a new symbol.
  const auto partial = std::dynamic_pointer_cast<ClassBreaksRenderer>(
      TextToRenderer(rendererClassBreaks, "2|pop|2|2@1@0@255@0@true@false@@@-1@false@false@0|7.50"));
  ASSERT_TRUE(partial);
  ASSERT_EQ(partial->breakCount(), 2);
  EXPECT_EQ(partial->breakValue(0), 7.5);
  EXPECT_EQ(partial->breakValue(1), 0.0);
  // The written symbol's colour value 255 is kept for class 0.
  EXPECT_EQ(partial->symbol(0).colour(), colourFromValue(255));
  // A value map of three values with only the first one written.
  const auto values = std::dynamic_pointer_cast<ValueMapRenderer>(TextToRenderer(rendererValueMap, "2|F|true||3|x"));
  ASSERT_TRUE(values);
  EXPECT_TRUE(values->useDefault());
  ASSERT_EQ(values->valueCount(), 3);
  EXPECT_EQ(values->value(0), "x");
  EXPECT_EQ(values->value(2), "");
  // The tag is three empty labels plus an empty heading, hence three commas.
  EXPECT_EQ(values->tag(), ",,,");
}

TEST(ComponentRendererTexts, ADamagedCountAsksForNoMoreItemsThanTheTextHas) {
  // The count is bounded by what the text holds, so the announced two billion breaks shrink to at
  // most 4.
  const auto r = std::dynamic_pointer_cast<ClassBreaksRenderer>(TextToRenderer(rendererClassBreaks, "2|pop|2000000000|"));
  ASSERT_TRUE(r);
  EXPECT_LE(r->breakCount(), 4);
  // A negative count gives no values at all, even though a value "x" follows.
  const auto v = std::dynamic_pointer_cast<ValueMapRenderer>(TextToRenderer(rendererValueMap, "2|F|false||-5|x"));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->valueCount(), 0);
}

TEST(ComponentRendererTexts, ASymbolWithABadOutlineColourFailsTheWholeText) {
  // "red" stands where the outline colour number goes, and that one bad symbol makes the whole
  // decode throw TTextEncodingError rather than return a partial renderer.
  EXPECT_THROW(TextToRenderer(rendererClassBreaks, "2|pop|1|2@1@0@255@red@true@false@@@-1@false@false@0|5.00|"),
               TTextEncodingError);
  // A value map whose default symbol has an empty outline colour and is cut short also throws.
  EXPECT_THROW(TextToRenderer(rendererValueMap, "2|F|false|2@1@0@255@@true|0|"), TTextEncodingError);
}

}  // namespace
