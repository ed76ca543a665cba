#pragma once
// "Editing Precision" and the tolerances "Set to Defaults" of the theme editing properties
// proposes: the user picks the accuracy the data needs ("mm", "m" or "km") and the insert,
// identity and duplicate tolerances follow from it and the kind of coordinate system.

#include <QDialog>

#include "document/layer_types.h"

class QSlider;

// The positions of the precision track bar.
enum TEditingPrecision { precisionMillimetre = 0, precisionMetre = 1, precisionKilometre = 2 };

class TfrmPrecision : public QDialog {
  Q_OBJECT

public:
  explicit TfrmPrecision(QWidget* parent = nullptr);

  TEditingPrecision Precision() const;

  QSlider* tbPrecision = nullptr;
};

// Shows "Editing Precision" through the dialog seam; true with the chosen precision on Ok.
bool ChooseEditingPrecision(QWidget* parent, TEditingPrecision& precision);

// The feature coordinate tolerances, in map units.
struct GEditingTolerances {
  double Insert = 0;
  double Identity = 0;
  double Duplicate = 0;
};

// Geographic data: insert 1e-9, identity 1e-7, duplicate 1e-10; projected data: 1e-5, 0.001,
// 1e-6; each times 1,000 for metres and 1,000,000 for kilometres.
GEditingTolerances DefaultEditingTolerances(bool geographic, TEditingPrecision precision);

// Whether a map's coordinates are geographic: its coordinate system says so when it has one;
// without one, an extent narrower than 100 units is taken for degrees.
bool MapLooksGeographic(TCoordinateSystemType type, double extentWidth);
