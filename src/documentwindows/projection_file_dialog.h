#pragma once

#include <QString>

// "Cartoveris Projection Files...": an existing projection file, looked for first in the install
// folder's "Coordinate Systems" folder when there is one. False when cancelled.
bool ChooseProjectionFile(QString& path);
