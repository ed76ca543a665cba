/*
 * Runs the "Theme Properties" dialog for one theme on nine pages. The constructor builds the
 * pages, then LoadSettings copies the theme's state into the controls and keeps its own copies of
 * the two symbols and of the renderer and its kind. Execute shows the form: Ok hands everything to
 * Apply, which writes it back to the theme; Cancel only puts the opening renderer back. Renderers
 * of the copy-edited kinds are edited on a clone. Other kinds are attached to the theme and edited
 * there, which disables Cancel so the dialog can then only end with Ok.
 * InstallThemePropertiesDialogs puts this dialog and the image dialog into TLayer's hooks.
 */
#include "stylingwindows/theme_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "common/settings.h"
#include "component/geometry_types.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/renderer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "documentwindows/coordinate_system_chooser.h"
#include "documentwindows/query_builder.h"
#include "mapview/map_widget.h"
#include "styling/renderer_catalogue.h"
#include "styling/theme_renderer_choice.h"
#include "stylingwindows/form_buttons.h"
#include "stylingwindows/form_parts.h"
#include "stylingwindows/image_properties_dialog.h"
#include "stylingwindows/renderer_dialogs.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "stylingwindows/theme_map_tips_dialog.h"
#include "widgets/run_form.h"

namespace {

// Used as the browse button's caption and as the title of both the open and the save projection
// file dialogs.
const QString kProjectionTitle = QStringLiteral("Cartoveris Projection Files...");
// Written as description|pattern pairs separated by bars; both entries match every file.
const QString kProjectionFilter = QStringLiteral("Projection Files (*.*)|*.*|All Files (*.*)|*.*");
// Shown on the Edit button when the renderer can be edited, and also when there is no renderer at
// all.
const QString kEditHint = QStringLiteral("Edit the settings of the renderer.");
// Shown only when a renderer exists but no editor is registered for its kind.
const QString kNoEditorHint = QStringLiteral("The settings of this kind of renderer cannot be edited yet.");
// Tooltip of the Advanced Editing button when no editing properties handler is installed.
const QString kNoEditingDialogHint = QStringLiteral("The editing properties are not available yet.");

// The snapping types in the order of their list entries (and of their bits).
const char* const kSnappingTypeNames[] = {"Coordinates", "Mid-Points", "Centroids", "Perpendiculars"};

// The tolerances are shown with more decimals than the filter extent corners; both drop trailing
// zeros through the "#" digits.
QString toleranceText(double value) { return cv::formatFloat(QStringLiteral("0.##########"), value); }
QString extentText(double value) { return cv::formatFloat(QStringLiteral("0.######"), value); }

// A field list that asks for its fields when it is first dropped down; its text may be any name.
class TFieldComboBox : public QComboBox {
public:
  // Editable, with NoInsert, so a typed name stays as text and is never added to the list.
  TFieldComboBox(const QString& name, std::function<QStringList()> fields, QWidget* parent)
      : QComboBox(parent), fields_(std::move(fields)) {
    setObjectName(name);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumWidth(180);
  }

  // The list is filled on the first drop-down only. The field names are asked for then, not when
  // the dialog opens.
  void showPopup() override {
    if (!filled_) {
      filled_ = true;
      const QString text = currentText();
      addItem(QStringLiteral("<NONE>"));
      addItems(fields_());
      // Adding items to an empty combo makes item 0 current and replaces the edit text with
      // "<NONE>". Clearing the index and restoring the text keeps what was shown before.
      setCurrentIndex(-1);
      setEditText(text);
    }
    QComboBox::showPopup();
  }

private:
  // Called once, on the first drop-down; the lambdas given here read the theme's field names.
  std::function<QStringList()> fields_;
  // Set before filling, so later drop-downs show the list as it was filled.
  bool filled_ = false;
};

// A swatch of the theme's symbols, of the shape it draws (the text and image themes show their
// pictures).
TSymbolSwatch* themeSwatch(const QString& name, TLayerShape shape, QWidget* parent) {
  // The 36 by 36 size is the same for both swatches on the Drawing page.
  auto* swatch = new TSymbolSwatch(name, shape, parent);
  swatch->setFixedSize(36, 36);
  return swatch;
}

// A swatch with its two-line caption beside it.
QHBoxLayout* swatchRow(TSymbolSwatch* panel, const QString& caption, QWidget* parent) {
  // For the caption "Default" the label reads "Default" over "Symbol".
  auto* row = new QHBoxLayout;
  row->addWidget(panel);
  row->addWidget(new QLabel(caption + QStringLiteral("\nSymbol"), parent));
  row->addStretch();
  return row;
}

// The folder the projection file dialogs start in: the install folder's "Coordinate Systems"
// when it exists.
QString projectionFolder() {
  // Returns an empty string when that folder does not exist, so the file dialogs get no start
  // folder.
  const QString folder = cv::withTrailingSeparator(ServerInitialize().installDir()) + QStringLiteral("Coordinate Systems");
  return QDir(folder).exists() ? folder : QString();
}

// Any code other than the five field types is shown as "unknown".
QString fieldTypeText(int type) {
  switch (type) {
    case cv::mc::fieldInteger: return QStringLiteral("integer");
    case cv::mc::fieldDouble: return QStringLiteral("double");
    case cv::mc::fieldDate: return QStringLiteral("date");
    case cv::mc::fieldString: return QStringLiteral("string");
    case cv::mc::fieldBoolean: return QStringLiteral("boolean");
    default: return QStringLiteral("unknown");
  }
}

// Removes background renderers from the last one down until none are left, passing false each
// time.
void dropBackgroundRecords(TLayer& layer) {
  while (layer.BackgroundRendererCount() > 0) layer.RemoveBackgroundRenderer(layer.BackgroundRendererCount() - 1, false);
}

// Depends on the order of the renderer kinds: every kind from rendererClassBreaks to
// rendererValueMap, both included, is edited on a copy.
bool isCopyEditedKind(int kind) { return kind >= rendererClassBreaks && kind <= rendererValueMap; }

}  // namespace


// The order of the tabs fixes their indexes; LoadSettings selects index 0. btnCancel is found by
// object name after OkCancelRow has built the buttons; reject and Execute depend on it. The busy
// cursor covers LoadSettings, which may read the field list.
TformLayerProperties::TformLayerProperties(TLayerManager& manager, TLayer& layer, cv::mc::MapView* map, QWidget* parent)
    : QDialog(parent), manager_(manager), layer_(layer), map_(map) {
  setObjectName(QStringLiteral("formLayerProperties"));
  setWindowTitle(QStringLiteral("Theme Properties"));

  pgcProperties = new QTabWidget(this);
  pgcProperties->setObjectName(QStringLiteral("pgcProperties"));
  pgcProperties->setUsesScrollButtons(false);  // every page's tab in sight
  pgcProperties->addTab(CreateGeneralPage(), QStringLiteral("General"));
  pgcProperties->addTab(CreateDrawingPage(), QStringLiteral("Drawing"));
  pgcProperties->addTab(CreateFilterPage(), QStringLiteral("Filter"));
  pgcProperties->addTab(CreateSdeFilterPage(), QStringLiteral("SDE Filter"));
  pgcProperties->addTab(CreateFieldsPage(), QStringLiteral("Fields"));
  pgcProperties->addTab(CreateCoordinateSystemPage(), QStringLiteral("Coordinate System"));
  pgcProperties->addTab(CreateEditingPage(), QStringLiteral("Editing"));
  pgcProperties->addTab(CreateMiscPage(), QStringLiteral("Misc"));
  pgcProperties->addTab(CreateHotLinkPage(), QStringLiteral("Hot Link"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcProperties);
  layout->addLayout(OkCancelRow(*this));
  // Relies on OkCancelRow giving its cancel button the object name "btnCancel".
  btnCancel = findChild<QPushButton*>(QStringLiteral("btnCancel"));

  cv::BusyCursor busy;
  LoadSettings();
}

TformLayerProperties::~TformLayerProperties() = default;

// ---- pages ----

QWidget* TformLayerProperties::CreateGeneralPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsGeneral"));
  editName = NamedEdit(QStringLiteral("editName"), page);
  checkboxDrawScale = NamedCheck(QStringLiteral("Dra&w Scale"), QStringLiteral("checkboxDrawScale"), page);
  editMaxScale = NamedEdit(QStringLiteral("editMaxScale"), page);
  editMinScale = NamedEdit(QStringLiteral("editMinScale"), page);
  // The same tooltip on the check box and both scale boxes, since the three set one range.
  for (QWidget* w : {static_cast<QWidget*>(checkboxDrawScale), static_cast<QWidget*>(editMaxScale),
                     static_cast<QWidget*>(editMinScale)})
    w->setToolTip(QStringLiteral("Scale range at which the theme becomes visible."));
  edtIdentityTolerance = NamedEdit(QStringLiteral("edtIdentityTolerance"), page);
  // The type argument is 0 here, where the map tips dialog passes its type mask. The lambda
  // captures this and runs only on the first drop-down.
  cmbIDField = new TFieldComboBox(QStringLiteral("cmbIDField"), [this] {
    QStringList fields;
    layer_.GetFieldNames(0, &fields, false, false);
    return fields;
  }, page);
  cmbIDField->setToolTip(QStringLiteral("The field used to identify features in the theme."));
  edtID = NamedEdit(QStringLiteral("edtID"), page);
  edtID->setToolTip(QStringLiteral("The type or identity of the theme."));
  chkAlwaysVisibleInPrint = NamedCheck(QStringLiteral("Theme is Always Visible when Printing"),
                                       QStringLiteral("chkAlwaysVisibleInPrint"), page);
  // The map tips dialog opened from here writes the Hints itself when it ends with Ok.
  btnMapTips = NamedButton(QStringLiteral("&Map Tips"), QStringLiteral("btnMapTips"), page);
  connect(btnMapTips, &QPushButton::clicked, this, [this] { MapTipsClick(); });

  auto* scales = new QHBoxLayout;
  scales->addWidget(editMaxScale);
  scales->addWidget(new QLabel(QStringLiteral("down to"), page));
  scales->addWidget(editMinScale);
  auto* tolerance = new QHBoxLayout;
  tolerance->addWidget(edtIdentityTolerance);
  tolerance->addWidget(new QLabel(QStringLiteral("map units"), page));

  auto* grid = new QGridLayout(page);
  grid->addWidget(BuddyLabel(QStringLiteral("Theme &Name"), editName, page), 0, 0);
  grid->addWidget(editName, 0, 1);
  grid->addWidget(checkboxDrawScale, 1, 0);
  grid->addLayout(scales, 1, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Theme Identity Tolerance"), edtIdentityTolerance, page), 2, 0);
  grid->addLayout(tolerance, 2, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Theme &Key"), cmbIDField, page), 3, 0);
  grid->addWidget(cmbIDField, 3, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Theme &ID"), edtID, page), 4, 0);
  grid->addWidget(edtID, 4, 1);
  grid->addWidget(chkAlwaysVisibleInPrint, 5, 0, 1, 2);
  grid->addWidget(btnMapTips, 6, 0);
  grid->setRowStretch(7, 1);
  return page;
}

QWidget* TformLayerProperties::CreateDrawingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsDrawing"));
  // Each swatch's Edited signal copies its symbol into symbol_ or selectionSymbol_; the theme
  // keeps its symbols until Apply.
  paintboxSymbol = themeSwatch(QStringLiteral("paintboxSymbol"), layer_.Shape, page);
  connect(paintboxSymbol, &TSymbolSwatch::Edited, this, [this] { symbol_ = *paintboxSymbol->Symbol(); });
  pbSelection = themeSwatch(QStringLiteral("pbSelection"), layer_.Shape, page);
  connect(pbSelection, &TSymbolSwatch::Edited, this, [this] { selectionSymbol_ = *pbSelection->Symbol(); });
  cmbRenderer = new QComboBox(page);
  cmbRenderer->setObjectName(QStringLiteral("cmbRenderer"));
  cmbRenderer->addItems(ThemePropertiesItems());
  // activated fires only on a user's choice, so ShowRendererChoice can set the index without
  // calling RendererChosen again.
  connect(cmbRenderer, &QComboBox::activated, this, [this](int item) { RendererChosen(item); });
  buttonEditRenderer = NamedButton(QStringLiteral("&Edit..."), QStringLiteral("buttonEditRenderer"), page);
  connect(buttonEditRenderer, &QPushButton::clicked, this, [this] { EditRendererClick(); });
  cbExpanded = NamedCheck(QStringLiteral("Show Table of Contents Rendering"), QStringLiteral("cbExpanded"), page);
  cbPrint = NamedCheck(QStringLiteral("Show Theme in Printout Legend"), QStringLiteral("cbPrint"), page);

  auto* renderer = new QHBoxLayout;
  renderer->addWidget(BuddyLabel(QStringLiteral("Renderer"), cmbRenderer, page));
  renderer->addWidget(cmbRenderer, 1);
  renderer->addWidget(buttonEditRenderer);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(swatchRow(paintboxSymbol, QStringLiteral("Default"), page));
  layout->addLayout(swatchRow(pbSelection, QStringLiteral("Selection"), page));
  layout->addLayout(renderer);
  layout->addWidget(cbExpanded);
  layout->addWidget(cbPrint);
  layout->addStretch();
  return page;
}

QWidget* TformLayerProperties::CreateFilterPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsFilter"));
  edtExpression = NamedEdit(QStringLiteral("edtExpression"), page);
  btnExpression = BrowseButton(QStringLiteral("btnExpression"), QStringLiteral("Query Builder..."), page);
  connect(btnExpression, &QPushButton::clicked, this, [this] { ExpressionClick(); });

  auto* order = new QGroupBox(QStringLiteral("Filter Order"), page);
  // The three radios share the group box as parent, so checking one unchecks the others.
  rbAttributes = NamedRadio(QStringLiteral("Attributes First"), QStringLiteral("rbAttributes"), order);
  rbExtent = NamedRadio(QStringLiteral("Specified Extent First"), QStringLiteral("rbExtent"), order);
  rbSDE = NamedRadio(QStringLiteral("SDE Optimized"), QStringLiteral("rbSDE"), order);
  auto* orderLayout = new QVBoxLayout(order);
  for (QRadioButton* radio : {rbAttributes, rbExtent, rbSDE}) orderLayout->addWidget(radio);

  auto* extent = new QGroupBox(QStringLiteral("Filter E&xtent"), page);
  edtXMin = NamedEdit(QStringLiteral("edtXMin"), extent);
  edtYMin = NamedEdit(QStringLiteral("edtYMin"), extent);
  edtXMax = NamedEdit(QStringLiteral("edtXMax"), extent);
  edtYMax = NamedEdit(QStringLiteral("edtYMax"), extent);
  btnExtent = NamedButton(QStringLiteral("Extent"), QStringLiteral("btnExtent"), extent);
  connect(btnExtent, &QPushButton::clicked, this, [this] { ExtentClick(); });
  auto* extentGrid = new QGridLayout(extent);
  const std::pair<const char*, QLineEdit*> corners[] = {
      {"X Min", edtXMin}, {"Y Min", edtYMin}, {"X Max", edtXMax}, {"Y Max", edtYMax}};
  // i / 2 gives the row and (i % 2) * 2 the label column: X Min and Y Min fill row 0, X Max and Y
  // Max row 1. The Extent button goes to row 2, column 3.
  for (int i = 0; i < 4; ++i) {
    extentGrid->addWidget(BuddyLabel(QString::fromLatin1(corners[i].first), corners[i].second, extent), i / 2, (i % 2) * 2);
    extentGrid->addWidget(corners[i].second, i / 2, (i % 2) * 2 + 1);
  }
  extentGrid->addWidget(btnExtent, 2, 3);

  auto* expression = new QHBoxLayout;
  expression->addWidget(edtExpression);
  expression->addWidget(btnExpression);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(BuddyLabel(QStringLiteral("&Filter Expression"), edtExpression, page));
  layout->addLayout(expression);
  layout->addWidget(order);
  layout->addWidget(extent);
  layout->addStretch();
  return page;
}

QWidget* TformLayerProperties::CreateSdeFilterPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsSDEFilter"));
  lstFilterFields = new QListWidget(page);
  lstFilterFields->setObjectName(QStringLiteral("lstFilterFields"));
  btnAdd = NamedButton(QStringLiteral("&Add"), QStringLiteral("btnAdd"), page);
  btnDelete = NamedButton(QStringLiteral("&Delete"), QStringLiteral("btnDelete"), page);
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddFilterFieldClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteFilterFieldClick(); });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDelete);
  buttons->addStretch();
  auto* grid = new QGridLayout(page);
  grid->addWidget(BuddyLabel(QStringLiteral("&Filter Fields"), lstFilterFields, page), 0, 0);
  grid->addWidget(lstFilterFields, 1, 0);
  grid->addLayout(buttons, 1, 1);
  return page;
}

QWidget* TformLayerProperties::CreateFieldsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsFields"));
  // Starts with no rows and five columns; FillFieldGrid sets the row count, and no cell can be
  // edited.
  grdFields = new QTableWidget(0, 5, page);
  grdFields->setObjectName(QStringLiteral("grdFields"));
  grdFields->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Len"),
                                        QStringLiteral("Prec"), QStringLiteral("Scale")});
  grdFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdFields->verticalHeader()->hide();
  // Each row is the font's height plus 6 pixels tall, and the name column takes the spare width.
  grdFields->verticalHeader()->setDefaultSectionSize(grdFields->fontMetrics().height() + 6);
  grdFields->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grdFields->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  btnRefresh = NamedButton(QStringLiteral("Refresh Field List"), QStringLiteral("btnRefresh"), page);
  connect(btnRefresh, &QPushButton::clicked, this, [this] { RefreshFieldsClick(); });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(grdFields);
  layout->addWidget(btnRefresh, 0, Qt::AlignLeft);
  return page;
}

QWidget* TformLayerProperties::CreateCoordinateSystemPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsCoordinateSystem"));
  edtCoordinateSystem = NamedEdit(QStringLiteral("edtCoordinateSystem"), page);
  // Read-only, so only the Browse, Choose and Clear buttons change the text, and each of them also
  // sets coordinateSystemChanged_.
  edtCoordinateSystem->setReadOnly(true);
  btnCoordinateSystem = BrowseButton(QStringLiteral("btnCoordinateSystem"), kProjectionTitle, page);
  btnClearCoordinateSystem =
      NamedButton(QStringLiteral("Clear Coordinate System"), QStringLiteral("btnClearCoordinateSystem"), page);
  btnExportCoordinateSystem =
      NamedButton(QStringLiteral("Export Coordinate System"), QStringLiteral("btnExportCoordinateSystem"), page);
  btnChooseCoordinateSystem =
      NamedButton(QStringLiteral("C&hoose..."), QStringLiteral("btnChooseCoordinateSystem"), page);
  btnChooseCoordinateSystem->setToolTip(QStringLiteral("Find a coordinate system by its code or name."));
  connect(btnCoordinateSystem, &QPushButton::clicked, this, [this] { CoordinateSystemClick(); });
  connect(btnChooseCoordinateSystem, &QPushButton::clicked, this, [this] { ChooseCoordinateSystemClick(); });
  connect(btnClearCoordinateSystem, &QPushButton::clicked, this, [this] { ClearCoordinateSystemClick(); });
  connect(btnExportCoordinateSystem, &QPushButton::clicked, this, [this] { ExportCoordinateSystemClick(); });
  auto* file = new QHBoxLayout;
  file->addWidget(edtCoordinateSystem);
  file->addWidget(btnChooseCoordinateSystem);
  file->addWidget(btnCoordinateSystem);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnClearCoordinateSystem);
  buttons->addWidget(btnExportCoordinateSystem);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(file);
  layout->addLayout(buttons);
  layout->addStretch();
  return page;
}

QWidget* TformLayerProperties::CreateEditingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsEditing"));
  cbAllowEditing = NamedCheck(QStringLiteral("&Enable Feature Editing"), QStringLiteral("cbAllowEditing"), page);
  chkEnforceTopology = NamedCheck(QStringLiteral("Enforce &Topology"), QStringLiteral("chkEnforceTopology"), page);
  chkAllowUndo = NamedCheck(QStringLiteral("Enable Undo Functionality"), QStringLiteral("chkAllowUndo"), page);
  cbSnappingTheme = NamedCheck(QStringLiteral("Snapping Theme"), QStringLiteral("cbSnappingTheme"), page);
  edtSnappingTolerance = NamedEdit(QStringLiteral("edtSnappingTolerance"), page);
  // One checkable item per name, in order. LoadSettings and Apply look items up by the snapping
  // type's value, so the names must stay in the types' order.
  lstSnappingTypes = new QListWidget(page);
  lstSnappingTypes->setObjectName(QStringLiteral("lstSnappingTypes"));
  for (const char* name : kSnappingTypeNames) {
    auto* item = new QListWidgetItem(QString::fromLatin1(name), lstSnappingTypes);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  lstSnappingTypes->setMaximumHeight(90);
  btnAdvancedEditing =
      NamedButton(QStringLiteral("Advanced Editing..."), QStringLiteral("btnAdvancedEditing"), page);
  connect(btnAdvancedEditing, &QPushButton::clicked, this, [this] { AdvancedEditingClick(); });
  auto* tolerance = new QHBoxLayout;
  tolerance->addWidget(cbSnappingTheme);
  tolerance->addWidget(edtSnappingTolerance);
  tolerance->addWidget(new QLabel(QStringLiteral("map units"), page));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(cbAllowEditing);
  layout->addWidget(chkEnforceTopology);
  layout->addWidget(chkAllowUndo);
  layout->addLayout(tolerance);
  layout->addWidget(lstSnappingTypes);
  layout->addWidget(btnAdvancedEditing, 0, Qt::AlignLeft);
  layout->addStretch();
  return page;
}

QWidget* TformLayerProperties::CreateMiscPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsMisc"));
  edtPath = NamedEdit(QStringLiteral("edtPath"), page);
  // Read-only: the path is shown here but never written back.
  edtPath->setReadOnly(true);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(BuddyLabel(QStringLiteral("Theme Path"), edtPath, page));
  layout->addWidget(edtPath);
  layout->addStretch();
  return page;
}

QWidget* TformLayerProperties::CreateHotLinkPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsHotLink"));
  // Same field source as the key combo; the text is written to HotLinkField as typed or chosen.
  cmbHotLinkThemeField = new TFieldComboBox(QStringLiteral("cmbHotLinkThemeField"), [this] {
    QStringList fields;
    layer_.GetFieldNames(0, &fields, false, false);
    return fields;
  }, page);
  edtHotLinkBasePath = NamedEdit(QStringLiteral("edtHotLinkBasePath"), page);
  btnHotLinkBasePath = BrowseButton(QStringLiteral("btnHotLinkBasePath"), QStringLiteral("Select Folder or Path..."), page);
  // The two radios share the page as parent, so exactly one of them is checked after LoadSettings.
  rbHotLinkDefaultApplication =
      NamedRadio(QStringLiteral("Default Windows Application"), QStringLiteral("rbHotLinkDefaultApplication"), page);
  rbHotLinkUserDefinedApplication =
      NamedRadio(QStringLiteral("User Defined Application"), QStringLiteral("rbHotLinkUserDefinedApplication"), page);
  edtHotLinkApplication = NamedEdit(QStringLiteral("edtHotLinkApplication"), page);
  btnHotLinkApplication = BrowseButton(QStringLiteral("btnHotLinkApplication"), QStringLiteral("Open With..."), page);
  edtHotLinkCommandLine = NamedEdit(QStringLiteral("edtHotLinkCommandLine"), page);
  connect(btnHotLinkBasePath, &QPushButton::clicked, this, [this] { HotLinkBasePathClick(); });
  connect(btnHotLinkApplication, &QPushButton::clicked, this, [this] { HotLinkApplicationClick(); });

  auto* grid = new QGridLayout(page);
  grid->addWidget(BuddyLabel(QStringLiteral("Theme Field"), cmbHotLinkThemeField, page), 0, 0);
  grid->addWidget(cmbHotLinkThemeField, 0, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Base Folder or Path"), edtHotLinkBasePath, page), 1, 0);
  grid->addWidget(edtHotLinkBasePath, 1, 1);
  grid->addWidget(btnHotLinkBasePath, 1, 2);
  grid->addWidget(rbHotLinkDefaultApplication, 2, 0, 1, 2);
  grid->addWidget(rbHotLinkUserDefinedApplication, 3, 0, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Open With"), edtHotLinkApplication, page), 4, 0);
  grid->addWidget(edtHotLinkApplication, 4, 1);
  grid->addWidget(btnHotLinkApplication, 4, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Command Line Params"), edtHotLinkCommandLine, page), 5, 0);
  grid->addWidget(edtHotLinkCommandLine, 5, 1);
  grid->setRowStretch(6, 1);
  return page;
}

// ---- showing ----

void TformLayerProperties::LoadSettings() {
  // Opens on the General page whatever page was shown last.
  pgcProperties->setCurrentIndex(0);
  // The symbols are edited as copies; the selection of a theme without a symbol of its own starts
  // from the theme's symbol in yellow, as a newly loaded theme's does.
  symbol_ = layer_.DefaultSymbol();
  // The theme's selection symbol is copied when it has one of its own.
  if (layer_.Selection.HasSymbol()) {
    selectionSymbol_ = *layer_.Selection.Symbol();
  } else {
    TMapSelection initial;
    initial.InitialiseFromSymbol(symbol_);
    selectionSymbol_ = *initial.Symbol();
  }
  // The swatches show the copies; their edits change only these copies.
  paintboxSymbol->SetSymbol(symbol_);
  pbSelection->SetSymbol(selectionSymbol_);

  editName->setText(layer_.Name());
  edtID->setText(layer_.LayerID);
  // Checked only for a positive maximum scale; the two scale texts are loaded either way.
  checkboxDrawScale->setChecked(layer_.MaxScale > 0);
  editMaxScale->setText(ScaleText(layer_.MaxScale));
  editMinScale->setText(ScaleText(layer_.MinScale));
  chkAlwaysVisibleInPrint->setChecked(layer_.AlwaysVisibleInPrint);
  edtIdentityTolerance->setText(toleranceText(layer_.IDTolerance));

  // The opening renderer and kind are kept so Execute can put them back on Cancel.
  openingRenderer_ = renderer_ = layer_.MapRenderer();
  openingRendererKind_ = rendererKind_ = layer_.Renderer();
  ShowRendererChoice();

  // Each page is found through the parent of one of its controls. The SDE Filter page is enabled
  // only for SDE themes, and the Filter page only for map themes.
  const int sdePage = pgcProperties->indexOf(lstFilterFields->parentWidget());
  pgcProperties->setTabEnabled(sdePage, layer_.TypeOfLayer == layerSDE);
  pgcProperties->setTabEnabled(pgcProperties->indexOf(edtExpression->parentWidget()), layer_.IsMapLayer());
  // The grid is filled only for shapefile and coverage themes; for other themes it stays empty
  // until Refresh is pressed.
  if (layer_.TypeOfLayer == layerShapefile || layer_.TypeOfLayer == layerCoverage) FillFieldGrid();

  cmbIDField->setEditText(layer_.IDField);
  edtExpression->setText(layer_.FilterExpression());
  // A filter order other than 0, 1 or 2 leaves all three radios unchecked.
  switch (layer_.FilterOrder()) {
    case 0: rbAttributes->setChecked(true); break;
    case 1: rbExtent->setChecked(true); break;
    case 2: rbSDE->setChecked(true); break;
    default: break;
  }
  double xmin, ymin, xmax, ymax;
  // The four corners come back through the reference arguments.
  layer_.GetFilterExtent(xmin, ymin, xmax, ymax);
  edtXMin->setText(extentText(xmin));
  edtYMin->setText(extentText(ymin));
  edtXMax->setText(extentText(xmax));
  edtYMax->setText(extentText(ymax));
  QStringList filterFields;
  layer_.GetFilterFields(filterFields);
  lstFilterFields->addItems(filterFields);

  cbPrint->setChecked(layer_.PrintInLegend);
  cbExpanded->setChecked(layer_.Expanded);
  // Editing is offered only where the theme's records can be written.
  const bool updatable = layer_.IsMapLayer() && !layer_.ReadOnly();
  // On a theme that cannot be written, the box is disabled and unchecked, so Apply stores false.
  cbAllowEditing->setEnabled(updatable);
  cbAllowEditing->setChecked(updatable && layer_.AllowEditing);
  chkEnforceTopology->setChecked(layer_.EnforceTopology);
  chkAllowUndo->setChecked(layer_.AllowUndo());
  cbSnappingTheme->setChecked(layer_.SnappingLayer);
  edtSnappingTolerance->setText(toleranceText(layer_.SnappingTolerance));
  // An item is checked when the theme's SnappingTypes holds that type's bit.
  for (int type = snapCoordinate; type <= snapLine; ++type)
    lstSnappingTypes->item(type)->setCheckState(layer_.SnappingTypes & SnappingTypeBit(GSnappingType(type)) ? Qt::Checked
                                                                                                           : Qt::Unchecked);
  // Enabled only when TLayer's hooks hold an editingProperties handler.
  const bool advanced = bool(TLayer::hooks().editingProperties);
  btnAdvancedEditing->setEnabled(advanced);
  if (!advanced) btnAdvancedEditing->setToolTip(kNoEditingDialogHint);

  // A coordinate system that came without a projection file cannot be changed here.
  const bool predefined = layer_.IsProjected() && layer_.CoordinateSystemFilename.isEmpty();
  // Export stays enabled, since it writes whatever system the theme has.
  edtCoordinateSystem->setText(predefined ? QStringLiteral("predefined coordinate system")
                                          : layer_.CoordinateSystemFilename);
  for (QWidget* w : {static_cast<QWidget*>(edtCoordinateSystem), static_cast<QWidget*>(btnCoordinateSystem),
                     static_cast<QWidget*>(btnChooseCoordinateSystem), static_cast<QWidget*>(btnClearCoordinateSystem)})
    w->setEnabled(!predefined);

  // The path is shown as the file system spells it: folders and files differ by case here.
  edtPath->setText(QStringLiteral("  ") + layer_.Filename());
  cmbHotLinkThemeField->setEditText(layer_.HotLinkField);
  edtHotLinkBasePath->setText(layer_.HotLinkBasePath);
  // Any HotLinkType other than hlDefaultApplication checks the user-defined radio.
  rbHotLinkDefaultApplication->setChecked(layer_.HotLinkType == hlDefaultApplication);
  rbHotLinkUserDefinedApplication->setChecked(layer_.HotLinkType != hlDefaultApplication);
  edtHotLinkApplication->setText(layer_.HotLinkApplication);
  edtHotLinkCommandLine->setText(layer_.HotLinkCommandLine);
}

void TformLayerProperties::FillFieldGrid() {
  // A theme with no map layer gives an empty field list, which hides the grid. The row count is
  // set before the cells, so a refresh drops rows left over from a longer list.
  cv::BusyCursor busy;
  const cv::mc::MapLayer* source = layer_.MapLayer();
  const QList<cv::mc::FieldInfo> fields = source ? source->fields() : QList<cv::mc::FieldInfo>();
  grdFields->setVisible(!fields.isEmpty());
  grdFields->setRowCount(int(fields.size()));
  for (int row = 0; row < fields.size(); ++row) {
    const cv::mc::FieldInfo& field = fields[row];
    // Precision and scale as databases count them: digits of a number, and digits after its point.
    const bool number = field.type == cv::mc::fieldInteger || field.type == cv::mc::fieldDouble;
    // A double field of length 12 and precision 3 shows Len 12, Prec 12, Scale 3. A string of
    // length 50 shows 50, 0, 0.
    const QString cells[] = {field.name, fieldTypeText(field.type), QString::number(field.length),
                             QString::number(number ? field.length : 0), QString::number(number ? field.precision : 0)};
    for (int column = 0; column < 5; ++column) grdFields->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
}

void TformLayerProperties::ShowRendererChoice() {
  // The combo is always reset to rendererKind_, so a choice that was not accepted shows the
  // previous renderer again.
  cmbRenderer->setCurrentIndex(ThemePropertiesItemIndex(rendererKind_));
  // Editable only when there is a renderer and an editor is registered for its kind.
  const bool editable = renderer_ && RendererDialogFor(TLayerRendererType(rendererKind_));
  buttonEditRenderer->setEnabled(editable);
  buttonEditRenderer->setToolTip(editable || !renderer_ ? kEditHint : kNoEditorHint);
}

// ---- controls ----

void TformLayerProperties::RendererChosen(int item) {
  // ChooseThemeRenderer decides the new renderer and kind. When it is not accepted, renderer_ and
  // rendererKind_ stay as they were.
  const TThemeRendererChoice choice = ChooseThemeRenderer(item, layer_, &manager_);
  if (choice.accepted) {
    renderer_ = choice.renderer;
    rendererKind_ = choice.kind;
  }
  ShowRendererChoice();
}

// Copy-edited kinds work on a clone. Any other kind is attached to the theme and edited there.
// Nothing happens without an editor or a renderer.
void TformLayerProperties::EditRendererClick() {
  const TRendererDialog dialog = RendererDialogFor(TLayerRendererType(rendererKind_));
  if (!dialog || !renderer_) return;
  if (isCopyEditedKind(rendererKind_)) {
    // Edited on a copy: the renderer the dialog holds changes only when the editor ends with Ok.
    std::shared_ptr<cv::mc::Renderer> working = renderer_->clone();
    // The clone replaces renderer_ only when the editor returns true and the clone is not null.
    if (dialog(this, layer_, working) && working) renderer_ = working;
    return;
  }
  // Attached before editing so the editor works on the theme's own renderer. Attached again
  // afterwards so what the editor left is applied to the theme.
  AttachRenderer(renderer_, rendererKind_);
  dialog(this, layer_, renderer_);
  AttachRenderer(renderer_, rendererKind_);
  // The theme now holds the edits, so from here the dialog can only end with Ok.
  btnCancel->setEnabled(false);
}

// Background renderers are dropped only when the renderer differs from the theme's current one, so
// re-attaching the same renderer keeps them. Library kinds then apply their settings with the
// manager and the map.
void TformLayerProperties::AttachRenderer(const std::shared_ptr<cv::mc::Renderer>& renderer, int kind) {
  if (renderer != layer_.MapRenderer()) dropBackgroundRecords(layer_);
  layer_.SetRenderer(renderer, TLayerRendererType(kind));
  if (IsLibraryRendererKind(kind)) layer_.ApplyRendererSettings(manager_, map_);
}

// The tips dialog writes the theme's Hints on its own Ok, whatever this dialog ends with.
void TformLayerProperties::MapTipsClick() {
  TformThemeMapTips tips(layer_, this);
  tips.Execute();
}

// Does nothing without a map. The view's extent is turned into a rectangle shape, mapped into the
// theme's coordinates through the manager's map coordinate system, and its extent is shown.
void TformLayerProperties::ExtentClick() {
  if (!map_) return;
  const cv::mc::Rect view = map_->extent();
  const cv::mc::Rect r =
      layer_.MapToLayer(cv::mc::Shape::rectangle(view), manager_.MapCoordinateSystem.get()).extent();
  // Bottom becomes Y Min and top becomes Y Max.
  edtXMin->setText(extentText(r.left));
  edtYMin->setText(extentText(r.bottom));
  edtXMax->setText(extentText(r.right));
  edtYMax->setText(extentText(r.top));
}

void TformLayerProperties::ExpressionClick() {
  // The query builder starts from the current text, which is replaced only when it returns true.
  QString expression = edtExpression->text();
  if (PromptExpression(layer_, expression, this)) edtExpression->setText(expression);
}

// The name is trimmed, and an empty name or one already listed is ignored. MatchFixedString
// compares without case, so " name " is not added when "Name" is listed.
void TformLayerProperties::AddFilterFieldClick() {
  QString name;
  if (!cv::dialogs().inputBox(QStringLiteral("Filter Fields"), QStringLiteral("Field Name"), name)) return;
  name = name.trimmed();
  if (name.isEmpty() || !lstFilterFields->findItems(name, Qt::MatchFixedString).isEmpty()) return;
  lstFilterFields->addItem(name);
}

void TformLayerProperties::DeleteFilterFieldClick() {
  const int row = lstFilterFields->currentRow();
  if (row < 0) return;
  delete lstFilterFields->takeItem(row);
  // Selects the item that moved into the deleted row, or the last one. Deleting index 2 of three
  // items leaves two, so row 1 is selected; an emptied list gets row -1.
  lstFilterFields->setCurrentRow(std::min(row, lstFilterFields->count() - 1));
}

void TformLayerProperties::RefreshFieldsClick() { FillFieldGrid(); }

// Only the shown file name and the change flag are set here; Apply reads the file.
void TformLayerProperties::CoordinateSystemClick() {
  cv::FileDialogOptions options;
  options.title = kProjectionTitle;
  options.filter = kProjectionFilter;
  options.initialDir = projectionFolder();
  options.fileMustExist = true;
  QString file;
  if (!cv::dialogs().openFile(options, file)) return;
  edtCoordinateSystem->setText(file);
  coordinateSystemChanged_ = true;
}

void TformLayerProperties::ChooseCoordinateSystemClick() {
  QString file;
  // Like Browse, but the file comes from the chooser that finds a system by code or name.
  if (!ChooseCoordinateSystem(file)) return;
  edtCoordinateSystem->setText(file);
  coordinateSystemChanged_ = true;
}

// An empty text tells Apply to clear the theme's coordinate system.
void TformLayerProperties::ClearCoordinateSystemClick() {
  edtCoordinateSystem->clear();
  coordinateSystemChanged_ = true;
}

// Exports the theme's current system, not a file chosen in this dialog and not yet applied.
void TformLayerProperties::ExportCoordinateSystemClick() {
  if (!layer_.IsProjected()) {
    cv::dialogs().error(QStringLiteral("You have not defined a coordinate\rsystem for the theme yet!"));
    return;
  }
  cv::FileDialogOptions options;
  options.title = kProjectionTitle;
  options.filter = kProjectionFilter;
  options.initialDir = projectionFolder();
  // The save dialog asks before it replaces an existing file.
  options.overwritePrompt = true;
  QString file;
  if (!cv::dialogs().saveFile(options, file)) return;
  if (!layer_.ExportCoordinateSystem(file))
    cv::dialogs().error(QStringLiteral("The coordinate system could not be written to\r") + file);
}

// Opens the editing properties on the theme itself; that dialog writes to the theme on its own Ok.
void TformLayerProperties::AdvancedEditingClick() { layer_.ShowEditingProperties(manager_, map_); }

void TformLayerProperties::HotLinkBasePathClick() {
  // The folder dialog starts from the current text, which is replaced only when a folder is
  // chosen.
  QString folder = edtHotLinkBasePath->text();
  if (cv::dialogs().browseFolder(QStringLiteral("Base Folder or Path..."), folder)) edtHotLinkBasePath->setText(folder);
}

void TformLayerProperties::HotLinkApplicationClick() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Open With...");
  options.filter = QStringLiteral("Executable Files (*.exe)|*.exe|All Files (*.*)|*.*");
  // Starts at the application named now, and the file must exist to be chosen.
  options.initialFile = edtHotLinkApplication->text();
  options.fileMustExist = true;
  QString file;
  if (cv::dialogs().openFile(options, file)) edtHotLinkApplication->setText(file);
}

// ---- closing ----

void TformLayerProperties::reject() {
  // Escape goes through reject(); while Cancel is disabled it is ignored, so only Ok closes the
  // form.
  if (btnCancel->isEnabled()) QDialog::reject();
}

bool TformLayerProperties::Execute() {
  // Once a renderer was edited on the theme itself the dialog can only end with Ok.
  if (!cv::runForm(*this) && btnCancel->isEnabled()) {
    // Puts the opening renderer and kind back on the theme through AttachRenderer.
    AttachRenderer(openingRenderer_, openingRendererKind_);
    return false;
  }
  Apply();
  return true;
}

// Writes every page back to the theme. The symbol goes before AttachRenderer and the selection
// symbol after it. The filter settings are written only for map themes, and the coordinate system
// only when one of its buttons changed it. A failing filter expression or coordinate file shows an
// error, but the other settings are still written.
void TformLayerProperties::Apply() {
  RenameTheme(layer_, &manager_, editName->text());
  layer_.LayerID = edtID->text().trimmed();
  // The draw-scale box only shows whether a range is set: the two scales are written as they stand.
  layer_.MaxScale = ScaleValue(editMaxScale->text());
  layer_.MinScale = ScaleValue(editMinScale->text());
  // A text that is not a number stores 100; "abc" gives an identity tolerance of 100.
  layer_.IDTolerance = cv::toNumber(edtIdentityTolerance->text(), 100.0);

  layer_.SetDefaultSymbol(symbol_);
  AttachRenderer(renderer_, rendererKind_);
  layer_.Selection.SetSymbol(selectionSymbol_);

  layer_.PrintInLegend = cbPrint->isChecked();
  layer_.Expanded = cbExpanded->isChecked();
  layer_.AllowEditing = cbAllowEditing->isChecked();
  layer_.EnforceTopology = chkEnforceTopology->isChecked();
  layer_.SetAllowUndo(chkAllowUndo->isChecked());
  layer_.SnappingLayer = cbSnappingTheme->isChecked();
  layer_.SnappingTolerance = cv::toNumber(edtSnappingTolerance->text(), 100.0);
  layer_.IDField = cmbIDField->currentText();
  layer_.AlwaysVisibleInPrint = chkAlwaysVisibleInPrint->isChecked();
  // Starts at 0, so unchecked items clear their bits; only the checked items' bits are set.
  GSnappingTypes types = 0;
  for (int type = snapCoordinate; type <= snapLine; ++type)
    if (lstSnappingTypes->item(type)->checkState() == Qt::Checked) types |= SnappingTypeBit(GSnappingType(type));
  layer_.SnappingTypes = types;

  if (layer_.IsMapLayer()) {
    if (!layer_.SetFilterExpression(edtExpression->text()) && layer_.MapLayer())
      cv::dialogs().error(layer_.MapLayer()->lastError());
    layer_.SetFilterOrder(rbAttributes->isChecked() ? 0 : rbExtent->isChecked() ? 1 : 2);
    // A corner whose text is not a number becomes 0.
    layer_.SetFilterExtent(cv::toNumber(edtXMin->text(), 0), cv::toNumber(edtYMin->text(), 0),
                           cv::toNumber(edtXMax->text(), 0), cv::toNumber(edtYMax->text(), 0));
    // The filter fields are written only for SDE themes, the only themes whose page is enabled.
    if (layer_.TypeOfLayer == layerSDE) {
      QStringList fields;
      for (int i = 0; i < lstFilterFields->count(); ++i) fields << lstFilterFields->item(i)->text();
      layer_.SetFilterFields(fields);
    }
  }

  if (coordinateSystemChanged_) {
    const QString file = edtCoordinateSystem->text();
    if (file.isEmpty())
      layer_.ClearCoordinateSystem();
    else if (!layer_.SetCoordinateSystemFile(file))
      cv::dialogs().error(QStringLiteral("The file ") + file + QStringLiteral(" holds no coordinate system\rthe theme can use."));
  }

  layer_.HotLinkField = cmbHotLinkThemeField->currentText();
  layer_.HotLinkBasePath = edtHotLinkBasePath->text();
  layer_.HotLinkType = rbHotLinkDefaultApplication->isChecked() ? hlDefaultApplication : hlUserDefinedApplication;
  layer_.HotLinkApplication = edtHotLinkApplication->text();
  layer_.HotLinkCommandLine = edtHotLinkCommandLine->text();
}

// ---- installation ----

void InstallThemePropertiesDialogs() {
  // Registers the renderer editors first so RendererDialogFor can find them. Each call assigns
  // both hooks again. The dialogs take the map's window as parent.
  RegisterRendererDialogs();
  TLayer::Hooks& hooks = TLayer::hooks();
  hooks.themeProperties = [](TLayer& layer, TLayerManager& manager, cv::mc::MapView* map) {
    TformLayerProperties form(manager, layer, map, cv::mc::MapWidget::windowOf(map));
    return form.Execute();
  };
  hooks.imageProperties = [](TLayer& layer, TLayerManager& manager, cv::mc::MapView* map) {
    TformImageProperties form(layer, &manager, cv::mc::MapWidget::windowOf(map));
    return form.Execute();
  };
}
