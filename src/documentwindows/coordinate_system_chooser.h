#pragma once
// "Choose Coordinate System": finds a coordinate system in PROJ's own database by its code
// ("EPSG:2193", "2193") or the words of its name, lists the recent choices while nothing is
// typed, and writes the projection file of the system chosen; a projection file of the user's
// own can still be chosen instead.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfrmCoordinateSystemChooser : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCoordinateSystemChooser(QWidget* parent = nullptr);

  QLineEdit* edtSearch;
  QLabel* lblFound;
  QListWidget* lstSystems;
  QLabel* lblArea;
  QPushButton* btnProjectionFile;
  QPushButton* btnOk;
  QPushButton* btnCancel;

  // After Ok: the projection file of the chosen system.
  QString ProjectionFile() const { return file_; }
  void accept() override;

private:
  void ShowSystems();
  void ShowArea();
  void BrowseProjectionFile();

  QString file_;
};

// Opens the chooser; true, with the projection file, when a system was chosen.
bool ChooseCoordinateSystem(QString& projectionFile);
