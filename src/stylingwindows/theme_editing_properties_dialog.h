#pragma once
// "Theme Editing Properties": the editing settings of a feature theme (its EditingProperties) on
// five pages, "General", "Attributes", "Coordinates", "Dir and Dist" and "Symbols". The dialog
// works on a copy taken when it opens, symbols edited in the symbol editors included; only Ok
// writes the copy back to the theme.

#include <QDialog>

#include "document/theme_parts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TLayer;
class TLayerManager;
class TSymbolSwatch;
class TTextSymbolPanel;

namespace cv::mc {
class MapView;
}  // namespace cv::mc

class TfrmThemeEditingProperties : public QDialog {
  Q_OBJECT

public:
  // map: the view whose extent "Set to Defaults" looks at (may be none).
  TfrmThemeEditingProperties(TLayerManager& manager, TLayer& layer, cv::mc::MapView* map, QWidget* parent = nullptr);

  // Shows the dialog through the dialog seam; true when Ok wrote the settings to the theme.
  bool Execute();

  // The settings as the controls hold them now.
  GEditingProperties EditedProperties() const;

  // The handlers of the buttons.
  void FormFileClick();
  void DefaultsFileClick();
  void ClearDefaultsClick();
  void SetToDefaultsClick();

  QTabWidget* pgcEditing = nullptr;
  // "General"
  QCheckBox* chkPromptOnDelete = nullptr;
  QCheckBox* chkPromptOnAdd = nullptr;
  QCheckBox* chkClearSelection = nullptr;
  QLineEdit* edtXConstant = nullptr;
  QLineEdit* edtYConstant = nullptr;
  QCheckBox* chkExchange = nullptr;
  QCheckBox* chkNegateX = nullptr;
  QCheckBox* chkNegateY = nullptr;
  QSpinBox* edtCoordinateDP = nullptr;
  QSpinBox* edtTracingTolerance = nullptr;
  QSpinBox* edtTracingInterval = nullptr;
  // "Attributes"
  QLineEdit* edtFormCaption = nullptr;
  QSpinBox* edtLabelWidth = nullptr;
  QSpinBox* edtControlWidth = nullptr;
  QRadioButton* rbAutoForm = nullptr;
  QRadioButton* rbUserForm = nullptr;
  QLabel* pnlFormFile = nullptr;
  QPushButton* btnFormFile = nullptr;
  QLabel* pnlDefaultsFile = nullptr;
  QPushButton* btnDefaultsFile = nullptr;
  QPushButton* btnClearDefaults = nullptr;
  // "Coordinates"
  QLineEdit* edtInsertTolerance = nullptr;
  QLineEdit* edtIdentityTolerance = nullptr;
  QLineEdit* edtDuplicateTolerance = nullptr;
  QPushButton* btnSetToDefaults = nullptr;
  QCheckBox* chkSnap = nullptr;
  QRadioButton* rbSnapCurrent = nullptr;
  QRadioButton* rbSnapAll = nullptr;
  QRadioButton* rbSnapTheme = nullptr;
  QLineEdit* edtSnapLayer = nullptr;
  QLineEdit* edtSnapTolerance = nullptr;
  QCheckBox* chkAutoSnap = nullptr;
  QRadioButton* rbInsertToFeature = nullptr;
  QRadioButton* rbInsertToInsert = nullptr;
  QRadioButton* rbInsertAverage = nullptr;
  // "Dir and Dist"
  QRadioButton* rbDirectionNorth = nullptr;
  QRadioButton* rbDirectionSouth = nullptr;
  QRadioButton* rbDirectionDMS = nullptr;
  QRadioButton* rbDirectionDegrees = nullptr;
  QRadioButton* rbDirectionRadians = nullptr;
  QSpinBox* edtDirectionDP = nullptr;
  QRadioButton* rbDistanceMapUnits = nullptr;
  QRadioButton* rbDistanceFeet = nullptr;
  QRadioButton* rbDistanceMetres = nullptr;
  QSpinBox* edtDistanceDP = nullptr;
  // "Symbols"
  TSymbolSwatch* pbConstructionCoordinate = nullptr;
  TSymbolSwatch* pbNewCoordinate = nullptr;
  TSymbolSwatch* pbConstructionLine = nullptr;
  TSymbolSwatch* pbNewLine = nullptr;
  TSymbolSwatch* pbConstructionPolygon = nullptr;
  TSymbolSwatch* pbNewPolygon = nullptr;
  TTextSymbolPanel* pnlConstructionText = nullptr;
  QCheckBox* chkDrawText = nullptr;
  QLineEdit* edtTextOffset = nullptr;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QWidget* CreateGeneralPage();
  QWidget* CreateAttributesPage();
  QWidget* CreateCoordinatesPage();
  QWidget* CreateDirectionsPage();
  QWidget* CreateSymbolsPage();
  // A preview of one of the symbol texts; an edit there replaces the text in the copy.
  TSymbolSwatch* SymbolPreview(const QString& name, int kind, QString GEditingProperties::*field, QWidget* parent);
  void LoadProperties();
  // The X and Y constants with as many decimals as the coordinate decimal places say.
  void ShowConstants(double x, double y);
  void ShowFileNames();

  TLayerManager& manager_;
  TLayer& layer_;
  cv::mc::MapView* map_;
  GEditingProperties edited_;  // the copy; its symbol texts and file names change as edited
};

// Makes this dialog the one feature themes open for their editing properties (TLayer's
// ShowEditingProperties); safe to call more than once.
void InstallEditingPropertiesDialog();
