// Renderer texts of the symbol and renderer library's renderers: round trips for every kind,
// the field layout of each command, the reader defaults of short texts, and passwords.

#include <gtest/gtest.h>

#include "component/external_renderer.h"
#include "document/layer_types.h"
#include "document/text_encodings.h"
#include "styling/renderer_catalogue.h"
#include "styling/renderer_codec.h"
#include "styling_test_support.h"

namespace {

using namespace cv::mc;

// The result is null when the kind does not create an ExternalRenderer. Every property must be
// accepted, and each refusal fails the test with its key. "Count" is set a second time by the
// loop, which sets it to the same value.
std::shared_ptr<ExternalRenderer> make(int kind, const QVariantMap& properties) {
  auto renderer = std::dynamic_pointer_cast<ExternalRenderer>(CreateRenderer(kind));
  EXPECT_TRUE(renderer) << kind;
  if (!renderer) return nullptr;
  // "Count" first, so that the counted items exist when they are set.
  if (properties.contains("Count")) {
    EXPECT_TRUE(renderer->setProperty("Count", properties["Count"]));
  }
  for (auto it = properties.cbegin(); it != properties.cend(); ++it)
    EXPECT_TRUE(renderer->setProperty(it.key(), it.value())) << it.key().toStdString();
  return renderer;
}

// These wrap symbols in QVariants so they can stand in a property map beside strings and numbers.
QVariant symbol(const Symbol& s) { return QVariant::fromValue(s); }
QVariant text(const TextSymbol& s) { return QVariant::fromValue(s); }

struct LibraryCase {
  const char* name;
  int kind;
  QVariantMap properties;
};

// The accented characters check that non-ASCII text survives encoding and decoding.
const QString kWindowsText = QString::fromUtf8("Zone à 50 m, café");

std::vector<LibraryCase> cases() {
  // The values include commas, spaces, a "|" inside a field name, quotes and empty QVariant
  // symbols. Item indexes are also left unset, such as "Symbols(1)" with a count of 3. Each of
  // these is a case the text must carry unchanged.
  return {
      {"buffer to a distance", rendererBuffer,
       {{"Display", "Buffer zones"}, {"RendererType", 1}, {"Distance", 250.5}, {"Field", ""}, {"Background", true},
        {"Symbol", symbol(fillSymbol(0x00FF00, 0xFF0000, fillCross))}, {"ShortenLines", true}, {"UseMarker", true},
        {"MarkerOffset", 0.125}, {"Marker", symbol(fontMarker(70))}}},
      {"buffer to a field without symbols", rendererBuffer,
       {{"Display", kWindowsText}, {"RendererType", 2}, {"Field", "width|m"}, {"Symbol", QVariant()},
        {"Marker", QVariant()}}},
      {"boundary", rendererBoundary,
       {{"Display", "Parcel edges"}, {"Background", false}, {"Symbol", symbol(lineSymbol(0x0000FF, 2))},
        {"Tolerance", 0.01}, {"CleanShapes", true}, {"CleanTolerance", 0.005}}},
      {"dissolve", rendererDissolve,
       {{"DissolveField", "continent"}, {"LabelField", "name long"}, {"Display", kWindowsText},
        {"DissolveFieldType", 1}, {"Background", true}, {"Symbol", symbol(fillSymbol(0xC0C0C0))},
        {"TextSymbol", text(textSymbol("Liberation Serif", 12, 0x808080, 1.5))}, {"LabelOnParts", true}}},
      {"dangles", rendererDangles,
       {{"Display", "Loose ends"}, {"Background", true}, {"Symbol", symbol(fillSymbol(0x0000FF))},
        {"Tolerance", 2.5}, {"Size", 10.0}}},
      {"intersection", rendererIntersection,
       {{"Display", "Crossings"}, {"Background", false}, {"Symbol", symbol(fillSymbol(0xFF00FF))}, {"Size", 4.0},
        {"Touching", true}}},
      {"flu by matrix", rendererFLU,
       {{"Mode", 2}, {"Background", true}, {"Symbol", symbol(fillSymbol(0x00FFFF))},
        {"TextSymbol", text(textSymbol("Liberation Sans", 8, 0))}, {"Layer", "Land use, 2020"},
        {"Field", "CLASS"}, {"Matrix", "1=10@2=25"}, {"TextField", "NAME"}, {"Display", "Land use"},
        {"Distance", 100.0}, {"MaxDistance", 500.0}, {"OnlyLabelMultiparts", true}}},
      {"advanced label with three label fields", rendererAccess2000,
       {{"Database", "/data/owners.mdb"}, {"SQL", "/data/owners query.sql"}, {"Table", "OWNERS"},
        {"ThemeKey", "PARCEL_ID"}, {"DatabaseKey", "ID"}, {"Background", true}, {"RelateSymbol", true},
        {"MatchSymbol", symbol(fillSymbol(0x00FF00))}, {"NoMatchSymbol", symbol(fillSymbol(0x0000FF))},
        {"Count", 3}, {"Symbols(0)", text(textSymbol("Liberation Sans", 10, 0))}, {"Fields(0)", "NAME"},
        {"Displays(0)", "Owner"}, {"Symbols(2)", text(textSymbol("Liberation Mono", 7, 0xFF))},
        {"Fields(2)", "AREA, m²"}, {"Delimiter", "'"}, {"AllowDuplicates", false}, {"IncludeKeyInSQL", false},
        {"OpenMode", 1}}},
      {"advanced label without label fields", rendererAccess2000, {{"Table", "T"}, {"Count", 0}}},
      {"sql value map", rendererSQLValueMap,
       {{"Display", "Owners"}, {"Alias", "LANDREG"}, {"User", "viewer"}, {"SQL", "select a, b from t where c = 'x'"},
        {"Delimiter", "'"}, {"Table", "PARCELS"}, {"TableSQLField", "S"}, {"TableKeyField", "K"},
        {"TableValueField", "V"}, {"ThemeSQLField", "TS"}, {"ThemeKeyField", "TK"}, {"Background", true},
        {"OnlyDrawSQL", true}, {"UseDefaultSymbol", true}, {"DefaultSymbol", symbol(fillSymbol(0x808080))},
        {"Count", 2}, {"Symbols(0)", symbol(fillSymbol(0xFF))}, {"Values(0)", "private"},
        {"Displays(0)", "Private land"}, {"Values(1)", "public, state"}, {"TableSQLFieldType", 1},
        {"TableKeyFieldType", 2}, {"IncludeSQLFieldInKey", true}}},
      {"sql class breaks", rendererSQLClassBreaks,
       {{"Display", "Values"}, {"Alias", "DB"}, {"SQL", "values.sql"}, {"TableKeyField", "K"},
        {"TableSQLFieldType", 2}, {"TableKeyFieldType", 1}, {"IncludeSQLFieldInKey", true}, {"Background", true},
        {"UseDefaultSymbol", true}, {"DefaultSymbol", QVariant()}, {"SizeType", 1}, {"SymbolWidth", 2.5},
        {"SymbolHeight", 3.5}, {"OffsetX", -1.25}, {"OffsetY", 0.75}, {"LineToSymbol", true},
        {"LineColour", 0x123456}, {"Mask", true}, {"MaskColour", 0xFFFFFF}, {"Count", 2},
        {"Symbols(0)", symbol(fillSymbol(0xFF0000))}, {"MinValues(0)", "0"}, {"MaxValues(0)", "100"},
        {"Displays(0)", "low"}, {"Symbols(1)", symbol(fillSymbol(0x00FF00))}, {"MinValues(1)", "100"},
        {"MaxValues(1)", "1e6"}, {"Displays(1)", "high"}}},
  };
}

TEST(LibraryRendererTexts, DecodingTheWrittenTextGivesTheSameRendererAndTheSameText) {
  for (const LibraryCase& c : cases()) {
    SCOPED_TRACE(c.name);
    const auto original = make(c.kind, c.properties);
    ASSERT_TRUE(original);
    const QString text = RendererToText(c.kind, *original);
    ASSERT_FALSE(text.isEmpty());
    // The text must hold no comma, because commas separate the arguments of a script line, as in
    // the add_dissolve_renderer line of the map test.
    EXPECT_FALSE(text.contains(u','));
    const auto decoded = TextToRenderer(c.kind, text);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(sameRenderer(original.get(), decoded.get())) << text.toStdString();
    // Re-encoding the decoded renderer must give the identical text, so decoding loses nothing
    // that encoding writes.
    EXPECT_EQ(RendererToText(c.kind, *decoded), text);
  }
}

TEST(LibraryRendererTexts, FieldsStandWhereTheCommandLaysThemOut) {
  const auto buffer = make(rendererBuffer, {{"Display", "Buffer zones"}, {"RendererType", 2}, {"Distance", 1000.0},
                                            {"Field", "W"}, {"Background", true}, {"Symbol", QVariant()},
                                            {"ShortenLines", false}, {"UseMarker", true}, {"MarkerOffset", 0.5},
                                            {"Marker", QVariant()}});
  // The fields are Display, RendererType, Distance, Field, Background, Symbol, ShortenLines,
  // UseMarker, MarkerOffset and Marker in that order. Spaces become "$", numbers get two decimals
  // (1000.00, 0.50) and an absent symbol is an empty field.
  EXPECT_EQ(RendererToText(rendererBuffer, *buffer), "Buffer$zones|2|1000.00|W|true||false|true|0.50|");

  const auto labels = make(rendererAccess2000, {{"Database", "db.mdb"}, {"Table", "T"}, {"ThemeKey", "K"},
                                                {"DatabaseKey", "ID"}, {"MatchSymbol", QVariant()},
                                                {"NoMatchSymbol", QVariant()}, {"Count", 1}, {"Fields(0)", "N"},
                                                {"Displays(0)", "Name"}, {"OpenMode", 1}});
  const QString labelText = RendererToText(rendererAccess2000, *labels);
  const QStringList fields = labelText.split('|');
  // The 17 fields are 10 header fields, 3 per item (text symbol, field, display) for the one item,
  // and 4 trailing fields: delimiter, allow duplicates, include key and open mode.
  ASSERT_EQ(fields.size(), 17);
  EXPECT_EQ(fields.mid(0, 10), (QStringList{"db.mdb", "", "T", "K", "ID", "false", "false", "", "", "1"}));
  // No "Symbols(0)" was set, so the item carries a default TextSymbol.
  EXPECT_EQ(fields[10], TextSymbolToText(TextSymbol()));
  // Unset delimiter and switches are written as their defaults: a double quote, true and true.
  EXPECT_EQ(fields.mid(11), (QStringList{"N", "Name", "\"", "true", "true", "1"}));

  // The SQL text keeps its commas as "~"; the class breaks repeat three fields after the items.
  const auto breaks = make(rendererSQLClassBreaks, {{"SQL", "select a, b"}, {"TableSQLFieldType", 2},
                                                    {"TableKeyFieldType", 1}, {"IncludeSQLFieldInKey", true},
                                                    {"DefaultSymbol", QVariant()}});
  const QStringList breakFields = RendererToText(rendererSQLClassBreaks, *breaks).split('|');
  // With no items, the count "0" is at index 28. The three repeated fields then take indexes 29 to
  // 31, giving 32 fields.
  ASSERT_EQ(breakFields.size(), 32);
  EXPECT_EQ(breakFields[4], "select$a~$b");
  EXPECT_EQ(breakFields.mid(12, 3), (QStringList{"2", "1", "true"}));
  EXPECT_EQ(breakFields[28], "0");
  EXPECT_EQ(breakFields.mid(29), (QStringList{"2", "1", "true"}));
}

// The password field, index 3, is written empty even when a password is set. A stored "old$pass"
// still decodes, with "$" read back as a space.
TEST(LibraryRendererTexts, PasswordsAreNeverWrittenButAnOldFilesPasswordIsRead) {
  const auto values = make(rendererSQLValueMap, {{"Alias", "DB"}, {"User", "u"}, {"Password", "s3cret"}});
  const QString text = RendererToText(rendererSQLValueMap, *values);
  EXPECT_FALSE(text.contains("s3cret"));
  EXPECT_EQ(text.split('|')[3], "");
  const QString old = "Owners|DB|u|old$pass|||||||||false|false|false||0|0|0|false";
  const auto read = std::dynamic_pointer_cast<ExternalRenderer>(TextToRenderer(rendererSQLValueMap, old));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->property("Password").toString(), "old pass");
}

TEST(LibraryRendererTexts, ShortTextsTakeTheReaderDefaults) {
  // The advanced label renderer's last four fields have defaults of their own.
  const auto labels = std::dynamic_pointer_cast<ExternalRenderer>(
      TextToRenderer(rendererAccess2000, "db|q.sql|T|K|ID|true|false|||0"));
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels->property("Table").toString(), "T");
  EXPECT_EQ(labels->property("Delimiter").toString(), "\"");
  EXPECT_TRUE(labels->property("AllowDuplicates").toBool());
  EXPECT_TRUE(labels->property("IncludeKeyInSQL").toBool());
  EXPECT_EQ(labels->property("OpenMode").toInt(), 0);
  EXPECT_FALSE(labels->property("MatchSymbol").isValid());
  // An empty field present is not absent: it reads as empty, false and 0.
  const auto written = std::dynamic_pointer_cast<ExternalRenderer>(
      TextToRenderer(rendererAccess2000, "db|q.sql|T|K|ID|true|false|||0||||"));
  EXPECT_EQ(written->property("Delimiter").toString(), "");
  EXPECT_FALSE(written->property("AllowDuplicates").toBool());

  // Every other kind: strings empty, switches off, numbers 0, symbols none.
  const auto buffer = std::dynamic_pointer_cast<ExternalRenderer>(TextToRenderer(rendererBuffer, "Zones"));
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->property("Display").toString(), "Zones");
  EXPECT_EQ(buffer->property("RendererType").toInt(), 0);
  EXPECT_EQ(buffer->property("Distance").toDouble(), 0.0);
  EXPECT_FALSE(buffer->property("Background").toBool());
  EXPECT_FALSE(buffer->property("Symbol").isValid());

  // A count larger than the text asks for no more items than the text has fields.
  const auto values = std::dynamic_pointer_cast<ExternalRenderer>(
      TextToRenderer(rendererSQLValueMap, "D||||||||||||false|false|false||99999999|"));
  ASSERT_TRUE(values);
  EXPECT_LE(values->property("Count").toInt(), 18);
}

// A malformed symbol inside the text makes decoding throw TTextEncodingError instead of returning
// a renderer built from the other fields.
TEST(LibraryRendererTexts, ASymbolWithABadOutlineColourFailsTheWholeText) {
  EXPECT_THROW(TextToRenderer(rendererBoundary, "Edges|true|1@1@0@0@x@true@false@@@-1@false@false@0|1.00"),
               TTextEncodingError);
}

}  // namespace
