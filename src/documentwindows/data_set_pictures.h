#pragma once
// The small pictures of data sets in the trees of the Add Theme and Add SDE Theme dialogs, by
// number: the Add Theme dialog's tree uses numbers 0 to 12 as they stand.

#include <QIcon>

enum TDataSetPicture {
  pictureCoverage = 0,
  pictureSurveyProject = 1,
  pictureShapefile = 2,
  pictureImage = 3,
  pictureImageCatalog = 4,
  picturePoint = 5,
  pictureArc = 6,
  picturePolygon = 7,
  pictureAnnotation = 8,
  pictureNode = 9,
  pictureChosen = 10,
  pictureDrawing = 11,
  pictureThemeFile = 12,
  pictureDatabase = 13,
  pictureDataSetGroup = 14,
};

// A null icon for a number outside the list.
QIcon DataSetPicture(int picture);
