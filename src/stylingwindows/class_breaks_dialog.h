#pragma once
// The class breaks dialog ("Class Breaks Renderer"): the numeric field, the number of breaks and a
// grid of the classes (symbol, range, break value, legend label). It edits the renderer in place;
// whoever opens it keeps a copy to put back when it is cancelled. The legend labels live in the
// renderer's tag text: the display text (legend heading), then one label per class.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TLayer;

namespace cv::mc {
class ClassBreaksRenderer;
}

class TformClassBreaksRenderer : public QDialog {
  Q_OBJECT
public:
  explicit TformClassBreaksRenderer(QWidget* parent = nullptr);

  // Not owned; set both before Execute.
  cv::mc::ClassBreaksRenderer* Renderer = nullptr;
  TLayer* Layer = nullptr;

  // The display text, then "," and the label of each grid row.
  QString RendererTag() const;
  // The first comma field goes to the display box, field k + 1 to the label of class k while the
  // grid has that row.
  void SetRendererTag(const QString& tag);

  // Fills the dialog from the renderer and the theme, then shows it; true when "&Ok" closed it.
  bool Execute();

  // The handlers of the controls.
  void FormShow();
  void BreakCountChanged(int count);
  // Every row's "Break" cell becomes its break value (0 when it is not a number); the grid is rebuilt.
  void WriteBreaks();
  void EditClassSymbol(int row);
  void RampClick();
  void SizeClick();
  void OkClick();

  QComboBox* cmbField = nullptr;
  QLineEdit* editDisplay = nullptr;
  QSpinBox* editBreakCount = nullptr;
  QTableWidget* grdBreaks = nullptr;
  QLabel* pnlNoBreaks = nullptr;
  QPushButton* btnRamp = nullptr;
  QPushButton* btnSize = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Rows for the renderer's breaks, keeping the labels and the display text.
  void BuildGrid();

  bool building_ = false;
};
