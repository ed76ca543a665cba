#pragma once
// The "Map Book Properties" dialog: the look of the map book index picture, the control shapefile
// whose shapes decide which pages are made and the index shapefile the pages are written to.

#include <QDialog>

#include "printing/print_file.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TfrmSelectMapBook : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSelectMapBook(const TMapBookSettings& settings, QWidget* parent = nullptr);
  TMapBookSettings Settings() const;

  void SetIndexFont(const QFont& font, int colour);
  void SetColour(QLabel* panel, int colour);
  void SetControlShapefile(const QString& file);
  // "Append to Existing Data" is enabled only for a file that exists, and unchecked otherwise.
  void SetIndexShapefile(const QString& file);
  // The "..." buttons: the open and save dialogs.
  void ChooseControlShapefile();
  void ChooseIndexShapefile();

  QLabel* labelIndexFont = nullptr;
  QLabel* panelHighlightColour = nullptr;
  QLabel* panelCellColour = nullptr;
  QLabel* panelTitleColour = nullptr;
  QLabel* panelControlShapefile = nullptr;
  QPushButton* btnControlShapefile = nullptr;
  QLabel* panelIndexShapefile = nullptr;
  QPushButton* btnIndexShapefile = nullptr;
  QCheckBox* chkAppend = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void showPaths();
  TMapBookSettings settings_;
};

// Copies the index settings and both shapefiles into the dialog and, on Ok, back; true on Ok.
bool ShowMapBookDialog(TMapBookSettings& settings, QWidget* parent = nullptr);
