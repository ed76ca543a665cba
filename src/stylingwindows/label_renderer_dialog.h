#pragma once
// The label renderer dialog ("Label Renderer"): the label field, the legend text, the drawing
// switches, the fields that place each label (fitted, height, rotation, offsets) and the text
// symbol. "&Ok" writes the controls into the renderer; a text symbol edited through the font panel
// goes into the renderer at once.

#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TLayer;
class TTextSymbolPanel;

namespace cv::mc {
class LabelRenderer;
}

class TformLabelRenderer : public QDialog {
  Q_OBJECT
public:
  explicit TformLabelRenderer(QWidget* parent = nullptr);

  // Not owned; set both before Execute.
  cv::mc::LabelRenderer* Renderer = nullptr;
  TLayer* Layer = nullptr;

  // Fills the dialog from the renderer and the theme, then shows it; true when "&Ok" closed it.
  bool Execute();
  void FormShow();
  void FontClick();
  void OkClick();

  QComboBox* cmbField = nullptr;
  QLineEdit* editDisplay = nullptr;
  QCheckBox* checkboxDrawBackground = nullptr;
  QCheckBox* checkboxAllowDuplicates = nullptr;
  QCheckBox* checkboxSplineText = nullptr;
  QCheckBox* checkboxFlipText = nullptr;
  QComboBox* cmbFitted = nullptr;
  QComboBox* cmbHeight = nullptr;
  QComboBox* cmbRotation = nullptr;
  QComboBox* cmbXOffset = nullptr;
  QComboBox* cmbYOffset = nullptr;
  TTextSymbolPanel* panelFont = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  QFont panelFont_;
};
