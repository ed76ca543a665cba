#pragma once
// The label placer dialog ("Label Placer Renderer"): the label field, the display text, the
// drawing and masking switches, the symbol offsets, where labels go (above, on or below the
// feature), the text symbol, and the one background renderer that draws the features under the
// labels. "&Ok" writes the controls into the placer; the text symbol and the background renderer
// (added, deleted or edited) change at once.

#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TColourPanel;
class TLayer;
class TTextSymbolPanel;

namespace cv::mc {
class LabelPlacerRenderer;
}

class TformLabelPlacerRenderer : public QDialog {
  Q_OBJECT
public:
  explicit TformLabelPlacerRenderer(QWidget* parent = nullptr);

  // Not owned; set both before Execute.
  cv::mc::LabelPlacerRenderer* Renderer = nullptr;
  TLayer* Layer = nullptr;
  // Whether the background renderer can be changed here (from the theme properties, not from a group).
  bool AllowBackground() const { return allowBackground_; }
  void SetAllowBackground(bool allow);

  // Fills the dialog from the placer and the theme, then shows it; true when "&Ok" closed it.
  bool Execute();
  void FormShow();
  void FontClick();
  void AddBackgroundClick();
  void DeleteBackgroundClick();
  void EditBackgroundClick();
  void OkClick();

  QComboBox* cmbField = nullptr;
  QLineEdit* editDisplay = nullptr;
  QCheckBox* checkboxDrawBackground = nullptr;
  QCheckBox* checkboxAllowDuplicates = nullptr;
  QCheckBox* checkboxMaskLabels = nullptr;
  TColourPanel* panelColour = nullptr;
  QLineEdit* editSymbolHeight = nullptr;
  QLineEdit* editSymbolWidth = nullptr;
  QRadioButton* radioButtonPlaceAbove = nullptr;
  QRadioButton* radiobuttonPlaceOn = nullptr;
  QRadioButton* radiobuttonPlaceBelow = nullptr;
  TTextSymbolPanel* panelFont = nullptr;
  QLabel* panelBackgroundRenderer = nullptr;
  QPushButton* btnAddBackground = nullptr;
  QPushButton* btnDeleteBackground = nullptr;
  QPushButton* btnEditBackground = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  QFont panelFont_;
  bool allowBackground_ = true;
};
