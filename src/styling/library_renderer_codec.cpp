/*
 * Encodes and decodes renderers from external libraries that expose their settings as named
 * properties. Each renderer kind has a Layout, an ordered list of FieldSpec entries naming a
 * property and how its field is written. Both directions walk that list, so the list order is the
 * text's field order. A Count field is followed, for each item, by every Item spec in layout
 * order, and reading numbers the fields from 1 in the same walk. Kinds without a layout give empty
 * text or no renderer.
 */
#include "styling/library_renderer_codec.h"

#include <QVariant>

#include <vector>

#include "component/external_renderer.h"
#include "component/symbol.h"
#include "component/text_symbol.h"
#include "document/layer_types.h"
#include "styling/renderer_catalogue.h"
#include "styling/renderer_text.h"

namespace {

// How a field is written and read. Secret fields (database passwords) are written empty and read
// as texts, so that an old file's password is still used.
enum class Field { String, SQLString, InputFile, Secret, Boolean, Integer, Colour, Real, Symbol, TextSymbol, Count };

// Only reading skips WrittenOnly positions; writing treats them as Plain.
enum class Role {
  Plain,
  Item,         // one of the counted properties, repeated for each item after the count
  WrittenOnly,  // written again after the items; readers pass over it
};

struct FieldSpec {
  QString property;
  Field type;
  QVariant whenAbsent = {};  // the value of a field the text lacks, when not the empty value
  Role role = Role::Plain;
};

using Layout = std::vector<FieldSpec>;

FieldSpec item(const char* property, Field type) { return {property, type, {}, Role::Item}; }

// The field layouts of the commands, fields numbered from 1 after the layer reference.
const Layout& layoutOf(int kind) {
  // These function-local statics are built once, on the first call, and shared by every later
  // call. none is what unknown kinds get.
  static const Layout none;
  // Example with Count 2: fields 1 to 9 are plain and field 10 is the count. Fields 11 to 16 are
  // Symbols(0), Fields(0), Displays(0), Symbols(1), Fields(1) and Displays(1), then Delimiter at
  // 17 through OpenMode at 20. Texts that end before those four give a quote, true, true and 0
  // instead of empty values.
  static const Layout access2000{
      {"Database", Field::InputFile},     {"SQL", Field::InputFile},           {"Table", Field::String},
      {"ThemeKey", Field::String},        {"DatabaseKey", Field::String},      {"Background", Field::Boolean},
      {"RelateSymbol", Field::Boolean},   {"MatchSymbol", Field::Symbol},      {"NoMatchSymbol", Field::Symbol},
      {"Count", Field::Count},            item("Symbols", Field::TextSymbol),  item("Fields", Field::String),
      item("Displays", Field::String),    {"Delimiter", Field::String, QStringLiteral("\"")},
      {"AllowDuplicates", Field::Boolean, true}, {"IncludeKeyInSQL", Field::Boolean, true},
      {"OpenMode", Field::Integer, 0},
  };
  static const Layout buffer{
      {"Display", Field::String},      {"RendererType", Field::Integer}, {"Distance", Field::Real},
      {"Field", Field::String},        {"Background", Field::Boolean},   {"Symbol", Field::Symbol},
      {"ShortenLines", Field::Boolean}, {"UseMarker", Field::Boolean},   {"MarkerOffset", Field::Real},
      {"Marker", Field::Symbol},
  };
  static const Layout boundary{
      {"Display", Field::String},  {"Background", Field::Boolean},  {"Symbol", Field::Symbol},
      {"Tolerance", Field::Real}, {"CleanShapes", Field::Boolean}, {"CleanTolerance", Field::Real},
  };
  static const Layout dissolve{
      {"DissolveField", Field::String},      {"LabelField", Field::String}, {"Display", Field::String},
      {"DissolveFieldType", Field::Integer}, {"Background", Field::Boolean}, {"Symbol", Field::Symbol},
      {"TextSymbol", Field::TextSymbol},     {"LabelOnParts", Field::Boolean},
  };
  static const Layout dangles{
      {"Display", Field::String}, {"Background", Field::Boolean}, {"Symbol", Field::Symbol},
      {"Tolerance", Field::Real}, {"Size", Field::Real},
  };
  static const Layout intersection{
      {"Display", Field::String}, {"Background", Field::Boolean}, {"Symbol", Field::Symbol},
      {"Size", Field::Real},      {"Touching", Field::Boolean},
  };
  static const Layout flu{
      {"Mode", Field::Integer},   {"Background", Field::Boolean},      {"Symbol", Field::Symbol},
      {"TextSymbol", Field::TextSymbol}, {"Layer", Field::String},     {"Field", Field::String},
      {"Matrix", Field::String},  {"TextField", Field::String},        {"Display", Field::String},
      {"Distance", Field::Real},  {"MaxDistance", Field::Real},        {"OnlyLabelMultiparts", Field::Boolean},
  };
  // Fields 1 to 12 of both database-linked class renderers.
  static const Layout sqlConnection{
      {"Display", Field::String},       {"Alias", Field::String},         {"User", Field::String},
      {"Password", Field::Secret},      {"SQL", Field::SQLString},        {"Delimiter", Field::String},
      {"Table", Field::String},         {"TableSQLField", Field::String}, {"TableKeyField", Field::String},
      {"TableValueField", Field::String}, {"ThemeSQLField", Field::String}, {"ThemeKeyField", Field::String},
  };
  // first is taken by value, so joining copies sqlConnection and leaves it unchanged.
  auto joined = [](Layout first, const Layout& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  // Value map: connection fields 1 to 12, then 13 to 16, the count at 17, three fields per value,
  // and the three type and key fields after the items.
  static const Layout sqlValueMap = joined(sqlConnection, {
      {"Background", Field::Boolean}, {"OnlyDrawSQL", Field::Boolean}, {"UseDefaultSymbol", Field::Boolean},
      {"DefaultSymbol", Field::Symbol}, {"Count", Field::Count}, item("Symbols", Field::Symbol),
      item("Values", Field::String), item("Displays", Field::String),
      {"TableSQLFieldType", Field::Integer}, {"TableKeyFieldType", Field::Integer},
      {"IncludeSQLFieldInKey", Field::Boolean},
  });
  // Class breaks write the three type and key fields at 13 to 15 and again after the items. The
  // count sits at 29, four fields follow per class, and reading keeps the values found at 13 to
  // 15.
  static const Layout sqlClassBreaks = joined(sqlConnection, {
      {"TableSQLFieldType", Field::Integer}, {"TableKeyFieldType", Field::Integer},
      {"IncludeSQLFieldInKey", Field::Boolean}, {"Background", Field::Boolean}, {"OnlyDrawSQL", Field::Boolean},
      {"UseDefaultSymbol", Field::Boolean}, {"DefaultSymbol", Field::Symbol}, {"SizeType", Field::Integer},
      {"SymbolWidth", Field::Real}, {"SymbolHeight", Field::Real}, {"OffsetX", Field::Real},
      {"OffsetY", Field::Real}, {"LineToSymbol", Field::Boolean}, {"LineColour", Field::Colour},
      {"Mask", Field::Boolean}, {"MaskColour", Field::Colour}, {"Count", Field::Count},
      item("Symbols", Field::Symbol), item("MinValues", Field::String), item("MaxValues", Field::String),
      item("Displays", Field::String),
      {"TableSQLFieldType", Field::Integer, {}, Role::WrittenOnly},
      {"TableKeyFieldType", Field::Integer, {}, Role::WrittenOnly},
      {"IncludeSQLFieldInKey", Field::Boolean, {}, Role::WrittenOnly},
  });
  switch (kind) {
    case rendererAccess2000: return access2000;
    case rendererBuffer: return buffer;
    case rendererSQLValueMap: return sqlValueMap;
    case rendererBoundary: return boundary;
    case rendererDissolve: return dissolve;
    case rendererDangles: return dangles;
    case rendererIntersection: return intersection;
    case rendererSQLClassBreaks: return sqlClassBreaks;
    case rendererFLU: return flu;
    default: return none;
  }
}

// Example: Symbols and 3 give the property name Symbols(3).
QString itemName(const QString& property, int i) { return property + u'(' + QString::number(i) + u')'; }

void write(TRendererTextWriter& out, Field type, const QVariant& value) {
  switch (type) {
    case Field::String:
    case Field::InputFile: out.String(value.toString()); break;
    case Field::SQLString: out.SQLString(value.toString()); break;
    case Field::Secret: out.String(QString()); break;
    case Field::Boolean: out.Boolean(value.toBool()); break;
    case Field::Integer:
    case Field::Colour:
    // Colours and counts are plain integers in the text.
    case Field::Count: out.Integer(value.toInt()); break;
    case Field::Real: out.Real(value.toDouble()); break;
    case Field::Symbol:
      // An invalid variant is written as an absent symbol.
      out.Symbol(value.isValid() ? std::optional(value.value<cv::mc::Symbol>()) : std::nullopt);
      break;
    case Field::TextSymbol: out.TextSymbol(value.value<cv::mc::TextSymbol>()); break;
  }
}

QVariant read(TRendererFields& in, int n, const FieldSpec& spec) {
  // The spec's default applies only when the field is missing and a default is given. Otherwise a
  // missing field reads as the type's empty value from TRendererFields.
  if (!in.Has(n) && spec.whenAbsent.isValid()) return spec.whenAbsent;
  switch (spec.type) {
    case Field::String:
    case Field::Secret: return in.String(n);
    case Field::SQLString: return in.SQLString(n);
    case Field::InputFile: return in.InputFile(n);
    case Field::Boolean: return in.Boolean(n);
    case Field::Integer: return in.Integer(n);
    case Field::Colour: return in.Colour(n);
    case Field::Count: return in.ItemCount(n);
    case Field::Real: return in.Real(n);
    case Field::Symbol: {
      const auto symbol = in.Symbol(n);
      // An absent symbol comes back as an invalid variant, matching write.
      return symbol ? QVariant::fromValue(*symbol) : QVariant();
    }
    case Field::TextSymbol: return QVariant::fromValue(in.TextSymbol(n));
  }
  return {};
}

// Every Item spec of a layout belongs to its one Count; each layout shown has at most one Count.
std::vector<const FieldSpec*> itemsOf(const Layout& layout) {
  std::vector<const FieldSpec*> items;
  for (const FieldSpec& spec : layout)
    if (spec.role == Role::Item) items.push_back(&spec);
  return items;
}

}  // namespace

QString LibraryRendererToText(int kind, const cv::mc::ExternalRenderer& renderer) {
  const Layout& layout = layoutOf(kind);
  if (layout.empty()) return {};
  const std::vector<const FieldSpec*> items = itemsOf(layout);
  TRendererTextWriter out;
  for (const FieldSpec& spec : layout) {
    if (spec.role == Role::Item) continue;
    const QVariant value = renderer.property(spec.property);
    write(out, spec.type, value);
    // Only a Count field is followed by items, and its own value is the number of items written.
    if (spec.type != Field::Count) continue;
    const int count = value.toInt();
    for (int i = 0; i < count; ++i)
      for (const FieldSpec* item : items) write(out, item->type, renderer.property(itemName(item->property, i)));
  }
  return out.Text();
}

std::shared_ptr<cv::mc::ExternalRenderer> TextToLibraryRenderer(int kind, const QString& text,
                                                                TRendererTextReader& reader) {
  const Layout& layout = layoutOf(kind);
  if (layout.empty()) return nullptr;
  // The empty renderer comes from the catalogue's CreateRenderer. A kind whose renderer is not an
  // ExternalRenderer gives null.
  auto renderer = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(CreateRenderer(kind));
  if (!renderer) return nullptr;
  const std::vector<const FieldSpec*> items = itemsOf(layout);
  TRendererFields in(text, reader);
  int n = 1;
  for (const FieldSpec& spec : layout) {
    if (spec.role == Role::Item) continue;
    // The field is passed over by number so that later positions stay aligned with the writer.
    if (spec.role == Role::WrittenOnly) {
      ++n;
      continue;
    }
    // n advances with every field read, item fields included, so it always names the next field of
    // the text.
    const QVariant value = read(in, n++, spec);
    renderer->setProperty(spec.property, value);
    if (spec.type != Field::Count) continue;
    // The count used is the one just read, so the items come from the fields directly after the
    // count.
    const int count = value.toInt();
    for (int i = 0; i < count; ++i)
      for (const FieldSpec* item : items) renderer->setProperty(itemName(item->property, i), read(in, n++, *item));
  }
  return renderer;
}
