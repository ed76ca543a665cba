#pragma once
// Draws features by the value of a field: each listed value has its own symbol; other values are
// drawn with the default symbol when that is switched on and not drawn otherwise. Values compare
// as texts, exactly (a number field's value 3 matches the text "3").

#include <QString>
#include <vector>

#include <tuple>

#include "renderer.h"

namespace cv::mc {

class ValueMapRenderer : public Renderer {
public:
  ValueMapRenderer() = default;

  RendererKind kind() const override { return RendererKind::ValueMap; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<ValueMapRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;
  bool equals(const Renderer& other) const override { return sameFamilyAndEqual(*this, other); }
  // Settings and symbols; equals() adds the family and the tag.
  bool operator==(const ValueMapRenderer& other) const;

  QString field() const { return field_; }
  void setField(const QString& field) { field_ = field; }
  int symbolType() const { return symbolType_; }
  // Changes the type of every value symbol and of the default symbol.
  void setSymbolType(int type);

  int valueCount() const { return int(values_.size()); }
  // Values added at the end are empty with a new symbol; negative counts give 0.
  void setValueCount(int count);
  QString value(int index) const;
  void setValue(int index, const QString& value);
  Symbol symbol(int index) const;
  void setSymbol(int index, const Symbol& symbol);

  bool useDefault() const { return useDefault_; }
  void setUseDefault(bool on) { useDefault_ = on; }
  Symbol defaultSymbol() const { return default_; }
  void setDefaultSymbol(const Symbol& symbol) { default_ = symbol; }

  // The index of the value a field value falls in, -1 for other values.
  int indexOf(const QVariant& fieldValue) const;

private:
  Symbol newSymbol() const;

  QString field_;
  int symbolType_ = symbolFill;
  std::vector<QString> values_;
  std::vector<Symbol> symbols_;
  bool useDefault_ = false;
  Symbol default_ = Symbol(symbolFill);

  auto settings() const { return std::tie(field_, symbolType_, values_, symbols_, useDefault_, default_); }
};

inline bool ValueMapRenderer::operator==(const ValueMapRenderer& other) const { return settings() == other.settings(); }

// The text a field value compares as: integral numbers without decimals, others as written.
QString valueText(const QVariant& value);

}  // namespace cv::mc
