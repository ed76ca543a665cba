#pragma once
// The renderers of the symbol and renderer library: objects created by class name
// ("MSSymbol.R_Buffer", ...) whose settings are named properties. Every property is reachable by
// its name (property/setProperty, as the legend, symbol scaling and DXF export read them) and by
// the typed accessors of its class. Counted properties are addressed as "Name(i)", i from 0 to
// Count - 1; setting "Count" resizes them. "Map" is the map view the renderer draws into.
//
// Drawing: a library renderer draws the theme's features with the theme's own symbol when its
// Background is on, and what its kind adds (derived shapes, database classes) over them. Copies
// are deep (symbols are values). The renderers hold the map view they draw into; a kind that
// reaches nothing of it while drawing says so (drawsInAnyThread), and its copies draw in the map
// window's drawing worker.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

#include "component/external_renderer.h"
#include "component/symbol.h"
#include "component/text_symbol.h"

namespace cv::sym {

// The kinds of property values: texts, switches, integers, numbers, colours (an integer with red
// in the lowest byte), symbols (possibly none) and text symbols.
enum class PropertyType { String, Boolean, Integer, Double, Colour, Symbol, TextSymbol };

struct PropertyInfo {
  QString name;
  PropertyType type;
  QVariant initial = {};  // the value of a new renderer; an invalid value is the type's empty value
};

// The properties of one class, in the order of their index; counted properties separately.
struct RendererSchema {
  QString className;
  std::vector<PropertyInfo> properties;
  std::vector<PropertyInfo> counted;
};

class LibraryRenderer : public cv::mc::ExternalRenderer {
public:
  QString className() const override { return schema_->className; }
  // The class's properties, then "Count" and "Name(i)" for each counted property and item, and "Map".
  QStringList propertyNames() const override;
  QVariant property(const QString& name) const override;
  bool setProperty(const QString& name, const QVariant& value) override;
  bool draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const override;
  bool equals(const cv::mc::Renderer& other) const override;

  bool background() const { return flagAt(propertyIndex(QStringLiteral("Background"))); }
  void setBackground(bool on) { setAt(propertyIndex(QStringLiteral("Background")), on); }

  // Items of the counted properties (0 for classes without them). Negative counts give 0; new
  // items are empty texts, no symbol, or a text symbol of height 0.
  int count() const { return count_; }
  void setCount(int count);

protected:
  explicit LibraryRenderer(const RendererSchema& schema);

  // Typed access by property index (the order of the schema); out of range gives empty values.
  QString stringAt(int index) const;
  bool flagAt(int index) const;
  int integerAt(int index) const;
  double numberAt(int index) const;
  std::optional<cv::mc::Symbol> symbolAt(int index) const;
  cv::mc::TextSymbol textSymbolAt(int index) const;
  // False (nothing changed) out of range or for a value of the wrong kind.
  bool setAt(int index, const QVariant& value);
  void setSymbolAt(int index, const std::optional<cv::mc::Symbol>& symbol);

  QVariant item(int list, int i) const;
  bool setItem(int list, int i, const QVariant& value);
  std::optional<cv::mc::Symbol> symbolItem(int list, int i) const;
  void setSymbolItem(int list, int i, const std::optional<cv::mc::Symbol>& symbol);

  int propertyIndex(const QString& name) const;

private:
  int countedIndex(const QString& name) const;
  // The value of a property index; an invalid value out of range.
  QVariant valueAt(int index) const;

  const RendererSchema* schema_;
  std::vector<QVariant> values_;
  std::vector<std::vector<QVariant>> items_;
  int count_ = 0;
};

// A library renderer class: copies itself as its own class.
template <class Derived, class Base = LibraryRenderer>
class LibraryRendererOf : public Base {
public:
  std::shared_ptr<cv::mc::Renderer> clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }

protected:
  using Base::Base;
};

// Whether a value can be stored in a property of the type, and the value as stored.
std::optional<QVariant> propertyValue(PropertyType type, const QVariant& value);

}  // namespace cv::sym
