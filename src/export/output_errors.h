#pragma once
// What the writers of pictures and metafiles share: the screen resolution their sizes are
// measured against, and the optional error text a failed write fills in.

#include <QString>

inline constexpr double kScreenDpi = 96.0;

inline void setError(QString* error, const QString& text) {
  if (error) *error = text;
}
