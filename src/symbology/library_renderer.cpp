/*
 * Stores a library renderer's settings as QVariants laid out by its schema: one value per schema
 * property, and one list of count_ items for each counted property. property and setProperty look
 * names up by trying schema properties first, then Map, then Count, then indexed names such as
 * Field(2); typed accessors reach values by index. Values set by name or index pass through
 * propertyValue, which rejects wrong kinds and converts the rest to the stored type.
 */
#include "symbology/library_renderer.h"

#include <QRegularExpression>

#include "component/map_view.h"

namespace cv::sym {
namespace {

// This is the value a property holds before it is set: an empty text, false, 0, 0.0, no symbol as
// an invalid variant, or a default text symbol.
QVariant emptyValue(PropertyType type) {
  switch (type) {
    case PropertyType::String: return QString();
    case PropertyType::Boolean: return false;
    case PropertyType::Integer:
    case PropertyType::Colour: return 0;
    case PropertyType::Double: return 0.0;
    case PropertyType::Symbol: return QVariant();  // no symbol
    case PropertyType::TextSymbol: return QVariant::fromValue(cv::mc::TextSymbol());
  }
  return {};
}

// Bool counts as a number here and strings do not, so a Boolean property takes 1 or true but not
// the text "true".
bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
  }
}

// "Fields(3)" -> "Fields", 3.
bool splitIndexedName(const QString& name, QString& base, int& index) {
  // Spaces are allowed around the name, the parentheses and the digits: " Fields ( 3 ) " gives
  // Fields and 3. Only digits match, so the index is never negative; a run of digits too long for
  // int fails toInt and the name is rejected.
  static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\w+)\s*\(\s*(\d+)\s*\)\s*$)"));
  const QRegularExpressionMatch match = pattern.match(name);
  if (!match.hasMatch()) return false;
  bool ok = false;
  base = match.captured(1);
  index = match.captured(2).toInt(&ok);
  return ok;
}

// Names compare without regard to case; the result is -1 when the name is absent.
int indexOfName(const std::vector<PropertyInfo>& list, const QString& name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

const QString kMap = QStringLiteral("Map");
const QString kCount = QStringLiteral("Count");

}  // namespace

// Returns the value to store, or nothing when the value is rejected. Integer and Colour accept
// numbers and texts that parse, so "12" is stored as 12 and "abc" is rejected. Boolean takes only
// number types. Symbol takes an invalid variant (no symbol) or a Symbol, and TextSymbol takes only
// a TextSymbol.
std::optional<QVariant> propertyValue(PropertyType type, const QVariant& value) {
  bool ok = true;
  switch (type) {
    case PropertyType::String:
      if (!value.canConvert<QString>()) return std::nullopt;
      return value.toString();
    case PropertyType::Boolean:
      if (!isNumber(value)) return std::nullopt;
      return value.toBool();
    case PropertyType::Integer:
    case PropertyType::Colour: {
      const int v = value.toInt(&ok);
      if (!ok || !(isNumber(value) || value.typeId() == QMetaType::QString)) return std::nullopt;
      return v;
    }
    case PropertyType::Double: {
      const double v = value.toDouble(&ok);
      if (!ok || !(isNumber(value) || value.typeId() == QMetaType::QString)) return std::nullopt;
      return v;
    }
    case PropertyType::Symbol:
      if (!value.isValid() || value.metaType() == QMetaType::fromType<cv::mc::Symbol>()) return value;
      return std::nullopt;
    case PropertyType::TextSymbol:
      if (value.metaType() == QMetaType::fromType<cv::mc::TextSymbol>()) return value;
      return std::nullopt;
  }
  return std::nullopt;
}

// Each property starts at its schema's initial value or its type's empty value. There is one empty
// item list per counted property, matching count_ of 0.
LibraryRenderer::LibraryRenderer(const RendererSchema& schema) : schema_(&schema) {
  values_.reserve(schema.properties.size());
  for (const PropertyInfo& info : schema.properties)
    values_.push_back(info.initial.isValid() ? info.initial : emptyValue(info.type));
  items_.resize(schema.counted.size());
}

// Example: properties A and B with one counted property Field at count 2 give A, B, Count,
// Field(0), Field(1), Map. Count is listed only when the class has counted properties.
QStringList LibraryRenderer::propertyNames() const {
  QStringList names;
  for (const PropertyInfo& info : schema_->properties) names << info.name;
  if (!schema_->counted.empty()) names << kCount;
  for (const PropertyInfo& info : schema_->counted)
    for (int i = 0; i < count_; ++i) names << QStringLiteral("%1(%2)").arg(info.name).arg(i);
  names << kMap;
  return names;
}

// Counted properties are typed by their base name (Field, not Field(0)), and Map has no type.
std::optional<PropertyType> LibraryRenderer::propertyType(const QString& name) const {
  if (const int p = propertyIndex(name); p >= 0) return schema_->properties[size_t(p)].type;
  if (const int l = countedIndex(name); l >= 0) return schema_->counted[size_t(l)].type;
  if (!schema_->counted.empty() && name.compare(kCount, Qt::CaseInsensitive) == 0) return PropertyType::Integer;
  return std::nullopt;
}

// The order matters, because a schema property is found before Map and Count. An indexed name past
// count_, or of an unknown list, gives an invalid value.
QVariant LibraryRenderer::property(const QString& name) const {
  if (const int p = propertyIndex(name); p >= 0) return values_[size_t(p)];
  if (name.compare(kMap, Qt::CaseInsensitive) == 0) return QVariant::fromValue(static_cast<QObject*>(map()));
  if (!schema_->counted.empty() && name.compare(kCount, Qt::CaseInsensitive) == 0) return count_;
  QString base;
  int i = 0;
  if (splitIndexedName(name, base, i)) {
    const int l = countedIndex(base);
    if (l >= 0 && i < count_) return items_[size_t(l)][size_t(i)];
  }
  return {};
}

// Returns whether the value was taken; a rejected value leaves the old one in place.
bool LibraryRenderer::setProperty(const QString& name, const QVariant& value) {
  if (const int p = propertyIndex(name); p >= 0) {
    const auto stored = propertyValue(schema_->properties[size_t(p)].type, value);
    if (stored) values_[size_t(p)] = *stored;
    return stored.has_value();
  }
  // Map takes an invalid value or a null object, either of which clears the map, or a MapView; any
  // other object is rejected.
  if (name.compare(kMap, Qt::CaseInsensitive) == 0) {
    if (value.isValid() && !value.canConvert<QObject*>()) return false;
    auto* view = qobject_cast<cv::mc::MapView*>(value.value<QObject*>());
    if (value.value<QObject*>() && !view) return false;
    setMap(view);
    return true;
  }
  if (!schema_->counted.empty() && name.compare(kCount, Qt::CaseInsensitive) == 0) {
    // Count goes through the Integer rules, so "3" works, and setCount clamps a negative count to
    // 0.
    const auto n = propertyValue(PropertyType::Integer, value);
    if (n) setCount(n->toInt());
    return n.has_value();
  }
  QString base;
  int i = 0;
  if (!splitIndexedName(name, base, i)) return false;
  const int l = countedIndex(base);
  // Items must already exist: setting Field(5) with a count of 3 fails rather than growing the
  // lists.
  if (l < 0 || i >= count_) return false;
  const auto stored = propertyValue(schema_->counted[size_t(l)].type, value);
  if (stored) items_[size_t(l)][size_t(i)] = *stored;
  return stored.has_value();
}

bool LibraryRenderer::draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const {
  // With no derived drawing of its own, the renderer draws the features only when Background is
  // on, and succeeds otherwise.
  return !background() || cv::mc::drawLayerWithSymbol(context, layer);
}

// Equal only to a library renderer built on the same schema object, with equal tag, values, count
// and items.
bool LibraryRenderer::equals(const cv::mc::Renderer& other) const {
  const auto* same = dynamic_cast<const LibraryRenderer*>(&other);
  return same && schema_ == same->schema_ && tag() == same->tag() && values_ == same->values_ &&
         count_ == same->count_ && items_ == same->items_;
}

void LibraryRenderer::setCount(int count) {
  count = std::max(0, count);
  // Each list grows with its type's empty value or is cut at the end. Going from count 3 to 1
  // drops items 1 and 2, and going back to 3 refills them empty.
  for (size_t l = 0; l < items_.size(); ++l) items_[l].resize(size_t(count), emptyValue(schema_->counted[l].type));
  count_ = count;
}

int LibraryRenderer::propertyIndex(const QString& name) const { return indexOfName(schema_->properties, name); }

int LibraryRenderer::countedIndex(const QString& name) const { return indexOfName(schema_->counted, name); }

// A negative index, as propertyIndex returns for a name the schema lacks, gives the accessor's
// empty value; background() of a class without Background is therefore false.
QString LibraryRenderer::stringAt(int index) const { return index >= 0 ? values_[size_t(index)].toString() : QString(); }

bool LibraryRenderer::flagAt(int index) const { return index >= 0 && values_[size_t(index)].toBool(); }

int LibraryRenderer::integerAt(int index) const { return index >= 0 ? values_[size_t(index)].toInt() : 0; }

double LibraryRenderer::numberAt(int index) const { return index >= 0 ? values_[size_t(index)].toDouble() : 0.0; }

// An invalid stored value means no symbol.
std::optional<cv::mc::Symbol> LibraryRenderer::symbolAt(int index) const {
  if (index < 0 || !values_[size_t(index)].isValid()) return std::nullopt;
  return values_[size_t(index)].value<cv::mc::Symbol>();
}

cv::mc::TextSymbol LibraryRenderer::textSymbolAt(int index) const {
  return index >= 0 ? values_[size_t(index)].value<cv::mc::TextSymbol>() : cv::mc::TextSymbol();
}

// Out-of-range indices and rejected values change nothing.
void LibraryRenderer::setAt(int index, const QVariant& value) {
  if (index < 0 || index >= int(values_.size())) return;
  if (const auto stored = propertyValue(schema_->properties[size_t(index)].type, value)) values_[size_t(index)] = *stored;
}

// No symbol is stored as an invalid variant, which the Symbol type accepts.
void LibraryRenderer::setSymbolAt(int index, const std::optional<cv::mc::Symbol>& symbol) {
  setAt(index, symbol ? QVariant::fromValue(*symbol) : QVariant());
}

// Both the list and the item index are checked against the lists and count_; outside them the
// result is an invalid value.
QVariant LibraryRenderer::item(int list, int i) const {
  if (list < 0 || list >= int(items_.size()) || i < 0 || i >= count_) return {};
  return items_[size_t(list)][size_t(i)];
}

// The same bounds as item apply; outside them, or for a rejected value, nothing changes.
void LibraryRenderer::setItem(int list, int i, const QVariant& value) {
  if (list < 0 || list >= int(items_.size()) || i < 0 || i >= count_) return;
  if (const auto stored = propertyValue(schema_->counted[size_t(list)].type, value)) items_[size_t(list)][size_t(i)] = *stored;
}

std::optional<cv::mc::Symbol> LibraryRenderer::symbolItem(int list, int i) const {
  const QVariant value = item(list, i);
  if (!value.isValid()) return std::nullopt;
  return value.value<cv::mc::Symbol>();
}

void LibraryRenderer::setSymbolItem(int list, int i, const std::optional<cv::mc::Symbol>& symbol) {
  setItem(list, i, symbol ? QVariant::fromValue(*symbol) : QVariant());
}

}  // namespace cv::sym
