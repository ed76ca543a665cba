/*
 * Gives every layer an id from a process-wide atomic counter.
 */
#include "component/layer.h"

#include <atomic>

namespace cv::mc {

namespace {

std::atomic<quint64> lastLayerId{0};

}  // namespace

Layer::Layer() : id_(++lastLayerId) {}

Layer::~Layer() = default;

}  // namespace cv::mc
