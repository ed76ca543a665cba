#pragma once
// Importing the features of another data set into a theme: every feature of the source is added
// to the theme with the values of the fields both have (same name and type). The whole import is
// one edit: when a record cannot be stored nothing of the source reaches the theme.

class TLayer;
namespace cv::mc {
class MapLayer;
}

enum class TImportResult {
  Imported,
  ShapeTypesDiffer,  // nothing imported
  NotWritten,        // the theme could not be written (the edit says why)
};

// With showProgress the progress window shows "Importing Cartoveris Theme...".
TImportResult ImportIntoTheme(TLayer& theme, const cv::mc::MapLayer& source, bool showProgress);
