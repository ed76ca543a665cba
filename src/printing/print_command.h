#pragma once
// The script command print, which makes print files of a point, a rectangle, a theme's selection
// or extent, or the view.

// Gives the word print its handler in the script language; once is enough, more do no harm.
void InstallPrintCommand();
