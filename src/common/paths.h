#pragma once

#include <QString>

// The one path resolver for every file the system opens. "\" and "/" are both separators.
namespace cv {

QString normalizeSeparators(const QString& path);
// Separators normalised; when the path does not exist as written, it is looked up without
// regard to case, folder by folder. Returns the existing path found, else the normalised input.
QString resolvePath(const QString& path);
// For a file about to be written: the existing file when there is one (any case), else the
// resolved folder followed by the file name as given.
QString resolveOutputPath(const QString& path);
// A regular file exists (after resolvePath); folders are not files.
bool fileExists(const QString& path);
bool directoryExists(const QString& path);
// "" stays ""; otherwise normalised and ending in exactly one "/".
QString withTrailingSeparator(const QString& dir);
QString extractFileName(const QString& path);      // after the last separator
QString extractFilePath(const QString& path);      // up to and including the last separator
QString extractFileExt(const QString& path);       // ".dbf" (with the dot) or ""
QString changeFileExt(const QString& path, const QString& ext);  // ext with its dot; "" removes
QString fileNameWithoutExt(const QString& path);
bool samePathIgnoringCase(const QString& a, const QString& b);

// The program's own data folder, ending in "/": <prefix>/share/cartoveris when the program runs
// from <prefix>/bin and that folder exists, otherwise the source tree; never the root folder.
QString programDataDir();
// The resources the build makes and the program ships (the scale bar of print files), ending in
// "/": "resources" beside the program when it runs from its build folder, else the data folder's
// "resources".
QString programResourceDir();
// The user's data folder for the system, ending in "/": $XDG_DATA_HOME/Cartoveris/ (default
// ~/.local/share/Cartoveris/).
QString userDataDir();
// The user's private folder for temporary files, ending in "/": cartoveris-<uid>/ in the system's
// temporary folder, made on first use (the user data folder's Temp/ when that cannot be had).
QString userTempDir();

}  // namespace cv
