#pragma once
// The value map dialog ("Value Map Renderer"): the field, the default symbol and its switch, and a
// grid of the values (symbol, value, legend label); values can be searched in the data, dragged or
// added from the list found, and coloured from a palette file. It edits the renderer in place;
// whoever opens it keeps a copy to put back when it is cancelled. The legend labels live in the
// renderer's tag text: one label per value, then the display text (legend heading).

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TLayer;
class TSymbolSwatch;

namespace cv::mc {
class ValueMapRenderer;
}

class TformValueMapRenderer : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* kPaletteTitle = "Cartoveris Palette File...";
  static constexpr const char* kPaletteFilter = "Palette Files (*.mpl)|*.mpl|All Files (*.*)|*.*";

  explicit TformValueMapRenderer(QWidget* parent = nullptr);

  // Not owned; set both before Execute.
  cv::mc::ValueMapRenderer* Renderer = nullptr;
  TLayer* Layer = nullptr;
  // Opened from the theme properties: the palette dialog starts in the settings' resource folder.
  bool PalettesInResourceFolder = false;

  // Fills the dialog from the renderer and the theme, then shows it; true when "&Ok" closed it.
  bool Execute();

  // The handlers of the controls.
  void FormShow();
  // Each row's value and label (its display, or the value when that is empty) go into the
  // renderer and its tag text.
  void WriteGrid();
  void ValueCountChanged(int count);
  void SearchClick();
  // An entry of the found values dropped onto a grid row.
  void DropValue(int row, const QString& value);
  void AddClick();
  void ColoursClick();
  void EditDefaultSymbol();
  void EditValueSymbol(int row);
  void OkClick();

  QComboBox* cmbField = nullptr;
  QCheckBox* checkboxUseDefault = nullptr;
  TSymbolSwatch* pbDefaultSymbol = nullptr;
  QSpinBox* editValueCount = nullptr;
  QLineEdit* editDisplay = nullptr;
  QTableWidget* grdValues = nullptr;
  QLabel* pnlNoValues = nullptr;
  QListWidget* lstValues = nullptr;
  QPushButton* btnSearch = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnColours = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The labels of the rows (display cells, or values where those are empty).
  QStringList GridLabels() const;
  void SetTag(const QStringList& labels);
  void BuildGrid();

  bool building_ = false;
};
