#pragma once
// "Cartoveris Map Setup": the map-wide settings of a map window and its layer manager on six
// pages (map information, general view settings, internet publishing, coordinate systems,
// units of measure, the timer script). Made for one use: Fill reads the settings, the user edits
// them, Apply writes them back after OK.

#include <QColor>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class TfrmMap;

class TfrmMapSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMapSetup(TfrmMap& window, QWidget* parent = nullptr);

  // Fills every control from the window and its layer manager and remembers the view's extent.
  void Fill();
  // Writes the controls back (after OK); unreadable numbers take their defaults.
  void Apply();

  // The projection files chosen (the boxes show them shortened); empty when removed.
  QString MapCoordinateSystemFile() const { return mapSystemFile_; }
  QString DisplayCoordinateSystemFile() const { return displaySystemFile_; }
  void SetMapCoordinateSystemFile(const QString& file);
  void SetDisplayCoordinateSystemFile(const QString& file);
  QColor BackgroundColour() const { return background_; }
  QColor HighlightColour() const { return highlight_; }
  void SetBackgroundColour(const QColor& colour);
  void SetHighlightColour(const QColor& colour);

  // The internet services file of the internet folder: one section per service, its "server"
  // value "address,port".
  static QString InternetServicesFile();

  void accept() override;

private:
  QWidget* BuildInformationPage();
  QWidget* BuildGeneralPage();
  QWidget* BuildInternetPage();
  QWidget* BuildCoordinateSystemPage();
  QWidget* BuildMeasurementPage();
  QWidget* BuildTimerPage();
  // Enables the name list with the check box and, when checked, refills it with the services.
  void AllowInternetClicked();
  // Shows the address and port of the chosen service.
  void InternetNameChosen();
  // A projection file for the view (or display) system: chosen by code or name, or as a file.
  void BrowseProjectionFile(bool display, bool byCode);
  void BrowseTimerScript();
  void ShowFile(QLineEdit* edit, const QString& file);
  void UpdateSwatches();

  TfrmMap& window_;
  QString mapSystemFile_;
  QString displaySystemFile_;
  QColor background_;
  QColor highlight_;

  QLineEdit* edtMapName = nullptr;
  QPlainTextEdit* memMapDescription = nullptr;
  QLineEdit* edtMapFilename = nullptr;
  QCheckBox* chkHighlightTOC = nullptr;
  QPushButton* pnlHighlightTOCColour = nullptr;
  QPushButton* pnlBackground = nullptr;
  QLineEdit* edtRotation = nullptr;
  QSlider* tbRefresh = nullptr;
  QLineEdit* edtScale = nullptr;
  QLineEdit* edtMaxFileBuffer = nullptr;
  QLineEdit* edtPanningOffset = nullptr;
  QCheckBox* chkScrollBars = nullptr;
  QCheckBox* chkAllowInternet = nullptr;
  QComboBox* cmbInternetName = nullptr;
  QLineEdit* edtIPAddress = nullptr;
  QLineEdit* edtPort = nullptr;
  QLineEdit* edtRequestsProcessed = nullptr;
  QLineEdit* edtCoordinateSystem = nullptr;
  QLineEdit* edtDisplayCoordinateSystem = nullptr;
  QCheckBox* chkExchange = nullptr;
  QCheckBox* chkNegateX = nullptr;
  QCheckBox* chkNegateY = nullptr;
  QLineEdit* edtDecimals = nullptr;
  QLineEdit* edtDistanceUOM = nullptr;
  QLineEdit* edtDistanceAbrev = nullptr;
  QLineEdit* edtDistanceFactor = nullptr;
  QLineEdit* edtDistanceDP = nullptr;
  QLineEdit* edtAreaUOM = nullptr;
  QLineEdit* edtAreaAbrev = nullptr;
  QLineEdit* edtAreaFactor = nullptr;
  QLineEdit* edtAreaDP = nullptr;
  QLineEdit* edtTimerScript = nullptr;
  QLineEdit* edtTimerCycle = nullptr;
  QCheckBox* chkEnableTimer = nullptr;
};
