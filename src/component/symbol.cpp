#include "symbol.h"

namespace cv::mc {

void Symbol::setSymbolType(int type) {
  if (type >= symbolMarker && type <= symbolFill) type_ = type;
}

bool Symbol::operator==(const Symbol& o) const {
  return type_ == o.type_ && size_ == o.size_ && style_ == o.style_ && colour_ == o.colour_ &&
         outlineColour_ == o.outlineColour_ && outline_ == o.outline_ && font_ == o.font_ &&
         characterIndex_ == o.characterIndex_ && rotation_ == o.rotation_ && custom_ == o.custom_;
}

}  // namespace cv::mc
