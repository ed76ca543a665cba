#pragma once
// What the Identity tool learns of one feature: every attribute with its kind, the measures of
// its shape, and the list of identified features the Feature Identity window keeps.

#include <QString>
#include <QStringList>
#include <vector>

#include "component/geometry_types.h"

class TLayer;
class TLayerManager;
class TCoordinateReadout;

// Row kinds of an identified feature.
inline const QString identityText = QStringLiteral("0");
inline const QString identityNumber = QStringLiteral("1");
inline const QString identityMeasure = QStringLiteral("3");

struct GIdentity {
  QStringList Names;   // row titles
  QStringList Kinds;   // one of the row kinds above per row
  QStringList Values;
  QString ThemeName;
  QString ThemeType;   // "shapefile", "coverage"...
  QString IDField;     // the theme's identifying field, possibly "table.field" of a related table
  cv::mc::Shape Shape;  // in map coordinates
  cv::mc::Shape ThemeShape;  // the same in the theme's coordinates
};

class GIdentityList {
public:
  int Count() const { return int(items_.size()); }
  const GIdentity& operator[](int index) const { return items_[size_t(index)]; }
  void Clear() { items_.clear(); }
  void Delete(int index);
  // Inserts at index, or appends when index is -1; returns where the entry went.
  int Insert(int index, GIdentity identity);
  // The first entry of the same theme whose shape is of the same type and identical to shape; -1 when none.
  int Find(const QString& themeName, const cv::mc::Shape& shape) const;

private:
  std::vector<GIdentity> items_;
};

// The nearest feature of a feature theme at point (in the theme's coordinates): areas under the
// point, other shapes within tolerance (theme units). Fills the rows of every attribute field,
// preceded, with measures, by the feature's identifier and measures in the map's units; shape gets
// the feature in map coordinates. False when the theme has no features or none is there. The
// search goes through the theme's spatial index.
struct TIdentifyRequest {
  const TLayerManager& manager;
  const TLayer& theme;
  cv::mc::Point point;
  double tolerance = 0;
  bool measures = true;
  TCoordinateReadout* readout = nullptr;  // formats a point's X and Y; plain numbers without one
};
bool IdentifyFeature(const TIdentifyRequest& request, GIdentity& found);
