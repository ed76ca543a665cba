/*
 * Implements the theme editing properties dialog. It works on edited_, a copy of the layer's
 * EditingProperties taken in the constructor. File choices and edited symbol texts go into edited_
 * as soon as they are made. The other controls are filled by LoadProperties and read back by
 * EditedProperties, which starts from edited_, so values without a control pass through unchanged.
 * Execute writes the result into the layer only when the form run succeeds, and
 * InstallEditingPropertiesDialog makes this dialog the layer's editingProperties hook.
 */
#include "stylingwindows/theme_editing_properties_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>
#include <optional>
#include <tuple>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "mapview/map_widget.h"
#include "stylingwindows/editing_precision_dialog.h"
#include "stylingwindows/form_buttons.h"
#include "stylingwindows/library_renderer_form.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "stylingwindows/text_symbol_panel.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

namespace {

// The FormFile value meaning "create the attribute form automatically". It is compared
// case-insensitively, so "AUTO" counts as well.
const QString kAutoForm = QStringLiteral("auto");
// Upper bound of every decimal-places spin box on the General and Dir and Dist pages.
const int kMaxDecimals = 15;

bool isAutoForm(const QString& file) { return file.compare(kAutoForm, Qt::CaseInsensitive) == 0; }

// Checks the radio button at position value; a value no button stands for checks none.
void checkChoice(std::initializer_list<QRadioButton*> choices, int value) {
  int position = 0;
  // Position counts from 0 in list order. A value of 1 with three buttons asks for only the second
  // button to be checked.
  for (QRadioButton* choice : choices) choice->setChecked(position++ == value);
}

// The position of the checked radio button; fallback when none is checked.
int checkedChoice(std::initializer_list<QRadioButton*> choices, int fallback) {
  int position = 0;
  for (QRadioButton* choice : choices) {
    // The first checked button wins. The fallback lets a group with nothing checked keep the value
    // stored before.
    if (choice->isChecked()) return position;
    ++position;
  }
  return fallback;
}

// Numbers are shown with every digit they have and read back keeping the old value when the
// text is no number.
QString exactNumberText(double value) { return cv::formatExact(value); }
// Unreadable text gives old, so a typo in a tolerance keeps the theme's earlier value instead of
// writing 0.
double numberOf(const QLineEdit* edit, double old) { return cv::toNumber(edit->text(), old); }

QLineEdit* numberEdit(const QString& name, QWidget* parent) {
  QLineEdit* edit = NamedEdit(name, parent);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaximumWidth(140);
  return edit;
}

// An open dialog for an existing file, starting at initial; true with the chosen file.
bool chooseFile(const QString& title, const QString& filter, const QString& initial, QString& file) {
  cv::FileDialogOptions options;
  options.title = title;
  options.filter = filter;
  options.initialFile = initial;
  // Only an existing file can be chosen. The result in file is meaningful only when this returns
  // true.
  options.fileMustExist = true;
  return cv::dialogs().openFile(options, file);
}

// The symbol a symbol text describes; none for an empty or unreadable text.
std::optional<cv::mc::Symbol> symbolOf(const QString& text) {
  try {
    // Only TTextEncodingError is turned into "no symbol". Any other exception from TextToSymbol
    // passes on to the caller.
    return TextToSymbol(text);
  } catch (const TTextEncodingError&) {
    return std::nullopt;
  }
}

// A grey sunken panel that shows a file name.
QLabel* filePanel(const QString& name, QWidget* parent) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setMinimumWidth(220);
  // Plain text, so a path containing markup characters is shown literally.
  panel->setTextFormat(Qt::PlainText);
  return panel;
}

// A control with a unit or note after it.
QHBoxLayout* withUnit(QWidget* control, const QString& unit, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(control);
  row->addWidget(new QLabel(unit, parent));
  row->addStretch();
  return row;
}

}  // namespace

TfrmThemeEditingProperties::TfrmThemeEditingProperties(TLayerManager& manager, TLayer& layer, cv::mc::MapView* map,
                                                       QWidget* parent)
    : QDialog(parent), manager_(manager), layer_(layer), map_(map), edited_(layer.EditingProperties) {
  setObjectName(QStringLiteral("frmThemeEditingProperties"));
  setWindowTitle(QStringLiteral("Theme Editing Properties"));

  pgcEditing = new QTabWidget(this);
  pgcEditing->setObjectName(QStringLiteral("pgcEditing"));
  // Each page builder creates and stores its controls. All five must run before LoadProperties
  // touches them.
  pgcEditing->addTab(CreateGeneralPage(), QStringLiteral("General"));
  pgcEditing->addTab(CreateAttributesPage(), QStringLiteral("Attributes"));
  pgcEditing->addTab(CreateCoordinatesPage(), QStringLiteral("Coordinates"));
  pgcEditing->addTab(CreateDirectionsPage(), QStringLiteral("Dir and Dist"));
  pgcEditing->addTab(CreateSymbolsPage(), QStringLiteral("Symbols"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcEditing);
  layout->addLayout(OkCancelRow(*this));
  // Must come last, since it sets every control created by the page builders above.
  LoadProperties();
}

// ---- pages ----

QWidget* TfrmThemeEditingProperties::CreateGeneralPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsGeneral"));
  chkPromptOnDelete = NamedCheck(QStringLiteral("Prompt on Delete"), QStringLiteral("chkPromptOnDelete"), page);
  chkPromptOnAdd = NamedCheck(QStringLiteral("Prompt on Add"), QStringLiteral("chkPromptOnAdd"), page);
  chkClearSelection =
      NamedCheck(QStringLiteral("Clear Selection after Edit"), QStringLiteral("chkClearSelection"), page);

  auto* coordinates = new QGroupBox(QStringLiteral("Entered Coordinates"), page);
  edtXConstant = numberEdit(QStringLiteral("edtXConstant"), coordinates);
  edtYConstant = numberEdit(QStringLiteral("edtYConstant"), coordinates);
  chkExchange = NamedCheck(QStringLiteral("Exchange Coordinates"), QStringLiteral("chkExchange"), coordinates);
  chkNegateX = NamedCheck(QStringLiteral("Negate X Coordinate"), QStringLiteral("chkNegateX"), coordinates);
  chkNegateY = NamedCheck(QStringLiteral("Negate Y Coordinate"), QStringLiteral("chkNegateY"), coordinates);
  // Range 0 to kMaxDecimals. The value also sets the number of decimals ShowConstants prints for
  // the two constants.
  edtCoordinateDP = NamedSpinBox(QStringLiteral("edtCoordinateDP"), 0, kMaxDecimals, coordinates);
  // The constants follow the decimal places as they change.
  connect(edtCoordinateDP, &QSpinBox::valueChanged, this, [this] {
    // The constants are reformatted from their current text, falling back to the stored value when
    // unreadable. For example, text 12.3456 with the spin box changed to 2 shows 12.35. Going back
    // to 4 then shows 12.3500, since the rounded text is what gets read.
    ShowConstants(numberOf(edtXConstant, edited_.XConstant), numberOf(edtYConstant, edited_.YConstant));
  });
  auto* grid = new QGridLayout(coordinates);
  grid->addWidget(BuddyLabel(QStringLiteral("X Constant"), edtXConstant, coordinates), 0, 0);
  grid->addWidget(edtXConstant, 0, 1);
  grid->addWidget(chkExchange, 0, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Y Constant"), edtYConstant, coordinates), 1, 0);
  grid->addWidget(edtYConstant, 1, 1);
  grid->addWidget(chkNegateX, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Coordinate Dec. Places"), edtCoordinateDP, coordinates), 2, 0);
  grid->addWidget(edtCoordinateDP, 2, 1, Qt::AlignLeft);
  grid->addWidget(chkNegateY, 2, 2);

  auto* tracing = new QGroupBox(QStringLiteral("Snap Coordinate Tracing"), page);
  edtTracingTolerance = NamedSpinBox(QStringLiteral("edtTracingTolerance"), 0, 100, tracing);
  // Milliseconds from 0 to 60000, stepping 50 per arrow click.
  edtTracingInterval = NamedSpinBox(QStringLiteral("edtTracingInterval"), 0, 60000, tracing);
  edtTracingInterval->setSingleStep(50);
  auto* tracingGrid = new QGridLayout(tracing);
  tracingGrid->addWidget(BuddyLabel(QStringLiteral("Tracing Tolerance"), edtTracingTolerance, tracing), 0, 0);
  tracingGrid->addLayout(withUnit(edtTracingTolerance, QStringLiteral("pixels"), tracing), 0, 1);
  tracingGrid->addWidget(BuddyLabel(QStringLiteral("Tracing Interval"), edtTracingInterval, tracing), 1, 0);
  tracingGrid->addLayout(withUnit(edtTracingInterval, QStringLiteral("millisecs"), tracing), 1, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(chkPromptOnDelete);
  layout->addWidget(chkPromptOnAdd);
  layout->addWidget(chkClearSelection);
  layout->addWidget(coordinates);
  layout->addWidget(tracing);
  layout->addStretch();
  return page;
}

QWidget* TfrmThemeEditingProperties::CreateAttributesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsAttributes"));
  edtFormCaption = NamedEdit(QStringLiteral("edtFormCaption"), page);
  edtLabelWidth = NamedSpinBox(QStringLiteral("edtLabelWidth"), 0, 2000, page);
  edtControlWidth = NamedSpinBox(QStringLiteral("edtControlWidth"), 0, 2000, page);
  auto* widths = new QGridLayout;
  widths->addWidget(BuddyLabel(QStringLiteral("&Form Caption"), edtFormCaption, page), 0, 0);
  widths->addWidget(edtFormCaption, 0, 1, 1, 2);
  widths->addWidget(BuddyLabel(QStringLiteral("Field &Width"), edtLabelWidth, page), 1, 0);
  widths->addWidget(edtLabelWidth, 1, 1, Qt::AlignLeft);
  widths->addWidget(BuddyLabel(QStringLiteral("Contro&l Width"), edtControlWidth, page), 2, 0);
  widths->addWidget(edtControlWidth, 2, 1, Qt::AlignLeft);
  widths->setColumnStretch(2, 1);

  auto* form = new QGroupBox(QStringLiteral("Attribute Form"), page);
  rbAutoForm = NamedRadio(QStringLiteral("&Auto Create Attribute Form"), QStringLiteral("rbAutoForm"), form);
  rbUserForm = NamedRadio(QStringLiteral("&User Defined Attribute Form"), QStringLiteral("rbUserForm"), form);
  pnlFormFile = filePanel(QStringLiteral("pnlFormFile"), form);
  btnFormFile = NamedButton(QStringLiteral("..."), QStringLiteral("btnFormFile"), form);
  btnFormFile->setToolTip(QStringLiteral("Attribute File..."));
  connect(btnFormFile, &QPushButton::clicked, this, [this] { FormFileClick(); });
  // Switching between auto and user form changes what the form file panel shows: empty for auto,
  // the stored file for user.
  connect(rbUserForm, &QRadioButton::toggled, this, [this] { ShowFileNames(); });
  auto* formGrid = new QGridLayout(form);
  formGrid->addWidget(rbAutoForm, 0, 0, 1, 2);
  formGrid->addWidget(rbUserForm, 1, 0, 1, 2);
  formGrid->addWidget(pnlFormFile, 2, 0);
  formGrid->addWidget(btnFormFile, 2, 1);
  formGrid->setColumnStretch(0, 1);

  auto* defaults = new QGroupBox(QStringLiteral("Attribute Defaults"), page);
  pnlDefaultsFile = filePanel(QStringLiteral("pnlDefaultsFile"), defaults);
  btnDefaultsFile = NamedButton(QStringLiteral("..."), QStringLiteral("btnDefaultsFile"), defaults);
  btnDefaultsFile->setToolTip(QStringLiteral("Attribute Defaults File..."));
  btnClearDefaults = NamedButton(QStringLiteral("Clear"), QStringLiteral("btnClearDefaults"), defaults);
  connect(btnDefaultsFile, &QPushButton::clicked, this, [this] { DefaultsFileClick(); });
  connect(btnClearDefaults, &QPushButton::clicked, this, [this] { ClearDefaultsClick(); });
  auto* defaultsRow = new QHBoxLayout(defaults);
  defaultsRow->addWidget(pnlDefaultsFile, 1);
  defaultsRow->addWidget(btnDefaultsFile);
  defaultsRow->addWidget(btnClearDefaults);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(widths);
  layout->addWidget(form);
  layout->addWidget(defaults);
  layout->addStretch();
  return page;
}

QWidget* TfrmThemeEditingProperties::CreateCoordinatesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsCoordinates"));

  auto* tolerances = new QGroupBox(QStringLiteral("Tolerances"), page);
  edtInsertTolerance = numberEdit(QStringLiteral("edtInsertTolerance"), tolerances);
  edtIdentityTolerance = numberEdit(QStringLiteral("edtIdentityTolerance"), tolerances);
  edtDuplicateTolerance = numberEdit(QStringLiteral("edtDuplicateTolerance"), tolerances);
  // Replaces the three tolerance texts with computed defaults. See SetToDefaultsClick.
  btnSetToDefaults = NamedButton(QStringLiteral("Set to Defaults"), QStringLiteral("btnSetToDefaults"), tolerances);
  connect(btnSetToDefaults, &QPushButton::clicked, this, [this] { SetToDefaultsClick(); });
  auto* toleranceGrid = new QGridLayout(tolerances);
  int row = 0;
  // Each pair puts a caption and its edit, followed by "mu", on one row. The row count ends at 3,
  // where the button goes.
  for (auto [caption, edit] : {std::pair{"Insert", edtInsertTolerance}, std::pair{"Identity", edtIdentityTolerance},
                               std::pair{"Duplicate", edtDuplicateTolerance}}) {
    toleranceGrid->addWidget(BuddyLabel(QString::fromLatin1(caption), edit, tolerances), row, 0);
    toleranceGrid->addLayout(withUnit(edit, QStringLiteral("mu"), tolerances), row++, 1);
  }
  toleranceGrid->addWidget(btnSetToDefaults, row, 1, Qt::AlignLeft);

  auto* snapping = new QGroupBox(QStringLiteral("Snapping"), page);
  chkSnap = NamedCheck(QStringLiteral("Enable Snapping During Editing"), QStringLiteral("chkSnap"), snapping);
  rbSnapCurrent = NamedRadio(QStringLiteral("Only to Current Theme"), QStringLiteral("rbSnapCurrent"), snapping);
  rbSnapAll = NamedRadio(QStringLiteral("To All Snapping Themes"), QStringLiteral("rbSnapAll"), snapping);
  rbSnapTheme = NamedRadio(QStringLiteral("To A Specific Theme"), QStringLiteral("rbSnapTheme"), snapping);
  edtSnapLayer = NamedEdit(QStringLiteral("edtSnapLayer"), snapping);
  edtSnapTolerance = numberEdit(QStringLiteral("edtSnapTolerance"), snapping);
  chkAutoSnap = NamedCheck(QStringLiteral("Automatically Snap to Closest within Tolerance"),
                           QStringLiteral("chkAutoSnap"), snapping);
  // The theme name counts only for snapping to a specific theme.
  connect(rbSnapTheme, &QRadioButton::toggled, edtSnapLayer, &QLineEdit::setEnabled);
  auto* snapGrid = new QGridLayout(snapping);
  snapGrid->addWidget(chkSnap, 0, 0, 1, 2);
  snapGrid->addWidget(rbSnapCurrent, 1, 0, 1, 2);
  snapGrid->addWidget(rbSnapAll, 2, 0, 1, 2);
  snapGrid->addWidget(rbSnapTheme, 3, 0);
  snapGrid->addWidget(edtSnapLayer, 3, 1);
  snapGrid->addWidget(BuddyLabel(QStringLiteral("Snapping Tolerance"), edtSnapTolerance, snapping), 4, 0);
  snapGrid->addLayout(withUnit(edtSnapTolerance, QStringLiteral("map units"), snapping), 4, 1);
  snapGrid->addWidget(chkAutoSnap, 5, 0, 1, 2);

  auto* insert = new QGroupBox(page);
  rbInsertToFeature = NamedRadio(QStringLiteral("To Feature"), QStringLiteral("rbInsertToFeature"), insert);
  rbInsertToInsert = NamedRadio(QStringLiteral("To Insert"), QStringLiteral("rbInsertToInsert"), insert);
  rbInsertAverage = NamedRadio(QStringLiteral("Average"), QStringLiteral("rbInsertAverage"), insert);
  auto* insertCaption = new QVBoxLayout;
  insertCaption->addWidget(new QLabel(QStringLiteral("Feature Coordinate"), insert));
  insertCaption->addWidget(new QLabel(QStringLiteral("Insert Mode"), insert));
  auto* insertRow = new QHBoxLayout(insert);
  insertRow->addLayout(insertCaption);
  for (QRadioButton* mode : {rbInsertToFeature, rbInsertToInsert, rbInsertAverage}) insertRow->addWidget(mode);
  insertRow->addStretch();

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(tolerances);
  layout->addWidget(snapping);
  layout->addWidget(insert);
  layout->addStretch();
  return page;
}

QWidget* TfrmThemeEditingProperties::CreateDirectionsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsDirAndDist"));

  auto* directions = new QGroupBox(QStringLiteral("Directions"), page);
  // Radio buttons are auto-exclusive among siblings of the same parent. This separate parent keeps
  // North/South from unchecking the unit choice, and the reverse.
  auto* zero = new QWidget(directions);  // its own group of radio buttons
  rbDirectionNorth = NamedRadio(QStringLiteral("0.0 Direction is North"), QStringLiteral("rbDirectionNorth"), zero);
  rbDirectionSouth = NamedRadio(QStringLiteral("0.0 Direction is South"), QStringLiteral("rbDirectionSouth"), zero);
  auto* zeroLayout = new QVBoxLayout(zero);
  zeroLayout->setContentsMargins(0, 0, 0, 0);
  zeroLayout->addWidget(rbDirectionNorth);
  zeroLayout->addWidget(rbDirectionSouth);
  // A second parent widget gives the three entry units their own exclusive group.
  auto* units = new QWidget(directions);
  rbDirectionDMS =
      NamedRadio(QStringLiteral("Directions Entered as DDD.MMSS"), QStringLiteral("rbDirectionDMS"), units);
  rbDirectionDegrees = NamedRadio(QStringLiteral("Directions Entered as Decimal Degrees"),
                                  QStringLiteral("rbDirectionDegrees"), units);
  rbDirectionRadians =
      NamedRadio(QStringLiteral("Directions Entered as Radians"), QStringLiteral("rbDirectionRadians"), units);
  auto* unitLayout = new QVBoxLayout(units);
  unitLayout->setContentsMargins(0, 0, 0, 0);
  for (QRadioButton* unit : {rbDirectionDMS, rbDirectionDegrees, rbDirectionRadians}) unitLayout->addWidget(unit);
  edtDirectionDP = NamedSpinBox(QStringLiteral("edtDirectionDP"), 0, kMaxDecimals, directions);
  auto* directionLayout = new QVBoxLayout(directions);
  directionLayout->addWidget(zero);
  directionLayout->addWidget(units);
  directionLayout->addLayout(withUnit(edtDirectionDP, QStringLiteral("Decimal Places"), directions));

  auto* distances = new QGroupBox(QStringLiteral("Distances"), page);
  // These three share the Distances group box as parent, making them one exclusive group apart
  // from the direction radios.
  rbDistanceMapUnits = NamedRadio(QStringLiteral("Distances Entered in Map Units"),
                                  QStringLiteral("rbDistanceMapUnits"), distances);
  rbDistanceFeet = NamedRadio(QStringLiteral("Distances Entered in Feet (Map Units Meters)"),
                              QStringLiteral("rbDistanceFeet"), distances);
  rbDistanceMetres = NamedRadio(QStringLiteral("Distances Entered in Meters (Map Units Feet)"),
                                QStringLiteral("rbDistanceMetres"), distances);
  edtDistanceDP = NamedSpinBox(QStringLiteral("edtDistanceDP"), 0, kMaxDecimals, distances);
  auto* distanceLayout = new QVBoxLayout(distances);
  for (QRadioButton* unit : {rbDistanceMapUnits, rbDistanceFeet, rbDistanceMetres}) distanceLayout->addWidget(unit);
  distanceLayout->addLayout(withUnit(edtDistanceDP, QStringLiteral("Decimal Places"), distances));

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(directions);
  layout->addWidget(distances);
  layout->addStretch();
  return page;
}

TSymbolSwatch* TfrmThemeEditingProperties::SymbolPreview(const QString& name, int kind,
                                                         QString GEditingProperties::*field, QWidget* parent) {
  auto* swatch = new TSymbolSwatch(name, kind, parent);
  // A fixed 40 by 40 overrides the panel look's minimum size set in the swatch's constructor.
  swatch->setFixedSize(40, 40);
  // Only an edited symbol is written as text again; the others keep their text as it was.
  connect(swatch, &TSymbolSwatch::Edited, this, [this, swatch, field] { edited_.*field = SymbolToText(*swatch->Symbol()); });
  return swatch;
}

QWidget* TfrmThemeEditingProperties::CreateSymbolsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsSymbols"));
  pbConstructionCoordinate =
      SymbolPreview(QStringLiteral("pbConstructionCoordinate"), shapePoint, &GEditingProperties::CC, page);
  pbNewCoordinate = SymbolPreview(QStringLiteral("pbNewCoordinate"), shapePoint, &GEditingProperties::NC, page);
  pbConstructionLine = SymbolPreview(QStringLiteral("pbConstructionLine"), shapeArc, &GEditingProperties::CL, page);
  pbNewLine = SymbolPreview(QStringLiteral("pbNewLine"), shapeArc, &GEditingProperties::NL, page);
  pbConstructionPolygon =
      SymbolPreview(QStringLiteral("pbConstructionPolygon"), shapePolygon, &GEditingProperties::CP, page);
  pbNewPolygon = SymbolPreview(QStringLiteral("pbNewPolygon"), shapePolygon, &GEditingProperties::NP, page);

  auto* symbols = new QGroupBox(QStringLiteral("Symbols"), page);
  auto* grid = new QGridLayout(symbols);
  grid->addWidget(new QLabel(QStringLiteral("Construction"), symbols), 0, 1, Qt::AlignHCenter);
  grid->addWidget(new QLabel(QStringLiteral("New"), symbols), 0, 2, Qt::AlignHCenter);
  // Each row pairs the construction swatch with the one for newly made features, in grid columns 1
  // and 2.
  const struct {
    const char* caption;
    TSymbolSwatch* construction;
    TSymbolSwatch* made;
  } rows[] = {{"Coordinates", pbConstructionCoordinate, pbNewCoordinate},
              {"Lines/Arcs", pbConstructionLine, pbNewLine},
              {"Polygons", pbConstructionPolygon, pbNewPolygon}};
  int row = 1;
  for (const auto& r : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(r.caption), symbols), row, 0);
    grid->addWidget(r.construction, row, 1, Qt::AlignHCenter);
    grid->addWidget(r.made, row++, 2, Qt::AlignHCenter);
  }
  // The empty fourth column absorbs extra width, so the swatch columns stay narrow.
  grid->setColumnStretch(3, 1);

  auto* text = new QGroupBox(QStringLiteral("Construction Text"), page);
  pnlConstructionText = new TTextSymbolPanel(QStringLiteral("pnlConstructionText"), text);
  connect(pnlConstructionText, &TTextSymbolPanel::Edited, this,
          [this] { edited_.CT = TextSymbolToText(pnlConstructionText->TextSymbol()); });
  chkDrawText = NamedCheck(QStringLiteral("Show Construction Text"), QStringLiteral("chkDrawText"), text);
  edtTextOffset = numberEdit(QStringLiteral("edtTextOffset"), text);
  auto* textGrid = new QGridLayout(text);
  textGrid->addWidget(pnlConstructionText, 0, 0, 1, 2);
  textGrid->addWidget(chkDrawText, 1, 0, 1, 2);
  textGrid->addWidget(BuddyLabel(QStringLiteral("Offset"), edtTextOffset, text), 2, 0);
  textGrid->addLayout(withUnit(edtTextOffset, QStringLiteral("map units"), text), 2, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(symbols);
  layout->addWidget(text);
  layout->addStretch();
  return page;
}

// ---- showing ----

void TfrmThemeEditingProperties::LoadProperties() {
  const GEditingProperties& p = edited_;
  // The dialog always opens on the General tab.
  pgcEditing->setCurrentIndex(0);

  chkPromptOnDelete->setChecked(p.PromptOnDelete);
  chkPromptOnAdd->setChecked(p.PromptOnAdd);
  chkClearSelection->setChecked(p.ClearSelectionAfterEdit);
  chkExchange->setChecked(p.Exchange);
  chkNegateX->setChecked(p.NegateX);
  chkNegateY->setChecked(p.NegateY);
  {
    // Blocked so that setting the decimal places does not run the reformatting lambda on edits
    // that are still empty. ShowConstants runs just below with the stored values.
    const QSignalBlocker quiet(edtCoordinateDP);
    edtCoordinateDP->setValue(p.CoordinateDP);
  }
  ShowConstants(p.XConstant, p.YConstant);
  edtTracingTolerance->setValue(p.TracingTolerance);
  edtTracingInterval->setValue(p.TracingInterval);

  edtFormCaption->setText(p.FormCaption);
  edtLabelWidth->setValue(p.LabelWidth);
  edtControlWidth->setValue(p.ControlWidth);
  (isAutoForm(p.FormFile) ? rbAutoForm : rbUserForm)->setChecked(true);
  ShowFileNames();

  edtInsertTolerance->setText(exactNumberText(p.FeatureInsertTolerance));
  edtIdentityTolerance->setText(exactNumberText(p.FeatureIdentityTolerance));
  edtDuplicateTolerance->setText(exactNumberText(p.FeatureDuplicateTolerance));
  chkSnap->setChecked(p.Snap);
  checkChoice({rbSnapCurrent, rbSnapAll, rbSnapTheme}, p.SnapMode);
  edtSnapLayer->setText(p.SnapLayer);
  // Needed because the toggled connection reacts only to later changes of rbSnapTheme.
  edtSnapLayer->setEnabled(rbSnapTheme->isChecked());
  edtSnapTolerance->setText(exactNumberText(p.SnapTolerance));
  chkAutoSnap->setChecked(p.AutoSnap);
  checkChoice({rbInsertToFeature, rbInsertToInsert, rbInsertAverage}, p.FeatureInsertMode);

  checkChoice({rbDirectionNorth, rbDirectionSouth}, p.DirectionNorth);
  checkChoice({rbDirectionDMS, rbDirectionDegrees, rbDirectionRadians}, p.DirectionUnit);
  edtDirectionDP->setValue(p.DirectionDP);
  checkChoice({rbDistanceMapUnits, rbDistanceFeet, rbDistanceMetres}, p.DistanceUnit);
  edtDistanceDP->setValue(p.DistanceDP);

  // A default-constructed set supplies the standard symbol texts used when a stored text cannot be
  // read.
  const GEditingProperties defaults;
  for (auto [swatch, text, fallback] : {std::tuple{pbConstructionCoordinate, p.CC, defaults.CC},
                                        std::tuple{pbNewCoordinate, p.NC, defaults.NC},
                                        std::tuple{pbConstructionLine, p.CL, defaults.CL},
                                        std::tuple{pbNewLine, p.NL, defaults.NL},
                                        std::tuple{pbConstructionPolygon, p.CP, defaults.CP},
                                        std::tuple{pbNewPolygon, p.NP, defaults.NP}}) {
    // A text that makes no symbol is kept as it is until the symbol is edited; the preview starts
    // from the standard symbol meanwhile.
    std::optional<cv::mc::Symbol> symbol = symbolOf(text);
    if (!symbol) {
      swatch->setToolTip(QStringLiteral("The stored symbol cannot be read; it is kept until it is edited."));
      // If the standard text cannot be read either, symbol stays empty and the swatch is disabled
      // just below.
      symbol = symbolOf(fallback);
    }
    swatch->SetSymbol(symbol);
    swatch->setEnabled(symbol.has_value());
  }
  // Unlike the symbol texts, CT is converted without a fallback.
  pnlConstructionText->SetTextSymbol(TextToTextSymbol(p.CT));
  chkDrawText->setChecked(p.DrawText);
  edtTextOffset->setText(exactNumberText(p.TextOffset));
}

void TfrmThemeEditingProperties::ShowConstants(double x, double y) {
  // For example, 3 decimal places build the pattern "%.3f", so an X constant of 1.5 shows as
  // 1.500.
  const QByteArray pattern = "%." + QByteArray::number(edtCoordinateDP->value()) + 'f';
  edtXConstant->setText(cv::formatPrintf(pattern.constData(), x));
  edtYConstant->setText(cv::formatPrintf(pattern.constData(), y));
}

void TfrmThemeEditingProperties::ShowFileNames() {
  // Guards calls arriving before the Attributes page has created these controls.
  if (!pnlFormFile || !pnlDefaultsFile || !rbUserForm) return;  // not built yet
  // The form panel shows a file only when the user-defined form is selected and the stored name is
  // not the auto marker.
  const QString form = rbUserForm->isChecked() && !isAutoForm(edited_.FormFile) ? edited_.FormFile : QString();
  for (auto [panel, file] : {std::pair{pnlFormFile, form}, std::pair{pnlDefaultsFile, edited_.DefaultsFile}}) {
    // The path is shortened to the panel's width less 8 pixels for its frame. The tooltip keeps
    // the full path.
    panel->setText(ShortenPath(file, panel->width() - 8, panel->fontMetrics()));
    panel->setToolTip(file);
  }
}

void TfrmThemeEditingProperties::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Re-shortens the names to the new panel widths.
  ShowFileNames();
}

void TfrmThemeEditingProperties::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowFileNames();  // the panels have their widths now
}

// ---- buttons ----

void TfrmThemeEditingProperties::FormFileClick() {
  QString file;
  // Browsing starts from the current form file, or from nothing when it is the auto marker.
  if (!chooseFile(QStringLiteral("Attribute File..."), QStringLiteral("Attribute Files (*.frm)|*.frm|All Files (*.*)|*.*"),
                  isAutoForm(edited_.FormFile) ? QString() : edited_.FormFile, file))
    return;
  // Stored in edited_ at once. It reaches the layer only if the dialog is later accepted.
  edited_.FormFile = file;
  // Choosing a file also selects the user-defined form, which through toggled refreshes the panels
  // too.
  rbUserForm->setChecked(true);
  ShowFileNames();
}

void TfrmThemeEditingProperties::DefaultsFileClick() {
  QString file;
  if (!chooseFile(QStringLiteral("Attribute Defaults File..."),
                  QStringLiteral("Defaults Files (*.def)|*.def|All Files (*.*)|*.*"), edited_.DefaultsFile, file))
    return;
  edited_.DefaultsFile = file;
  ShowFileNames();
}

void TfrmThemeEditingProperties::ClearDefaultsClick() {
  // An empty name means no defaults file, and the panel shows nothing.
  edited_.DefaultsFile.clear();
  ShowFileNames();
}

void TfrmThemeEditingProperties::SetToDefaultsClick() {
  // The map passed in is preferred, then the manager's map. With neither, the width 0 goes into
  // MapLooksGeographic.
  cv::mc::MapView* view = map_ ? map_ : manager_.Map();
  const double width = view ? view->extent().width() : 0;
  const bool geographic = MapLooksGeographic(manager_.MapCoordinateSystemType(), width);
  // The precision dialog opens on metre precision. Cancelling it leaves the tolerance texts as
  // they are.
  TEditingPrecision precision = precisionMetre;
  if (!ChooseEditingPrecision(this, precision)) return;
  const GEditingTolerances tolerances = DefaultEditingTolerances(geographic, precision);
  // Only the edit texts change here. The values are read back by EditedProperties on Ok.
  edtInsertTolerance->setText(exactNumberText(tolerances.Insert));
  edtIdentityTolerance->setText(exactNumberText(tolerances.Identity));
  edtDuplicateTolerance->setText(exactNumberText(tolerances.Duplicate));
}

// ---- closing ----

GEditingProperties TfrmThemeEditingProperties::EditedProperties() const {
  // Starting from edited_ carries over the file names and edited symbol texts, which have no
  // control read here.
  GEditingProperties p = edited_;
  // old refers to the same object as p's source. Fallbacks are values from before this dialog, or
  // from a file choice made in it.
  const GEditingProperties& old = edited_;
  p.PromptOnDelete = chkPromptOnDelete->isChecked();
  p.PromptOnAdd = chkPromptOnAdd->isChecked();
  p.ClearSelectionAfterEdit = chkClearSelection->isChecked();
  // Unreadable constants keep the stored ones. Readable ones are taken at the precision they were
  // shown with.
  p.XConstant = numberOf(edtXConstant, old.XConstant);
  p.YConstant = numberOf(edtYConstant, old.YConstant);
  p.Exchange = chkExchange->isChecked();
  p.NegateX = chkNegateX->isChecked();
  p.NegateY = chkNegateY->isChecked();
  p.CoordinateDP = edtCoordinateDP->value();
  p.TracingTolerance = edtTracingTolerance->value();
  p.TracingInterval = edtTracingInterval->value();

  p.FormCaption = edtFormCaption->text();
  p.LabelWidth = edtLabelWidth->value();
  p.ControlWidth = edtControlWidth->value();
  // The user-defined choice keeps the last file chosen, or the one the theme had.
  if (rbAutoForm->isChecked()) p.FormFile = kAutoForm;

  p.FeatureInsertTolerance = numberOf(edtInsertTolerance, old.FeatureInsertTolerance);
  p.FeatureIdentityTolerance = numberOf(edtIdentityTolerance, old.FeatureIdentityTolerance);
  p.FeatureDuplicateTolerance = numberOf(edtDuplicateTolerance, old.FeatureDuplicateTolerance);
  p.Snap = chkSnap->isChecked();
  // No checked snap button keeps the old mode, and the same holds for the other radio groups
  // below.
  p.SnapMode = checkedChoice({rbSnapCurrent, rbSnapAll, rbSnapTheme}, old.SnapMode);
  p.SnapLayer = edtSnapLayer->text();
  p.SnapTolerance = numberOf(edtSnapTolerance, old.SnapTolerance);
  p.AutoSnap = chkAutoSnap->isChecked();
  p.FeatureInsertMode = checkedChoice({rbInsertToFeature, rbInsertToInsert, rbInsertAverage}, old.FeatureInsertMode);

  // DirectionNorth is stored as a position: 0 for the North button, 1 for South.
  p.DirectionNorth = checkedChoice({rbDirectionNorth, rbDirectionSouth}, old.DirectionNorth);
  p.DirectionUnit = checkedChoice({rbDirectionDMS, rbDirectionDegrees, rbDirectionRadians}, old.DirectionUnit);
  p.DirectionDP = edtDirectionDP->value();
  p.DistanceUnit = checkedChoice({rbDistanceMapUnits, rbDistanceFeet, rbDistanceMetres}, old.DistanceUnit);
  p.DistanceDP = edtDistanceDP->value();

  p.DrawText = chkDrawText->isChecked();
  p.TextOffset = numberOf(edtTextOffset, old.TextOffset);
  return p;
}

bool TfrmThemeEditingProperties::Execute() {
  // On cancel or failure the layer keeps its properties, and edits already put into edited_ are
  // discarded with the dialog.
  if (!cv::runForm(*this)) return false;
  layer_.EditingProperties = EditedProperties();
  return true;
}

// ---- installation ----

void InstallEditingPropertiesDialog() {
  // The hook builds the dialog for the given layer, manager and map, parented to the map's window.
  // It returns whether the properties were accepted and written.
  TLayer::hooks().editingProperties = [](TLayer& layer, TLayerManager& manager, cv::mc::MapView* map) {
    TfrmThemeEditingProperties form(manager, layer, map, cv::mc::MapWidget::windowOf(map));
    return form.Execute();
  };
}
