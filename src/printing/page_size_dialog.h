#pragma once
// The "Scale and Page Size" dialog: the page settings of a print request, with a preview that says
// at once whether the request fits the page, how much of it it uses or how many map book pages it
// gives. Ok is enabled only when the request fits.

#include <QDialog>
#include <QStringList>

#include "printing/print_file.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmSelectPage : public QDialog {
  Q_OBJECT
public:
  // pageSizes and scales, when given, replace the items of the "Page Size" and "Scale" drop-downs.
  TfrmSelectPage(GPrint& print, const QStringList& pageSizes = {}, const QStringList& scales = {},
                 QWidget* parent = nullptr);

  // Recomputes the preview from the controls (every change of a page control does).
  void Recompute();
  // The preview's three lines (empty when it says nothing).
  QStringList PreviewLines() const;
  bool OkEnabled() const;
  // The paper code of the chosen page size (the first item when none is chosen).
  int ChosenPaperCode() const;
  // Copies every setting back into the request (Ok does).
  void CopyBack();

  QSpinBox* editBuffer = nullptr;
  QComboBox* comboScale = nullptr;
  QComboBox* comboPageSize = nullptr;
  QComboBox* comboOrientation = nullptr;
  QLineEdit* editDescription = nullptr;
  QLineEdit* editWidth = nullptr;
  QLineEdit* editHeight = nullptr;
  QLineEdit* editBorder = nullptr;
  QCheckBox* chkGrid = nullptr;
  QLineEdit* editGridInterval = nullptr;
  QPushButton* btnGrid = nullptr;
  QCheckBox* chkMapBook = nullptr;
  QSpinBox* editOverlap = nullptr;
  QCheckBox* chkStrips = nullptr;
  QPushButton* btnMapBook = nullptr;
  QComboBox* comboSpheroid = nullptr;
  QComboBox* comboZone = nullptr;
  QLabel* labelPreview[3] = {};
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  // Enter moves to the next control instead of closing the dialog.
  void keyPressEvent(QKeyEvent* event) override;

private:
  double chosenScale() const;
  TPaperSize chosenPaper() const;

  GPrint& print_;
  TPrintGridSettings grid_;
  TMapBookSettings mapBook_;
  bool recomputing_ = false;
};

// Shows the dialog for the request; true (the request changed) when it was closed with Ok.
bool ShowPageDialog(GPrint& print, const QStringList& pageSizes = {}, const QStringList& scales = {});
