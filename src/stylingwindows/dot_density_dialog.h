#pragma once
// The dot density dialog ("Dot Density Renderer"): the field, the dot break (the field value one
// dot stands for), the dot size and colour, and whether the areas are drawn under the dots. It
// edits the renderer in place on "&Ok".

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TColourPanel;
class TLayer;

namespace cv::mc {
class DotDensityRenderer;
}

class TformDotDensityRenderer : public QDialog {
  Q_OBJECT
public:
  explicit TformDotDensityRenderer(QWidget* parent = nullptr);

  // Not owned; set both before Execute.
  cv::mc::DotDensityRenderer* Renderer = nullptr;
  TLayer* Layer = nullptr;

  // Fills the dialog from the renderer and the theme, then shows it; true when "&Ok" closed it.
  bool Execute();
  void FormShow();
  void OkClick();

  QComboBox* cmbField = nullptr;
  QCheckBox* checkboxDrawBackground = nullptr;
  QLineEdit* editDotBreak = nullptr;
  QSpinBox* editDotSize = nullptr;
  TColourPanel* panelDotColour = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};
