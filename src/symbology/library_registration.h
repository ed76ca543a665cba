#pragma once
// Makes the library's renderer classes creatable by class name through the mapping component's
// registry of outside renderers.

namespace cv::sym {

// Registers "MSSymbol.R_Buffer", "MSSymbol.R_Boundary", "MSSymbol.R_Dissolve",
// "MSSymbol.R_Dangles", "MSSymbol.R_Intersection", "MSSymbol.R_Access2000",
// "MSSymbol.R_SQLValueMap", "MSSymbol.R_SQLClassBreaks" and "MSSymbol.R_FLU". Calling it again
// changes nothing.
void RegisterLibraryRenderers();

}  // namespace cv::sym
