#pragma once
// Where the tests and benchmarks find the source tree and their data. The paths are compiled into
// one small library only, so that no other test object depends on where the tree lies and a fresh
// clone in another folder reuses the compiled objects.

#include <QString>

namespace cvtest {

// The source tree's folder followed by relative (which begins with "/" when not empty).
QString sourceTree(const QString& relative = QString());

// The tests' data folder (tests/data) followed by relative.
QString testDataTree(const QString& relative = QString());

}  // namespace cvtest
