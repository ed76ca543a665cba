/*
 * Copies symbols property by property according to their type, and gives each target its own
 * custom-symbol object, made by the registry from the source's system name.
 */
#include "styling/symbol_copy.h"

#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "component/text_symbol.h"

namespace {

// A custom symbol object of the same name and index as custom; custom itself when the registry
// cannot make another.
std::shared_ptr<cv::mc::CustomSymbol> ownCopy(const std::shared_ptr<cv::mc::CustomSymbol>& custom) {
  if (!custom) return nullptr;
  std::shared_ptr<cv::mc::CustomSymbol> copy = cv::mc::CustomSymbolRegistry::instance().create(custom->systemName());
  // When the registry gives no object, the source's object is shared, so an index change made
  // through the target also reaches the source.
  if (!copy) return custom;
  copy->setIndex(custom->index());
  return copy;
}

}  // namespace

void CopySymbol(const cv::mc::Symbol& source, cv::mc::Symbol& target) {
  target.setSymbolType(source.symbolType());
  target.setSize(source.size());
  target.setStyle(source.style());
  target.setColour(source.colour());
  target.setCustomSymbol(ownCopy(source.customSymbol()));
  if (source.symbolType() == cv::mc::symbolMarker) {
    target.setFont(source.font());
    target.setCharacterIndex(source.characterIndex());
    target.setRotation(source.rotation());
  }
  // Lines take no outline and keep the target's own.
  if (source.symbolType() == cv::mc::symbolMarker || source.symbolType() == cv::mc::symbolFill) {
    target.setOutline(source.outline());
    target.setOutlineColour(source.outlineColour());
  }
}

void CopyTextSymbol(const cv::mc::TextSymbol& source, cv::mc::TextSymbol& target) { target = source; }
