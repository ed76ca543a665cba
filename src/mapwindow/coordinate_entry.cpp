/*
 * Builds and runs a modal dialog for a map point and a view scale, and offers EnterCoordinate,
 * which reads the same three numbers either through that dialog or through three input boxes of
 * the program's dialog seam. The caller fills the dialog with SetValues before exec. OK runs
 * Accept, which parses every field and closes the dialog only when all three read as numbers;
 * after that X, Y and Scale return them. Enter is filtered on the three editors so that it steps
 * the focus towards OK instead of pressing the default button. Both paths leave the caller's
 * values untouched when cancelled.
 */
#include "mapwindow/coordinate_entry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "widgets/qtdialogs.h"

namespace {

const char* const kBadX = "The X coordinate value is not correct!";
const char* const kBadY = "The Y coordinate value is not correct!";
const char* const kBadScale = "The scale is not correct!";

bool readNumber(const QString& text, double& value) {
  bool ok = false;
  const double read = text.trimmed().toDouble(&ok);
  if (ok) value = read;
  return ok;
}

}  // namespace

TformCoordinateEntry::TformCoordinateEntry(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formCoordinateEntry"));
  setWindowTitle(QStringLiteral("Coordinate"));
  auto* form = new QFormLayout;
  editX = new QLineEdit(this);
  editX->setObjectName(QStringLiteral("editX"));
  editX->setToolTip(QStringLiteral("The X coordinate value."));
  editY = new QLineEdit(this);
  editY->setObjectName(QStringLiteral("editY"));
  editY->setToolTip(QStringLiteral("The Y coordinate value."));
  comboboxScale = new QComboBox(this);
  comboboxScale->setObjectName(QStringLiteral("comboboxScale"));
  comboboxScale->setEditable(true);
  comboboxScale->setToolTip(QStringLiteral("The scale of the repositioned view."));
  comboboxScale->addItems({"500", "1000", "2000", "4000", "5000", "10000", "20000", "50000"});
  // Each label is the buddy of its editor, so the ampersand mnemonic in "&X", "&Y" or "&Scale"
  // moves the focus to that editor.
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  form->addRow(label(QStringLiteral("&X"), editX), editX);
  form->addRow(label(QStringLiteral("&Y"), editY), editY);
  form->addRow(label(QStringLiteral("&Scale"), comboboxScale), comboboxScale);
  buttonOk = new QPushButton(QStringLiteral("&Ok"), this);
  buttonOk->setObjectName(QStringLiteral("buttonOk"));
  buttonOk->setDefault(true);
  buttonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(buttonOk);
  buttons->addWidget(buttonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(buttonOk, &QPushButton::clicked, this, &TformCoordinateEntry::Accept);
  connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The filters route the key presses of the three editors through eventFilter before the editors
  // handle them.
  editX->installEventFilter(this);
  editY->installEventFilter(this);
  comboboxScale->installEventFilter(this);
  // Fixes the size at the layout's preferred size, widened to at least 260 pixels.
  setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
}

void TformCoordinateEntry::SetValues(double x, double y, double scale) {
  // X and Y are shown with the pattern "0.000" and the scale with "0", the same patterns
  // EnterCoordinate uses for its input boxes.
  editX->setText(cv::formatFloat(QStringLiteral("0.000"), x));
  editY->setText(cv::formatFloat(QStringLiteral("0.000"), y));
  comboboxScale->setEditText(cv::formatFloat(QStringLiteral("0"), scale));
}

// Enter moves from X to Y, from Y to the scale and from the scale to OK.
bool TformCoordinateEntry::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == editX) editY->setFocus();
      else if (watched == editY) comboboxScale->setFocus();
      else buttonOk->setFocus();
      // Returning true consumes the key, so neither the editor nor the dialog's default OK button
      // acts on this Enter. Once the focus is on the OK button, Enter is not filtered and presses
      // it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Fields are checked in the order X, Y, scale. The first that fails shows its message and keeps
// the dialog open; fields read before it keep their new values in x_, y_ or scale_ until the next
// attempt.
void TformCoordinateEntry::Accept() {
  if (!readNumber(editX->text(), x_)) {
    cv::dialogs().error(QLatin1String(kBadX));
    return;
  }
  if (!readNumber(editY->text(), y_)) {
    cv::dialogs().error(QLatin1String(kBadY));
    return;
  }
  if (!readNumber(comboboxScale->currentText(), scale_)) {
    cv::dialogs().error(QLatin1String(kBadScale));
    return;
  }
  accept();
}

bool EnterCoordinate(double& x, double& y, double& scale) {
  // A real dialog is shown only when the dialog seam is the on-screen implementation; any other
  // seam gets the three input boxes.
  if (dynamic_cast<cv::QtDialogs*>(&cv::dialogs())) {
    TformCoordinateEntry dialog;
    dialog.SetValues(x, y, scale);
    if (dialog.exec() != QDialog::Accepted) return false;
    x = dialog.X();
    y = dialog.Y();
    scale = dialog.Scale();
    return true;
  }
  const struct {
    const char* prompt;
    const char* error;
    double* value;
    const char* pattern;
  } fields[] = {{"&X", kBadX, &x, "0.000"}, {"&Y", kBadY, &y, "0.000"}, {"&Scale", kBadScale, &scale, "0"}};
  // Results go to this array first, so a cancel partway through leaves x, y and scale as they came
  // in, even after earlier boxes were answered.
  double read[3] = {x, y, scale};
  for (int i = 0; i < 3; ++i) {
    const QString initial = cv::formatFloat(QLatin1String(fields[i].pattern), *fields[i].value);
    for (;;) {
      // Each retry starts again from the formatted original value, not from the text that was just
      // rejected.
      QString text = initial;
      if (!cv::dialogs().inputBox(QStringLiteral("Coordinate"), QLatin1String(fields[i].prompt), text)) return false;
      if (readNumber(text, read[i])) break;
      cv::dialogs().error(QLatin1String(fields[i].error));
    }
  }
  x = read[0];
  y = read[1];
  scale = read[2];
  return true;
}
