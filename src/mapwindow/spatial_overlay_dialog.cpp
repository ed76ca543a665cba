/*
 * Lets the user pick one spatial relation from fifteen radio buttons whose button-group ids are
 * the relation codes 0 to 14, in the order of the captions. The caller may set a starting code
 * with SetRelation, runs the dialog, and reads the checked code back with Relation. OK and Cancel
 * only accept or reject the dialog.
 */
#include "mapwindow/spatial_overlay_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmSpatialOverlay::TfrmSpatialOverlay(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSpatialOverlay"));
  setWindowTitle(QStringLiteral("Spatial Overlay Options"));
  // The items in the order of their relation codes.
  const char* const relations[] = {"Extent Overlap",
                                   "Common Point",
                                   "Line Cross",
                                   "Common Line",
                                   "Common Point or Line Cross",
                                   "Edge Touch or Area Intersect",
                                   "Area Intersect",
                                   "Area Intersect but no Edge Touch",
                                   "Contained By",
                                   "Containing",
                                   "Contained By but no Edge Touch",
                                   "Containing but no Edge Touch",
                                   "Point in Polygon",
                                   "Centroid in Polygon",
                                   "Identical"};
  auto* group = new QGroupBox(QStringLiteral("  Spatial Overlay &Mode  "), this);
  auto* items = new QVBoxLayout(group);
  radiogroupMode = new QButtonGroup(this);
  // Ids follow the array order, so the first caption gets 0 and the last gets 14; reordering the
  // array changes what each code means.
  int code = 0;
  for (const char* caption : relations) {
    auto* item = new QRadioButton(QLatin1String(caption), group);
    radiogroupMode->addButton(item, code++);
    items->addWidget(item);
  }
  // Code 6 is Area Intersect, which stays checked unless the caller sets another code.
  SetRelation(6);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
}

// checkedId is -1 while nothing is checked, and that is reported as 0, Extent Overlap.
int TfrmSpatialOverlay::Relation() const { return std::max(0, radiogroupMode->checkedId()); }

void TfrmSpatialOverlay::SetRelation(int relation) {
  // A code with no button, such as 15 or -1, leaves the check unchanged.
  if (QAbstractButton* item = radiogroupMode->button(relation)) item->setChecked(true);
}
