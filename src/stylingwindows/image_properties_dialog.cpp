/*
 * Dialog editing an image theme's properties. The constructor builds the controls, lays them out
 * and loads every value from the layer. Execute runs the dialog and calls Apply only on Ok. Apply
 * writes the values back, renaming through RenameTheme so that the manager can keep names unique.
 * The filename is shown read-only and is never written back.
 */
#include "stylingwindows/image_properties_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "component/colour.h"
#include "document/layer.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/form_buttons.h"
#include "stylingwindows/form_parts.h"
#include "widgets/run_form.h"

TformImageProperties::TformImageProperties(TLayer& layer, TLayerManager* manager, QWidget* parent)
    : QDialog(parent), layer_(layer), manager_(manager) {
  setObjectName(QStringLiteral("formImageProperties"));
  setWindowTitle(QStringLiteral("Image Theme Properties"));

  edtFilename = NamedEdit(QStringLiteral("edtFilename"), this);
  edtFilename->setReadOnly(true);
  // The filename box is widened so that a path fits in the fixed-size dialog.
  edtFilename->setMinimumWidth(320);
  editName = NamedEdit(QStringLiteral("editName"), this);
  checkboxDrawScale = NamedCheck(QStringLiteral("Dra&w Scale"), QStringLiteral("checkboxDrawScale"), this);
  editMaxScale = NamedEdit(QStringLiteral("editMaxScale"), this);
  editMinScale = NamedEdit(QStringLiteral("editMinScale"), this);
  cbExpanded = NamedCheck(QStringLiteral("Show TOC Rendering"), QStringLiteral("cbExpanded"), this);
  cbPrint = NamedCheck(QStringLiteral("Show Theme in Printout Legend"), QStringLiteral("cbPrint"), this);
  chkTransparent = NamedCheck(QStringLiteral("&Transparent Image"), QStringLiteral("chkTransparent"), this);
  pnlTransparentColour = new TColourPanel(this);
  pnlTransparentColour->setObjectName(QStringLiteral("pnlTransparentColour"));

  auto* scales = new QHBoxLayout;
  scales->addWidget(checkboxDrawScale);
  scales->addWidget(editMaxScale);
  scales->addWidget(new QLabel(QStringLiteral("down to"), this));
  scales->addWidget(editMinScale);
  auto* transparency = new QHBoxLayout;
  transparency->addWidget(chkTransparent);
  transparency->addWidget(pnlTransparentColour);
  transparency->addStretch();

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Filename"), this), 0, 0);
  grid->addWidget(edtFilename, 0, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Theme &Name"), editName, this), 1, 0);
  grid->addWidget(editName, 1, 1);
  // Row 2 holds the check box and both scale boxes on one line. The notes in rows 3 and 7 sit
  // under column 1 only, beneath the controls they explain.
  grid->addLayout(scales, 2, 0, 1, 2);
  grid->addWidget(NoteLabel({QStringLiteral("( Draw scale specifies the scale range at which"),
                             QStringLiteral("this theme becomes visible. )")},
                            this),
                  3, 1);
  grid->addWidget(cbExpanded, 4, 0, 1, 2);
  grid->addWidget(cbPrint, 5, 0, 1, 2);
  grid->addLayout(transparency, 6, 0, 1, 2);
  grid->addWidget(NoteLabel({QStringLiteral("( Cartoveris is unable to print images that have"),
                             QStringLiteral("a transparent colour. )")},
                            this),
                  7, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(OkCancelRow(*this));
  // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  edtFilename->setText(layer_.Filename());
  editName->setText(layer_.Name());
  // The box is ticked only when a maximum scale is set. For example, MaxScale 0 leaves it
  // unticked, while both scale boxes still show their numbers.
  checkboxDrawScale->setChecked(layer_.MaxScale > 0);
  // Scales are shown without decimals, and Apply reads the shown text back, so any fraction is
  // lost when Ok is pressed.
  editMaxScale->setText(ScaleText(layer_.MaxScale));
  editMinScale->setText(ScaleText(layer_.MinScale));
  cbExpanded->setChecked(layer_.Expanded);
  cbPrint->setChecked(layer_.PrintInLegend);
  chkTransparent->setChecked(layer_.Transparent());
  // The layer's colour value is converted for the panel, and Apply converts it back with
  // colourValue.
  pnlTransparentColour->setColour(cv::mc::colourFromValue(layer_.TransparentColour()));
}

bool TformImageProperties::Execute() {
  // Cancel returns false before anything is written to the layer.
  if (!cv::runForm(*this)) return false;
  Apply();
  return true;
}

// The draw-scale box only shows whether a range is set: the two scales are written as they stand.
void TformImageProperties::Apply() {
  RenameTheme(layer_, manager_, editName->text());
  layer_.MaxScale = ScaleValue(editMaxScale->text());
  layer_.MinScale = ScaleValue(editMinScale->text());
  layer_.PrintInLegend = cbPrint->isChecked();
  layer_.Expanded = cbExpanded->isChecked();
  // The colour is written even when transparency is unticked, so the colour chosen is kept on the
  // layer.
  layer_.SetTransparent(chkTransparent->isChecked());
  layer_.SetTransparentColour(cv::mc::colourValue(pnlTransparentColour->colour()));
}
