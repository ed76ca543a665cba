/*
 * Keeps a theme's selection: a set of feature ids tied to the layer they came from, plus the
 * symbol the selection is drawn with. Bind and Clear both empty the set, so ids never outlast
 * their layer. Combine merges a list of ids by selection mode. The symbol is made on first need,
 * and yellow stands in for its colour until then.
 */
#include "document/theme_parts.h"

#include "component/colour.h"
#include "component/map_layer.h"

void TMapSelection::Bind(std::shared_ptr<cv::mc::MapLayer> source) {
  ids_.clear();
  source_ = std::move(source);
}

void TMapSelection::Clear() {
  ids_.clear();
  source_.reset();
}

void TMapSelection::Combine(const std::vector<qint64>& ids, int mode) {
  switch (mode) {
    case selectionAdd:
      ids_.insert(ids.begin(), ids.end());
      break;
    case selectionToggle:
      // An id listed twice is toggled twice and ends as it was.
      for (qint64 id : ids)
        if (!ids_.erase(id)) ids_.insert(id);
      break;
    case selectionRemove:
      for (qint64 id : ids) ids_.erase(id);
      break;
    case selectionKeepCommon: {
      std::set<qint64> common;
      for (qint64 id : ids)
        if (ids_.count(id)) common.insert(id);
      ids_ = std::move(common);
      break;
    }
    // An unknown mode leaves the selection unchanged.
    default:
      break;
  }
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
  // The whole symbol is copied first and then only its colour is set to yellow; the other order
  // would lose the yellow.
  SetSymbol(themeSymbol);
  SetSymbolColour(cv::mc::colours::yellow);
}
