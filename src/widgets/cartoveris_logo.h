#pragma once

#include <QPixmap>
#include <QSize>

// The program's emblem and name drawn at any size: the splash picture and the frame's default
// logo (an installation replaces the logo with "cartoveris.bmp" in its startup folder).
QPixmap CartoverisLogo(const QSize& size, bool withSubtitle);
