#pragma once
// The map made on Windows (tests/data/maps/WINDOWS.MAP) with the data it names, copied into a
// test's folder in the layout of tests/data (maps/, vector/, raster/), so that it can be opened
// and saved where it lies.

#include "source_tree.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// The copied map's path.
inline QString copyWindowsMap(const QString& folder) {
  const QString data = cvtest::testDataTree();
  for (const char* sub : {"maps", "vector", "raster"}) QDir(folder).mkpath(QLatin1String(sub));
  auto copyAll = [&](const QString& sub, const QStringList& patterns) {
    const QDir from(data + u'/' + sub);
    for (const QString& name : from.entryList(patterns, QDir::Files))
      EXPECT_TRUE(QFile::copy(from.filePath(name), folder + u'/' + sub + u'/' + name)) << name.toStdString();
  };
  copyAll(QStringLiteral("maps"), {QStringLiteral("*")});
  copyAll(QStringLiteral("vector"), {QStringLiteral("world.*"), QStringLiteral("railroads.*"), QStringLiteral("cycle_hire.*")});
  copyAll(QStringLiteral("raster"), {QStringLiteral("l7_rgb.*")});
  return folder + QStringLiteral("/maps/WINDOWS.MAP");
}
