#pragma once
// The small pictures of geocode trees, numbered as the Image field of an index's level parameter
// lines numbers them: 0 default, 1 selected, 2 local authority, 3 suburb, 4 street, 5 number,
// 6 erf, 7 portion, 8 plantation, 9 province. Numbers outside the list show the default.

#include <QIcon>
#include <QPixmap>

enum TGeoImage {
  geoImageDefault = 0,
  geoImageSelected = 1,
  geoImageLocalAuthority = 2,
  geoImageSuburb = 3,
  geoImageStreet = 4,
  geoImageNumber = 5,
  geoImageErf = 6,
  geoImagePortion = 7,
  geoImagePlantation = 8,
  geoImageProvince = 9,
};

// 16 x 16.
QPixmap geocodeImage(int number);
// The picture of an item showing image number, with the selected picture while it is selected.
QIcon geocodeItemIcon(int number);
// The key shown before every index name in lists of indices.
QPixmap geocodeKeyImage();
