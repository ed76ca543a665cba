/*
 * Builds paths inside the source tree by putting the compiled-in source folder before a relative
 * path.
 */
#include "source_tree.h"

namespace cvtest {

QString sourceTree(const QString& relative) { return QStringLiteral(CARTOVERIS_SOURCE_DIR) + relative; }

// With relative "/a.csv" the result is the source folder followed by "/tests/data/a.csv".
QString testDataTree(const QString& relative) { return sourceTree(QStringLiteral("/tests/data") + relative); }

}  // namespace cvtest
