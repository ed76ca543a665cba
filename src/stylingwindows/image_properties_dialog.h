#pragma once
// "Image Theme Properties": the settings an image theme keeps: its name, the scale range at which
// it is drawn, whether the table of contents and the printed legend show it, and a transparent
// colour. Ok writes them all; Cancel writes nothing.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class TColourPanel;
class TLayer;
class TLayerManager;

class TformImageProperties : public QDialog {
  Q_OBJECT

public:
  // manager: the theme's map, which keeps theme names unique (may be null).
  TformImageProperties(TLayer& layer, TLayerManager* manager, QWidget* parent = nullptr);

  // Shows the dialog through the dialog seam; true when Ok wrote the settings.
  bool Execute();

  QLineEdit* edtFilename = nullptr;
  QLineEdit* editName = nullptr;
  QCheckBox* checkboxDrawScale = nullptr;
  QLineEdit* editMaxScale = nullptr;
  QLineEdit* editMinScale = nullptr;
  QCheckBox* cbExpanded = nullptr;
  QCheckBox* cbPrint = nullptr;
  QCheckBox* chkTransparent = nullptr;
  TColourPanel* pnlTransparentColour = nullptr;

private:
  void Apply();

  TLayer& layer_;
  TLayerManager* manager_;
};
