#pragma once

#include <QString>

// The open dialog for maps and scripts ("Select Cartoveris Map...", starting in the map folder).
// False when it was cancelled; path then stays as it was.
bool ChooseMapFileToOpen(QString& path);
