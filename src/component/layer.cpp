#include "component/layer.h"

namespace cv::mc {

Layer::~Layer() = default;

}  // namespace cv::mc
