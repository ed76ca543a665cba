/*
 * Modal dot density dialog that edits a DotDensityRenderer in place. Execute fills the controls
 * through FormShow and then runs the dialog; the Ok button calls OkClick, which writes every
 * control back and accepts. Renderer has to be set before Execute, otherwise the controls keep
 * their defaults and Ok does not close the dialog. Layer only supplies the numeric field list.
 */
#include "stylingwindows/dot_density_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/fields.h"
#include "component/dot_density_renderer.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/renderer_form_parts.h"
#include "widgets/run_form.h"

TformDotDensityRenderer::TformDotDensityRenderer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formDotDensityRenderer"));
  setWindowTitle(QStringLiteral("Dot Density Renderer"));

  cmbField = new QComboBox(this);
  cmbField->setObjectName(QStringLiteral("cmbField"));
  checkboxDrawBackground = new QCheckBox(QStringLiteral("Dra&w Background"), this);
  checkboxDrawBackground->setObjectName(QStringLiteral("checkboxDrawBackground"));
  editDotBreak = new QLineEdit(this);
  editDotBreak->setObjectName(QStringLiteral("editDotBreak"));
  editDotBreak->setToolTip(QStringLiteral("Number of dots = (field value / dot break)."));
  editDotSize = new QSpinBox(this);
  editDotSize->setObjectName(QStringLiteral("editDotSize"));
  // FormShow's setValue clamps a stored dot size into 0 to 10, so a size of 12 is shown and
  // written back as 10.
  editDotSize->setRange(0, 10);
  panelDotColour = new TColourPanel(this);
  panelDotColour->setObjectName(QStringLiteral("panelDotColour"));
  panelDotColour->setToolTip(QStringLiteral("The colour of the dots."));
  // Ok is routed to OkClick, which calls accept itself.
  QHBoxLayout* buttons = MakeOkCancel(*this, btnOk, btnCancel, [this] { OkClick(); });

  auto* grid = new QGridLayout;
  grid->addWidget(BuddyLabel(QStringLiteral("Renderer &Field"), cmbField, this), 0, 0);
  grid->addWidget(cmbField, 0, 1);
  grid->addWidget(checkboxDrawBackground, 1, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("&Dot Break"), editDotBreak, this), 2, 0);
  grid->addWidget(editDotBreak, 2, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Dot &Size"), editDotSize, this), 3, 0);
  grid->addWidget(editDotSize, 3, 1, Qt::AlignLeft);
  grid->addWidget(BuddyLabel(QStringLiteral("Do&t Color"), panelDotColour, this), 4, 0);
  grid->addWidget(panelDotColour, 4, 1, Qt::AlignLeft);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// FormShow runs before the dialog appears, so the controls show the renderer's current values; the
// result is runForm's Ok outcome.
bool TformDotDensityRenderer::Execute() {
  FormShow();
  return cv::runForm(*this);
}

void TformDotDensityRenderer::FormShow() {
  if (!Renderer) return;
  // Without a layer the field box is not refilled before the renderer's field is selected.
  if (Layer) FillFieldList(cmbField, *Layer, kNumericFields, false);
  SelectListText(cmbField, Renderer->field());
  checkboxDrawBackground->setChecked(Renderer->drawBackground());
  // The dot break is shown with two decimals, for example 1500 as "1500.00".
  editDotBreak->setText(QString::number(Renderer->dotValue(), 'f', 2));
  editDotSize->setValue(Renderer->dotSize());
  panelDotColour->setColour(Renderer->dotColour());
}

void TformDotDensityRenderer::OkClick() {
  // With no renderer the method returns before accept, so the dialog stays open.
  if (!Renderer) return;
  Renderer->setField(cmbField->currentText());
  Renderer->setDotValue(cv::toNumber(editDotBreak->text(), 0));
  Renderer->setDotColour(panelDotColour->colour());
  Renderer->setDotSize(editDotSize->value());
  Renderer->setDrawBackground(checkboxDrawBackground->isChecked());
  accept();
}
