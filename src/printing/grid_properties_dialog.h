#pragma once
// The "Grid Properties" dialog: how the coordinate grid over a printed view looks.

#include <QDialog>

#include "printing/print_file.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TfrmSelectGrid : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSelectGrid(const TPrintGridSettings& settings, QWidget* parent = nullptr);
  // The settings as the controls show them.
  TPrintGridSettings Settings() const;
  void SetGridColour(int colour);
  void SetGridFont(const QFont& font, int colour);

  QComboBox* comboGridType = nullptr;
  QComboBox* comboGridText = nullptr;
  QSpinBox* editCrossSize = nullptr;
  QLabel* panelGridColour = nullptr;  // a click opens the colour dialog
  QLabel* labelGridFont = nullptr;    // the sample "ABC,abc,123"; a click opens the font dialog
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TPrintGridSettings settings_;
};

// Copies the grid settings into the dialog and, on Ok, back; true on Ok.
bool ShowGridDialog(TPrintGridSettings& settings, QWidget* parent = nullptr);

