#pragma once
// Draws a layer with several renderers, one after the other (the first at the bottom).

#include <vector>

#include "renderer.h"

namespace cv::mc {

class GroupRenderer : public Renderer {
public:
  GroupRenderer() = default;
  GroupRenderer(const GroupRenderer& other);
  GroupRenderer& operator=(const GroupRenderer& other);

  RendererKind kind() const override { return RendererKind::Group; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<GroupRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;
  bool equals(const Renderer& other) const override { return sameFamilyAndEqual(*this, other); }
  // Member renderers compare by what they hold.
  bool operator==(const GroupRenderer& other) const;

  int count() const { return int(renderers_.size()); }
  std::shared_ptr<Renderer> renderer(int index) const;
  void add(std::shared_ptr<Renderer> renderer);
  void insert(int index, std::shared_ptr<Renderer> renderer);
  void remove(int index);
  void clear() { renderers_.clear(); }
  // Also draw the features with the layer's symbol first.
  bool drawBackground() const { return drawBackground_; }
  void setDrawBackground(bool on) { drawBackground_ = on; }

private:
  std::vector<std::shared_ptr<Renderer>> renderers_;
  bool drawBackground_ = false;
};

}  // namespace cv::mc
