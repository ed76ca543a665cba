#pragma once
// The tests' data folders, and a rectangle around every feature in them.

#include <QString>

#include "component/geometry_types.h"
#include "source_tree.h"

namespace cv::mc::testing {

inline const QString data = cvtest::testDataTree();
inline const QString vectors = cvtest::testDataTree(QStringLiteral("/vector"));
inline const Rect everywhere = Rect::fromPoints(-1e12, -1e12, 1e12, 1e12);

}  // namespace cv::mc::testing
