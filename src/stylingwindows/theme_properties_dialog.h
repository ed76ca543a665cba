#pragma once
// "Theme Properties": every setting of a feature theme, on nine pages (General, Drawing, Filter,
// SDE Filter, Fields, Coordinate System, Editing, Misc, Hot Link). The dialog edits copies of the
// theme's default and selection symbols and a renderer of its own; Ok writes every page back to
// the theme, Cancel re-attaches the renderer the theme had at opening and writes nothing.
//
// The renderer: choosing a kind makes a new renderer of it (ChooseThemeRenderer); "&Edit..." opens
// the dialog registered for the kind. Class breaks, dot density, label and value map renderers
// are edited on a copy kept only when their dialog ends with Ok. The other kinds are attached to
// the theme at once and edited there; those edits cannot be taken back, so "&Cancel" is disabled
// afterwards and the dialog closes only with Ok.

#include <QDialog>
#include <functional>
#include <memory>

#include "component/symbol.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TLayer;
class TLayerManager;
class TSymbolSwatch;

namespace cv::mc {
class MapView;
class Renderer;
}  // namespace cv::mc

class TformLayerProperties : public QDialog {
  Q_OBJECT

public:
  TformLayerProperties(TLayerManager& manager, TLayer& layer, cv::mc::MapView* map, QWidget* parent = nullptr);
  ~TformLayerProperties() override;

  // Shows the dialog through the dialog seam; true when Ok wrote the settings.
  bool Execute();

  // What the dialog holds until Ok.
  const cv::mc::Symbol& DefaultSymbol() const { return symbol_; }
  const cv::mc::Symbol& SelectionSymbol() const { return selectionSymbol_; }
  std::shared_ptr<cv::mc::Renderer> EditedRenderer() const { return renderer_; }
  int EditedRendererKind() const { return rendererKind_; }
  bool CoordinateSystemChanged() const { return coordinateSystemChanged_; }

  // The handlers of the controls.
  void RendererChosen(int item);
  void EditRendererClick();
  void MapTipsClick();
  void ExtentClick();
  void ExpressionClick();
  void AddFilterFieldClick();
  void DeleteFilterFieldClick();
  void RefreshFieldsClick();
  void CoordinateSystemClick();
  // A system found by code or name in the chooser, as the projection file it wrote.
  void ChooseCoordinateSystemClick();
  void ClearCoordinateSystemClick();
  void ExportCoordinateSystemClick();
  void AdvancedEditingClick();
  void HotLinkBasePathClick();
  void HotLinkApplicationClick();

  QTabWidget* pgcProperties = nullptr;
  // "General"
  QLineEdit* editName = nullptr;
  QCheckBox* checkboxDrawScale = nullptr;
  QLineEdit* editMaxScale = nullptr;
  QLineEdit* editMinScale = nullptr;
  QLineEdit* edtIdentityTolerance = nullptr;
  QComboBox* cmbIDField = nullptr;
  QLineEdit* edtID = nullptr;
  QCheckBox* chkAlwaysVisibleInPrint = nullptr;
  QPushButton* btnMapTips = nullptr;
  // "Drawing"
  TSymbolSwatch* paintboxSymbol = nullptr;
  TSymbolSwatch* pbSelection = nullptr;
  QComboBox* cmbRenderer = nullptr;
  QPushButton* buttonEditRenderer = nullptr;
  QCheckBox* cbExpanded = nullptr;
  QCheckBox* cbPrint = nullptr;
  // "Filter"
  QLineEdit* edtExpression = nullptr;
  QPushButton* btnExpression = nullptr;
  QRadioButton* rbAttributes = nullptr;
  QRadioButton* rbExtent = nullptr;
  QRadioButton* rbSDE = nullptr;
  QLineEdit* edtXMin = nullptr;
  QLineEdit* edtYMin = nullptr;
  QLineEdit* edtXMax = nullptr;
  QLineEdit* edtYMax = nullptr;
  QPushButton* btnExtent = nullptr;
  // "SDE Filter"
  QListWidget* lstFilterFields = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  // "Fields"
  QTableWidget* grdFields = nullptr;
  QPushButton* btnRefresh = nullptr;
  // "Coordinate System"
  QLineEdit* edtCoordinateSystem = nullptr;
  QPushButton* btnCoordinateSystem = nullptr;
  QPushButton* btnChooseCoordinateSystem = nullptr;
  QPushButton* btnClearCoordinateSystem = nullptr;
  QPushButton* btnExportCoordinateSystem = nullptr;
  // "Editing"
  QCheckBox* cbAllowEditing = nullptr;
  QCheckBox* chkEnforceTopology = nullptr;
  QCheckBox* chkAllowUndo = nullptr;
  QCheckBox* cbSnappingTheme = nullptr;
  QLineEdit* edtSnappingTolerance = nullptr;
  QListWidget* lstSnappingTypes = nullptr;
  QPushButton* btnAdvancedEditing = nullptr;
  // "Misc"
  QLineEdit* edtPath = nullptr;
  // "Hot Link"
  QComboBox* cmbHotLinkThemeField = nullptr;
  QLineEdit* edtHotLinkBasePath = nullptr;
  QPushButton* btnHotLinkBasePath = nullptr;
  QRadioButton* rbHotLinkDefaultApplication = nullptr;
  QRadioButton* rbHotLinkUserDefinedApplication = nullptr;
  QLineEdit* edtHotLinkApplication = nullptr;
  QPushButton* btnHotLinkApplication = nullptr;
  QLineEdit* edtHotLinkCommandLine = nullptr;

  // Disabled once a renderer was edited on the theme itself.
  QPushButton* btnCancel = nullptr;

public slots:
  // Refused while "&Cancel" is disabled: the dialog then closes only with Ok.
  void reject() override;

private:
  QWidget* CreateGeneralPage();
  QWidget* CreateDrawingPage();
  QWidget* CreateFilterPage();
  QWidget* CreateSdeFilterPage();
  QWidget* CreateFieldsPage();
  QWidget* CreateCoordinateSystemPage();
  QWidget* CreateEditingPage();
  QWidget* CreateMiscPage();
  QWidget* CreateHotLinkPage();
  void LoadSettings();
  void FillFieldGrid();
  void ShowRendererChoice();
  // The theme's renderer becomes renderer; background records made for another renderer go.
  void AttachRenderer(const std::shared_ptr<cv::mc::Renderer>& renderer, int kind);
  // The Symbol Editor on a copy of symbol, for the theme's geometry; Ok copies it back.
  void Apply();

  TLayerManager& manager_;
  TLayer& layer_;
  cv::mc::MapView* map_;
  cv::mc::Symbol symbol_;
  cv::mc::Symbol selectionSymbol_;
  std::shared_ptr<cv::mc::Renderer> openingRenderer_;
  int openingRendererKind_ = 0;
  std::shared_ptr<cv::mc::Renderer> renderer_;
  int rendererKind_ = 0;
  bool coordinateSystemChanged_ = false;
};

// Makes the theme properties and image properties dialogs the ones themes open (TLayer's
// ShowProperties) and registers the renderer dialogs; safe to call more than once.
void InstallThemePropertiesDialogs();
