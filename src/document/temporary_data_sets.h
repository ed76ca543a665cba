#pragma once

#include <QString>

// Whether a data set lies inside the program's temporary or work folder. A map may mark any theme
// as temporary (the tenth field of add_layer), and a temporary theme's data set is deleted when
// the theme goes; only data sets in these folders are, so that a map received from anyone cannot
// delete the user's files. A folder that is the file-system root or the home folder itself does
// not count.
bool IsTemporaryDataSet(const QString& path);
