/*
 * Editing precision dialog and the default editing tolerances. The dialog stacks the fixed
 * explanation lines over a three-position slider labelled mm, m and km. ChooseEditingPrecision
 * runs the dialog and reads the slider as a TEditingPrecision. DefaultEditingTolerances scales the
 * base tolerances of geographic or projected data by that precision, and MapLooksGeographic
 * decides which base applies.
 */
#include "stylingwindows/editing_precision_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "common/dialogs.h"
#include "stylingwindows/form_buttons.h"
#include "widgets/run_form.h"

namespace {

// The explanation, one label per line, spaced as it has always been shown.
const char* const kExplanation[] = {
    "The  editing  precision   determines the   various",
    "tolerances   that    the    application   uses   when",
    "modifying the vertices of features. The selected",
    "precision should  reflect  the required  accuracy",
    "or the data. Note that  selecting a precision  that",
    "is  too  high  will  require  the  user  to  zoom  to a",
    "smaller scale in order to complete the edit.",
};

const char* const kPositionNames[] = {"mm", "m", "km"};

}  // namespace

TfrmPrecision::TfrmPrecision(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPrecision"));
  setWindowTitle(QStringLiteral("Editing Precision"));

  auto* layout = new QVBoxLayout(this);
  int line = 0;
  for (const char* text : kExplanation) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    // Pre-increment numbers the labels from 1, lblText1 to lblText7.
    label->setObjectName(QStringLiteral("lblText%1").arg(++line));
    label->setTextFormat(Qt::PlainText);  // keeps the runs of blanks
    layout->addWidget(label);
  }

  tbPrecision = new QSlider(Qt::Horizontal, this);
  tbPrecision->setObjectName(QStringLiteral("tbPrecision"));
  // The slider's range is exactly the enum's values 0 to 2, which is what lets Precision cast its
  // value straight to TEditingPrecision; it starts at metres.
  tbPrecision->setRange(precisionMillimetre, precisionKilometre);
  tbPrecision->setPageStep(1);
  tbPrecision->setTickPosition(QSlider::TicksBelow);
  tbPrecision->setTickInterval(1);
  tbPrecision->setValue(precisionMetre);
  auto* scale = new QGridLayout;
  scale->addWidget(tbPrecision, 0, 0, 1, 3);
  int position = 0;
  for (const char* name : kPositionNames) {
    auto* label = new QLabel(QString::fromLatin1(name), this);
    label->setObjectName(QStringLiteral("lblPrecision%1").arg(QString::fromLatin1(name)));
    // mm sits under the left end, m under the middle and km under the right end of the slider,
    // which spans all three columns.
    const Qt::Alignment alignment = position == 0 ? Qt::AlignLeft : position == 1 ? Qt::AlignHCenter : Qt::AlignRight;
    scale->addWidget(label, 1, position++, alignment);
  }
  layout->addSpacing(8);
  layout->addLayout(scale);
  layout->addLayout(OkCancelRow(*this));
}

TEditingPrecision TfrmPrecision::Precision() const { return TEditingPrecision(tbPrecision->value()); }

bool ChooseEditingPrecision(QWidget* parent, TEditingPrecision& precision) {
  TfrmPrecision form(parent);
  // On Cancel precision is left as it was.
  if (!cv::runForm(form)) return false;
  precision = form.Precision();
  return true;
}

GEditingTolerances DefaultEditingTolerances(bool geographic, TEditingPrecision precision) {
  const GEditingTolerances base = geographic ? GEditingTolerances{1e-9, 1e-7, 1e-10} : GEditingTolerances{1e-5, 0.001, 1e-6};
  // Millimetres keep the base values. For example, projected data at metres gives insert 0.01,
  // identity 1 and duplicate 0.001.
  const double factor = precision == precisionKilometre ? 1e6 : precision == precisionMetre ? 1e3 : 1;
  // Rounded to 15 digits, so that 1e-7 times a million is 0.1 and not 0.09999999999999999.
  auto scaled = [factor](double value) { return QString::number(value * factor, 'g', 15).toDouble(); };
  return {scaled(base.Insert), scaled(base.Identity), scaled(base.Duplicate)};
}

bool MapLooksGeographic(TCoordinateSystemType type, double extentWidth) {
  if (type == csGeographic) return true;
  if (type == csProjected) return false;
  // Any other coordinate system type falls back to the extent: a width of 3.5 counts as degrees
  // and 360 does not; abs makes a negative width count by its size.
  return std::abs(extentWidth) < 100;
}
