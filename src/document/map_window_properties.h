#pragma once

#include <QString>

// The window part of set_map_properties: fields 1 to 8.
struct TMapWindowProperties {
  QString title;
  bool allowInternet = false;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int state = 0;  // 0 normal, 1 minimised, 2 maximised
  int tocWidth = 0;
};
