/*
 * Shows the print grid settings in a form and hands back the edited values. The controls start
 * from the given settings. Colour and font choices go straight into the private copy through
 * SetGridColour and SetGridFont, while grid type, text type and cross size are read from the
 * controls only when Settings() is called. ShowGridDialog runs the form and writes the result back
 * only on Ok.
 */
#include "printing/grid_properties_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

#include "common/dialogs.h"
#include "component/colour.h"
#include "printing/print_dialog_support.h"
#include "stylingwindows/symbol_editors.h"
#include "widgets/run_form.h"

TfrmSelectGrid::TfrmSelectGrid(const TPrintGridSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("frmSelectGrid"));
  setWindowTitle(QStringLiteral("Grid Properties"));
  auto* form = new QFormLayout;
  comboGridType = new QComboBox(this);
  comboGridType->setObjectName(QStringLiteral("comboGridType"));
  comboGridType->addItems({QStringLiteral("Grid Lines"), QStringLiteral("Grid Ticks"), QStringLiteral("Crosses"),
                           QStringLiteral("Crosses with Circles")});
  // The stored GridType is used directly as the combo index, so the order of these items must
  // match the stored values.
  comboGridType->setCurrentIndex(settings.GridType);
  form->addRow(QStringLiteral("Grid Type"), comboGridType);
  comboGridText = new QComboBox(this);
  comboGridText->setObjectName(QStringLiteral("comboGridText"));
  comboGridText->addItems({QStringLiteral("One Axis"), QStringLiteral("Both Axis"), QStringLiteral("No Text")});
  comboGridText->setCurrentIndex(settings.GridTextType);
  form->addRow(QStringLiteral("Grid Coordinates"), comboGridText);
  editCrossSize = new QSpinBox(this);
  editCrossSize->setObjectName(QStringLiteral("editCrossSize"));
  editCrossSize->setRange(1, 1000);
  editCrossSize->setSuffix(QStringLiteral(" mm"));
  // The size is rounded to whole millimetres and held within 1..1000 by the spin box; e.g. 2.6
  // shows as 3.
  editCrossSize->setValue(int(std::lround(settings.GridCrossSize)));
  form->addRow(QStringLiteral("Grid 'Cross' Size"), editCrossSize);
  panelGridColour = new QLabel(this);
  panelGridColour->setObjectName(QStringLiteral("panelGridColour"));
  ShowColourPanel(panelGridColour, settings.GridColour);
  panelGridColour->installEventFilter(this);
  form->addRow(QStringLiteral("Grid Line Colour"), panelGridColour);
  labelGridFont = new QLabel(this);
  labelGridFont->setObjectName(QStringLiteral("labelGridFont"));
  QFont font(settings.GridFontName);
  // A stored size of 0 or less is shown as 1 point, since a point size must be positive.
  font.setPointSize(std::max(1, settings.GridFontSize));
  font.setBold(settings.GridFontBold);
  ShowFontSample(labelGridFont, font, settings.GridFontColour);
  labelGridFont->installEventFilter(this);
  form->addRow(QStringLiteral("Grid Font"), labelGridFont);

  LayOutWithOkCancel(this, form, btnOk, btnCancel);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSelectGrid::SetGridColour(int colour) {
  settings_.GridColour = colour;
  ShowColourPanel(panelGridColour, colour);
}

void TfrmSelectGrid::SetGridFont(const QFont& font, int colour) {
  settings_.GridFontName = font.family();
  // A font set by pixel size reports a point size of -1; then the previous size is kept.
  settings_.GridFontSize = font.pointSize() > 0 ? font.pointSize() : settings_.GridFontSize;
  settings_.GridFontBold = font.bold();
  settings_.GridFontColour = colour;
  ShowFontSample(labelGridFont, font, colour);
}

TPrintGridSettings TfrmSelectGrid::Settings() const {
  TPrintGridSettings settings = settings_;
  // currentIndex is -1 when nothing is selected; that is clamped to the first item.
  settings.GridType = std::max(0, comboGridType->currentIndex());
  settings.GridTextType = std::max(0, comboGridText->currentIndex());
  settings.GridCrossSize = editCrossSize->value();
  return settings;
}

bool TfrmSelectGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == panelGridColour) {
      // The chooser starts from the stored colour; on cancel nothing changes, and the release is
      // consumed either way.
      QColor colour = cv::mc::colourFromValue(settings_.GridColour);
      if (ChooseColour(this, colour)) SetGridColour(cv::mc::colourValue(colour));
      return true;
    }
    if (watched == labelGridFont) {
      // The font dialog starts from the sample label's font, and the font colour stays as stored.
      QFont font = labelGridFont->font();
      if (ChooseFont(this, font)) SetGridFont(font, settings_.GridFontColour);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool ShowGridDialog(TPrintGridSettings& settings, QWidget* parent) {
  TfrmSelectGrid form(settings, parent);
  // On cancel the caller's settings are left untouched.
  if (!cv::runForm(form)) return false;
  settings = form.Settings();
  return true;
}
