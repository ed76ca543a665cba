#pragma once
// Draws every feature of a layer with one symbol.

#include <tuple>

#include "renderer.h"

namespace cv::mc {

class SingleSymbolRenderer : public Renderer {
public:
  SingleSymbolRenderer() = default;
  explicit SingleSymbolRenderer(const Symbol& symbol) : symbol_(symbol) {}

  RendererKind kind() const override { return RendererKind::SingleSymbol; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<SingleSymbolRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;
  bool equals(const Renderer& other) const override { return sameFamilyAndEqual(*this, other); }
  // Settings and symbols; equals() adds the family and the tag.
  bool operator==(const SingleSymbolRenderer& other) const;

  const Symbol& symbol() const { return symbol_; }
  Symbol& symbol() { return symbol_; }
  void setSymbol(const Symbol& symbol) { symbol_ = symbol; }

private:
  Symbol symbol_;

  auto settings() const { return std::tie(symbol_); }
};

inline bool SingleSymbolRenderer::operator==(const SingleSymbolRenderer& other) const { return settings() == other.settings(); }

}  // namespace cv::mc
