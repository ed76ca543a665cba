#pragma once
// The coordinate dialog ("Coordinate"): a point and the scale of the repositioned view. Each
// value must read as a number before the dialog closes with OK.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TformCoordinateEntry : public QDialog {
  Q_OBJECT
public:
  explicit TformCoordinateEntry(QWidget* parent = nullptr);

  void SetValues(double x, double y, double scale);
  double X() const { return x_; }
  double Y() const { return y_; }
  double Scale() const { return scale_; }

  QLineEdit* editX = nullptr;
  QLineEdit* editY = nullptr;
  QComboBox* comboboxScale = nullptr;
  QPushButton* buttonOk = nullptr;
  QPushButton* buttonCancel = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Accept();
  double x_ = 0, y_ = 0, scale_ = 0;
};

// Reads a coordinate and a scale in the display convention: the on-screen dialog when the
// program's dialogs are on the screen, otherwise three input boxes of the dialog seam. The
// messages for values that are not numbers go through the seam in both cases. False when
// cancelled.
bool EnterCoordinate(double& x, double& y, double& scale);
