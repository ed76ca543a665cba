#pragma once
// Tables that no database engine serves, read whole for a relate: dBASE files through OGR and
// Paradox files through pxlib, each found in its folder by name without regard to case. Such
// tables are small; reading them once spares every later look-up a trip to the file.

#include <QString>
#include <QVariantList>
#include <vector>

#include "component/field_types.h"

struct TTableContents {
  QList<cv::mc::FieldInfo> fields;
  std::vector<QVariantList> rows;  // one value per field
};

// table is the file name with or without its extension. False with error set when the file is
// missing or cannot be read.
bool ReadDBaseTable(const QString& folder, const QString& table, TTableContents& out, QString& error);
bool ReadParadoxTable(const QString& folder, const QString& table, TTableContents& out, QString& error);
