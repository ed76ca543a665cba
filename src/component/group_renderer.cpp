/*
 * Holds an ordered list of member renderers and draws them over one layer, the first at the
 * bottom. Copies clone every member so that two groups never share one, and equality compares the
 * members by content through sameRenderer.
 */
#include "group_renderer.h"

#include <algorithm>

#include "draw_context.h"
#include "renderer_fields.h"

namespace cv::mc {

GroupRenderer::GroupRenderer(const GroupRenderer& other) : Renderer(other), drawBackground_(other.drawBackground_) {
  for (const auto& r : other.renderers_) renderers_.push_back(r ? r->clone() : nullptr);
}

GroupRenderer& GroupRenderer::operator=(const GroupRenderer& other) {
  if (this != &other) {
    // The copy is built first, so the members of other are cloned before anything here is
    // replaced.
    GroupRenderer copy(other);
    Renderer::operator=(other);
    renderers_ = std::move(copy.renderers_);
    drawBackground_ = other.drawBackground_;
  }
  return *this;
}

bool GroupRenderer::operator==(const GroupRenderer& other) const {
  if (drawBackground_ != other.drawBackground_ || count() != other.count()) return false;
  for (int i = 0; i < count(); ++i)
    if (!sameRenderer(renderers_[size_t(i)].get(), other.renderers_[size_t(i)].get())) return false;
  return true;
}

std::shared_ptr<Renderer> GroupRenderer::renderer(int index) const {
  return index >= 0 && index < count() ? renderers_[size_t(index)] : nullptr;
}

void GroupRenderer::add(std::shared_ptr<Renderer> renderer) {
  if (renderer) renderers_.push_back(std::move(renderer));
}

void GroupRenderer::insert(int index, std::shared_ptr<Renderer> renderer) {
  if (!renderer) return;
  index = std::clamp(index, 0, count());
  renderers_.insert(renderers_.begin() + index, std::move(renderer));
}

void GroupRenderer::remove(int index) {
  if (index >= 0 && index < count()) renderers_.erase(renderers_.begin() + index);
}

// Returns false at the first member that fails or when the context is cancelled. Null entries are
// skipped.
bool GroupRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  // Members whose field the table lacks draw nothing of their own: the theme is drawn plainly once,
  // under the other members, instead.
  auto lacksOwnField = [&layer](const std::shared_ptr<Renderer>& r) { return r && lacksField(layer, drawingField(*r)); };
  // Example: with two members, one of them on a field the table lacks, the layer is drawn once
  // with its symbol, and then only the other member draws on top.
  const bool plain = drawBackground_ || std::any_of(renderers_.begin(), renderers_.end(), lacksOwnField);
  if (plain && !drawLayerWithSymbol(context, layer)) return false;
  for (const auto& r : renderers_) {
    if (context.cancelled()) return false;
    if (r && !lacksOwnField(r) && !r->draw(context, layer)) return false;
  }
  return true;
}

}  // namespace cv::mc
