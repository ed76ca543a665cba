#include "symbol.h"

#include "custom_symbol.h"

namespace cv::mc {

void Symbol::setSymbolType(int type) {
  if (type >= symbolMarker && type <= symbolFill) type_ = type;
}

namespace {

// Custom symbols of the same name and index draw alike, whichever object carries them.
bool sameCustomSymbol(const CustomSymbol* a, const CustomSymbol* b) {
  if (a == b) return true;
  return a && b && a->systemName() == b->systemName() && a->index() == b->index();
}

}  // namespace

bool Symbol::operator==(const Symbol& o) const {
  return type_ == o.type_ && size_ == o.size_ && style_ == o.style_ && colour_ == o.colour_ &&
         outlineColour_ == o.outlineColour_ && outline_ == o.outline_ && font_ == o.font_ &&
         characterIndex_ == o.characterIndex_ && rotation_ == o.rotation_ &&
         sameCustomSymbol(custom_.get(), o.custom_.get());
}

}  // namespace cv::mc
