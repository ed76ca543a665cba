#pragma once
// The "Theme Search" window: finds the features of a theme whose field equals a typed value, one
// occurrence after another, and zooms to and flashes each one found.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TLayer;
class TLayerManager;
class TMapNavigator;

class TformLayerSearch : public QWidget {
  Q_OBJECT

public:
  TformLayerSearch(TLayerManager& manager, TMapNavigator& navigator, QWidget* parent);

  // Prepares the window for the theme and shows it.
  void ShowFor(TLayer& theme);
  void FindFirst();
  void FindNext();
  int Occurrence() const { return occurrence_; }

  QLabel* panelTheme = nullptr;
  QComboBox* comboboxField = nullptr;
  QComboBox* cmbValue = nullptr;
  QCheckBox* chkZoomToFeatures = nullptr;
  QRadioButton* rbZoomToShape = nullptr;
  QRadioButton* rbZoomToScale = nullptr;
  QComboBox* cmbScale = nullptr;
  QPushButton* btnFindFirst = nullptr;
  QPushButton* btnFindNext = nullptr;
  QPushButton* btnClose = nullptr;

private:
  // The next occurrence: zooms to it and flashes it; false when there is none (the count then
  // starts again).
  bool Search();
  void RememberValue();

  TLayerManager& manager_;
  TMapNavigator& navigator_;
  TLayer* theme_ = nullptr;
  int occurrence_ = 0;
};
