#include "document/map_selection.h"

#include <algorithm>

#include "component/colour.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"

void TMapSelection::Bind(std::shared_ptr<cv::mc::MapLayer> source) {
  ids_.clear();
  source_ = std::move(source);
}

void TMapSelection::Clear() {
  ids_.clear();
  source_.reset();
}

std::vector<qint64> TMapSelection::IdenticalTo(const cv::mc::Shape& shape) const {
  std::vector<qint64> selected;
  if (!source_ || ids_.empty() || shape.isNull()) return selected;
  const std::unique_ptr<cv::mc::RecordSet> found = source_->searchShape(shape, cv::mc::relationIdentical);
  if (!found) return selected;
  for (qint64 id : found->ids())
    if (ids_.count(id)) selected.push_back(id);
  return selected;
}

bool TMapSelection::Contains(const cv::mc::Shape& shape) const { return !IdenticalTo(shape).empty(); }

// A feature without a shape matches only itself.
std::vector<qint64> TMapSelection::SelectedMatching(qint64 id) const {
  std::vector<qint64> matches = IdenticalTo(source_->shapeOf(id));
  if (ids_.count(id) && std::find(matches.begin(), matches.end(), id) == matches.end()) matches.push_back(id);
  return matches;
}

void TMapSelection::Combine(const std::vector<qint64>& ids, int mode) {
  if (!source_) return;
  switch (mode) {
    case selectionAdd: Add(ids); break;
    case selectionToggle: Toggle(ids); break;
    case selectionRemove: Remove(ids); break;
    case selectionKeepCommon: KeepCommon(ids); break;
    default: break;
  }
}

// Into an empty selection every feature goes without a look at the others (select all stays a
// plain copy of ids); into a selection that holds features, a feature whose shape is already
// there is skipped.
void TMapSelection::Add(const std::vector<qint64>& ids) {
  if (ids_.empty()) {
    ids_.insert(ids.begin(), ids.end());
    return;
  }
  for (qint64 id : ids)
    if (!ids_.count(id) && IdenticalTo(source_->shapeOf(id)).empty()) ids_.insert(id);
}

void TMapSelection::Toggle(const std::vector<qint64>& ids) {
  if (ids_.empty()) {
    Add(ids);
    return;
  }
  for (qint64 id : ids) {
    const std::vector<qint64> matches = SelectedMatching(id);
    if (matches.empty())
      ids_.insert(id);
    else
      for (qint64 match : matches) ids_.erase(match);
  }
}

void TMapSelection::Remove(const std::vector<qint64>& ids) {
  for (qint64 id : ids) {
    if (ids_.empty()) return;
    for (qint64 match : SelectedMatching(id)) ids_.erase(match);
  }
}

void TMapSelection::KeepCommon(const std::vector<qint64>& ids) {
  std::set<qint64> common;
  for (qint64 id : ids)
    for (qint64 match : SelectedMatching(id)) common.insert(match);
  ids_ = std::move(common);
}

std::optional<cv::mc::Rect> TMapSelection::Extent() const {
  std::optional<cv::mc::Rect> box;
  if (!source_) return box;
  for (const qint64 id : ids_) {
    const cv::mc::Shape shape = source_->shapeOf(id);
    if (shape.isNull()) continue;
    const cv::mc::Rect e = shape.extent();
    box = box ? box->united(e) : e;
  }
  return box;
}

void TMapSelection::SetSymbol(const cv::mc::Symbol& symbol) { symbol_ = std::make_unique<cv::mc::Symbol>(symbol); }

int TMapSelection::SymbolColour() const {
  return symbol_ ? cv::mc::colourValue(symbol_->colour()) : cv::mc::colours::yellow;
}

void TMapSelection::SetSymbolColour(int colour) {
  if (!symbol_) symbol_ = std::make_unique<cv::mc::Symbol>();
  symbol_->setColour(cv::mc::colourFromValue(colour));
}

void TMapSelection::InitialiseFromSymbol(const cv::mc::Symbol& themeSymbol) {
  SetSymbol(themeSymbol);
  SetSymbolColour(cv::mc::colours::yellow);
}
