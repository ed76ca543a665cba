#pragma once
// Draws every feature of a layer with one symbol.

#include "renderer.h"

namespace cv::mc {

class SingleSymbolRenderer : public Renderer {
public:
  SingleSymbolRenderer() = default;
  explicit SingleSymbolRenderer(const Symbol& symbol) : symbol_(symbol) {}

  RendererKind kind() const override { return RendererKind::SingleSymbol; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<SingleSymbolRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;

  const Symbol& symbol() const { return symbol_; }
  Symbol& symbol() { return symbol_; }
  void setSymbol(const Symbol& symbol) { symbol_ = symbol; }

private:
  Symbol symbol_;
};

}  // namespace cv::mc
