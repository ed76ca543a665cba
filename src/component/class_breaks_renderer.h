#pragma once
// Draws features by a numeric field: n break values divide the numbers into n + 1 classes, each
// with its own symbol. Class 0 holds values up to and including break 0, class i values above
// break i - 1 up to and including break i, class n everything above the last break. Features
// whose value is empty or not a number are not drawn.

#include <QString>
#include <vector>

#include <tuple>

#include "renderer.h"

namespace cv::mc {

class ClassBreaksRenderer : public Renderer {
public:
  ClassBreaksRenderer() = default;

  RendererKind kind() const override { return RendererKind::ClassBreaks; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<ClassBreaksRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;
  bool equals(const Renderer& other) const override { return sameFamilyAndEqual(*this, other); }
  // Settings and symbols; equals() adds the family and the tag.
  bool operator==(const ClassBreaksRenderer& other) const;

  QString field() const { return field_; }
  void setField(const QString& field) { field_ = field; }
  // Symbol type of every class symbol; setting it changes them all.
  int symbolType() const { return symbolType_; }
  void setSymbolType(int type);

  int breakCount() const { return int(breaks_.size()); }
  // Breaks added at the end are 0 with a new symbol; lowering the count keeps the first ones.
  void setBreakCount(int count);
  double breakValue(int index) const;
  void setBreakValue(int index, double value);
  // Class symbols, 0 .. breakCount() (one more than breaks once there is a break).
  int symbolCount() const { return int(symbols_.size()); }
  Symbol symbol(int index) const;
  void setSymbol(int index, const Symbol& symbol);

  // The class of a value (0 .. breakCount()).
  int classOf(double value) const;
  // Colours of the classes from one colour to another, evenly in between.
  void rampColours(const QColor& from, const QColor& to);
  // Sizes of the classes from one size to another, rounded to whole sizes.
  void rampSizes(int from, int to);

private:
  Symbol newSymbol() const;

  QString field_;
  int symbolType_ = symbolFill;
  std::vector<double> breaks_;
  std::vector<Symbol> symbols_;

  auto settings() const { return std::tie(field_, symbolType_, breaks_, symbols_); }
};

inline bool ClassBreaksRenderer::operator==(const ClassBreaksRenderer& other) const { return settings() == other.settings(); }

}  // namespace cv::mc
