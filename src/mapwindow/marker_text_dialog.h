#pragma once
// "Marker Text": the text of a drawing object, one line of the box a line on the map, with its
// font size and the spacing of its lines (also the margin of block text). Ok writes all three into
// the object and has its text measured again; Cancel leaves it as it was.

#include <QDialog>

class QDoubleSpinBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TMarker;

class TfrmMarkerText : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMarkerText(TMarker& marker, QWidget* parent = nullptr);

  QPlainTextEdit* memText = nullptr;
  QSpinBox* spinFontSize = nullptr;
  QDoubleSpinBox* spinLineSpacing = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

  void accept() override;

private:
  TMarker& marker_;
};

// Shows the dialog for the object through the dialog seam; true when closed with Ok.
bool EditMarkerText(TMarker& marker, QWidget* parent);
