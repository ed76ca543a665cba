#pragma once
// What many test suites share: readable failure output for texts, and the path of a file in the
// tests' data folder.

#include <QString>

#include <ostream>

#include "source_tree.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A file or folder below tests/data, given relative to it.
inline QString testData(const QString& relative) { return cvtest::testDataTree() + u'/' + relative; }
