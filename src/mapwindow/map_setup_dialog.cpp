/*
 * Edits a map window's settings on six tabbed pages. Fill copies them from the window and its
 * layer manager into the widgets, accept refuses to close while internet use is on without a
 * chosen service name, and Apply writes the widgets back. Colours and coordinate system files are
 * kept in members (background_, highlight_, mapSystemFile_, displaySystemFile_), because their
 * boxes only show them. Edits are read as text and fall back to fixed defaults when they cannot be
 * parsed. Internet service names come from the sections of an ini file in the server's internet
 * directory, and Apply ends by reapplying renderer settings to every layer, restoring an extent
 * and refreshing the map.
 */
#include "mapwindow/map_setup_dialog.h"

#include "common/dialogs.h"
#include "common/inifile.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "common/settings.h"
#include "component/colour.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "documentwindows/coordinate_system_chooser.h"
#include "documentwindows/projection_file_dialog.h"
#include "mapwindow/map_window.h"
#include "stylingwindows/symbol_editors.h"
#include "widgets/named_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The list of internet map services, read from the server's internet directory. Its section named
// kOwnSection is never offered as a service name.
const char* const kServicesFile = "InternetMaps.ini";
const char* const kOwnSection = "Cartoveris";
// 1024 × 1024. Fill divides the stored buffer size by it to show megabytes, and Apply multiplies
// by it to get back to bytes.
constexpr double kBytesPerMegabyte = 1048576.0;

// The number a box holds, or def when it holds none.
double numberOr(const QLineEdit* edit, double def) {
  // The text is trimmed before parsing. Text that does not parse, or that parses to an infinity or
  // NaN, gives def: " 2.5 " gives 2.5, while "abc" gives def.
  bool ok = false;
  const double value = edit->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : def;
}

int integerOr(const QLineEdit* edit, int def) {
  bool ok = false;
  // Only a whole number is accepted, so "3.0" or "3 dp" gives def.
  const int value = edit->text().trimmed().toInt(&ok);
  return ok ? value : def;
}

// Formats through cv::formatFloat with the given pattern; Fill picks a pattern for each kind of
// value it shows.
QString number(const char* pattern, double value) { return cv::formatFloat(QString::fromLatin1(pattern), value); }

QPushButton* swatch(const QString& name, QWidget* parent) {
  // A colour button without a caption; its fixed size leaves room for the style sheet colour to
  // show.
  auto* button = NamedButton(QString(), name, parent);
  button->setFixedSize(48, 22);
  return button;
}

void paintSwatch(QPushButton* button, const QColor& colour) {
  // QColor::name gives the colour as #rrggbb, so any transparency of the colour is not shown.
  button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
}

QLabel* fixedNote(const QString& text, QWidget* parent) { return NoteLabel({text}, parent); }

// A row of a file box with its "Choose...", "..." and "Remove" buttons (those there are).
QHBoxLayout* fileRow(QLineEdit* edit, QPushButton* choose, QPushButton* browse, QPushButton* remove) {
  // The edit takes the spare width. Choose and Remove are left out when null, as on the Timer
  // page, which has only the browse button.
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  if (choose) row->addWidget(choose);
  row->addWidget(browse);
  if (remove) row->addWidget(remove);
  return row;
}

}  // namespace

// Each Build page creates the member widgets that Fill and Apply use later, so the pages must be
// built before either runs.
TfrmMapSetup::TfrmMapSetup(TfrmMap& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName(QStringLiteral("frmMapSetup"));
  setWindowTitle(QStringLiteral("Cartoveris Map Setup"));
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pgcMapSetup"));
  pages->addTab(BuildInformationPage(), QStringLiteral("Map Information"));
  pages->addTab(BuildGeneralPage(), QStringLiteral("General"));
  pages->addTab(BuildInternetPage(), QStringLiteral("Internet Information"));
  pages->addTab(BuildCoordinateSystemPage(), QStringLiteral("Coordinate System"));
  pages->addTab(BuildMeasurementPage(), QStringLiteral("Measurement"));
  pages->addTab(BuildTimerPage(), QStringLiteral("Timer"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  // Needs edtTimerScript, which BuildTimerPage has just created. The default is timer.scr in the
  // script directory; Fill replaces it only when the map already has a script.
  edtTimerScript->setText(cv::withTrailingSeparator(ServerInitialize().scriptDir()) + QStringLiteral("timer.scr"));
}

QWidget* TfrmMapSetup::BuildInformationPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  edtMapName = NamedEdit(QStringLiteral("edtMapName"), page);
  edtMapName->setToolTip(QStringLiteral("The name of the map."));
  memMapDescription = new QPlainTextEdit(page);
  memMapDescription->setObjectName(QStringLiteral("memMapDescription"));
  edtMapFilename = NamedEdit(QStringLiteral("edtMapFilename"), page);
  edtMapFilename->setToolTip(QStringLiteral("The filename of the map."));
  edtMapFilename->setReadOnly(true);
  edtMapFilename->setFocusPolicy(Qt::NoFocus);  // it can be read, not entered
  chkHighlightTOC = NamedCheck(QStringLiteral("Highlight Selected Theme"), QStringLiteral("chkHighlightTOC"), page);
  chkHighlightTOC->setToolTip(QStringLiteral("Highlight the selected theme in the map table of contents."));
  pnlHighlightTOCColour = swatch(QStringLiteral("pnlHighlightTOCColour"), page);
  // The colour chooser starts from the held colour, and only an accepted choice changes it and
  // repaints the swatches.
  connect(pnlHighlightTOCColour, &QPushButton::clicked, this, [this] {
    QColor colour = highlight_;
    if (ChooseColour(this, colour)) SetHighlightColour(colour);
  });
  grid->addWidget(BuddyLabel(QStringLiteral("Map &Name"), edtMapName, page), 0, 0);
  grid->addWidget(edtMapName, 0, 1, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Map &Description"), memMapDescription, page), 1, 0, Qt::AlignTop);
  grid->addWidget(memMapDescription, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Map Filename"), page), 2, 0);
  grid->addWidget(edtMapFilename, 2, 1, 1, 2);
  grid->addWidget(chkHighlightTOC, 3, 1);
  grid->addWidget(pnlHighlightTOCColour, 3, 2);
  return page;
}

QWidget* TfrmMapSetup::BuildGeneralPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  pnlBackground = swatch(QStringLiteral("pnlBackground"), page);
  connect(pnlBackground, &QPushButton::clicked, this, [this] {
    QColor colour = background_;
    if (ChooseColour(this, colour)) SetBackgroundColour(colour);
  });
  edtRotation = NamedEdit(QStringLiteral("edtRotation"), page);
  // These defaults show only until Fill replaces them with the map's values.
  edtRotation->setText(QStringLiteral("0.0"));
  tbRefresh = new QSlider(Qt::Horizontal, page);
  tbRefresh->setObjectName(QStringLiteral("tbRefresh"));
  // 0 to 20000, moving 1000 per page step. Fill raises the maximum when the map's stored count is
  // larger.
  tbRefresh->setRange(0, 20000);
  tbRefresh->setPageStep(1000);
  tbRefresh->setTickInterval(1000);
  tbRefresh->setTickPosition(QSlider::TicksBelow);
  edtScale = NamedEdit(QStringLiteral("edtScale"), page);
  edtScale->setText(QStringLiteral("1000"));
  edtMaxFileBuffer = NamedEdit(QStringLiteral("edtMaxFileBuffer"), page);
  edtMaxFileBuffer->setText(QStringLiteral("1"));
  edtPanningOffset = NamedEdit(QStringLiteral("edtPanningOffset"), page);
  edtPanningOffset->setText(QStringLiteral("1"));
  chkScrollBars = NamedCheck(QStringLiteral("Scroll Bars on the Map"), QStringLiteral("chkScrollBars"), page);

  // Rows are counted as they are added, so a row can be inserted without renumbering the rest.
  int row = 0;
  grid->addWidget(BuddyLabel(QStringLiteral("&Background Colour"), pnlBackground, page), row, 0);
  grid->addWidget(pnlBackground, row++, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Rotation &Angle"), edtRotation, page), row, 0);
  grid->addWidget(edtRotation, row, 1);
  grid->addWidget(fixedNote(QStringLiteral("Degrees anticlockwise; a map needs a theme before it can turn."), page),
                  row++, 2);
  auto* refresh = new QHBoxLayout;
  refresh->addWidget(new QLabel(QStringLiteral("slow"), page));
  refresh->addWidget(tbRefresh, 1);
  refresh->addWidget(new QLabel(QStringLiteral("fast"), page));
  grid->addWidget(BuddyLabel(QStringLiteral("&Refresh Frequency"), tbRefresh, page), row, 0);
  grid->addLayout(refresh, row, 1);
  grid->addWidget(fixedNote(QStringLiteral("How often the map shows what it has drawn so far."), page), row++, 2);
  auto* scale = new QHBoxLayout;
  scale->addWidget(new QLabel(QStringLiteral("1:"), page));
  scale->addWidget(edtScale, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Default Zoom &Scale"), edtScale, page), row, 0);
  grid->addLayout(scale, row++, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("Maximum File Buffer"), edtMaxFileBuffer, page), row, 0);
  grid->addWidget(edtMaxFileBuffer, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("Mb"), page), row++, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Panning Offset"), edtPanningOffset, page), row, 0);
  grid->addWidget(edtPanningOffset, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("%"), page), row++, 2);
  grid->addWidget(chkScrollBars, row++, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TfrmMapSetup::BuildInternetPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  chkAllowInternet = NamedCheck(QStringLiteral("&Allow Internet Connection"), QStringLiteral("chkAllowInternet"), page);
  // clicked comes only from the user, not from setChecked, so Fill calls AllowInternetClicked
  // itself after setting the box.
  connect(chkAllowInternet, &QCheckBox::clicked, this, &TfrmMapSetup::AllowInternetClicked);
  cmbInternetName = new QComboBox(page);
  cmbInternetName->setObjectName(QStringLiteral("cmbInternetName"));
  // Stays disabled until internet use is allowed.
  cmbInternetName->setEnabled(false);
  // activated comes only from a choice by the user; Fill calls InternetNameChosen itself.
  connect(cmbInternetName, &QComboBox::activated, this, &TfrmMapSetup::InternetNameChosen);
  edtIPAddress = NamedEdit(QStringLiteral("edtIPAddress"), page);
  edtPort = NamedEdit(QStringLiteral("edtPort"), page);
  edtRequestsProcessed = NamedEdit(QStringLiteral("edtRequestsProcessed"), page);
  edtIPAddress->setText(QStringLiteral("0.0.0.0"));
  edtPort->setText(QStringLiteral("0"));
  edtRequestsProcessed->setText(QStringLiteral("0"));
  // These boxes only report values and cannot be edited.
  for (QLineEdit* info : {edtIPAddress, edtPort, edtRequestsProcessed}) info->setReadOnly(true);
  int row = 0;
  grid->addWidget(fixedNote(QStringLiteral("A map may be published by one of the internet map services listed "
                                           "for this installation."),
                            page),
                  row++, 0, 1, 2);
  grid->addWidget(chkAllowInternet, row++, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("&Internet Name"), cmbInternetName, page), row, 0);
  grid->addWidget(cmbInternetName, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("IP Address"), page), row, 0);
  grid->addWidget(edtIPAddress, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Port"), page), row, 0);
  grid->addWidget(edtPort, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Requests Processed"), page), row, 0);
  grid->addWidget(edtRequestsProcessed, row++, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TfrmMapSetup::BuildCoordinateSystemPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  edtCoordinateSystem = NamedEdit(QStringLiteral("edtCoordinateSystem"), page);
  edtDisplayCoordinateSystem = NamedEdit(QStringLiteral("edtDisplayCoordinateSystem"), page);
  // The boxes show a shortened path; the full file is kept in the members that Apply reads.
  for (QLineEdit* edit : {edtCoordinateSystem, edtDisplayCoordinateSystem}) edit->setReadOnly(true);
  auto* browseMap = NamedButton(QStringLiteral("..."), QStringLiteral("btnCoordinateSystem"), page);
  auto* removeMap = NamedButton(QStringLiteral("Remove"), QStringLiteral("btnRemoveCoordinateSystem"), page);
  removeMap->setToolTip(QStringLiteral("Remove the coordinate system from the map."));
  auto* browseDisplay = NamedButton(QStringLiteral("..."), QStringLiteral("btnDisplayCoordinateSystem"), page);
  auto* removeDisplay = NamedButton(QStringLiteral("Remove"), QStringLiteral("btnRemoveDisplayCoordinateSystem"), page);
  removeDisplay->setToolTip(QStringLiteral("Remove the display coordinate system from the map."));
  auto* chooseMap = NamedButton(QStringLiteral("C&hoose..."), QStringLiteral("btnChooseCoordinateSystem"), page);
  auto* chooseDisplay =
      NamedButton(QStringLiteral("Ch&oose..."), QStringLiteral("btnChooseDisplayCoordinateSystem"), page);
  for (QPushButton* choose : {chooseMap, chooseDisplay})
    choose->setToolTip(QStringLiteral("Find a coordinate system by its code or name."));
  for (QPushButton* browse : {browseMap, browseDisplay})
    browse->setToolTip(QStringLiteral("Use a projection file (.prj)."));
  // The first argument picks the map or display system; the second picks the chooser by code or
  // name over a .prj file dialog.
  connect(browseMap, &QPushButton::clicked, this, [this] { BrowseProjectionFile(false, false); });
  connect(browseDisplay, &QPushButton::clicked, this, [this] { BrowseProjectionFile(true, false); });
  connect(chooseMap, &QPushButton::clicked, this, [this] { BrowseProjectionFile(false, true); });
  connect(chooseDisplay, &QPushButton::clicked, this, [this] { BrowseProjectionFile(true, true); });
  // Remove empties the held file, and Apply then clears that coordinate system from the map.
  connect(removeMap, &QPushButton::clicked, this, [this] { SetMapCoordinateSystemFile(QString()); });
  connect(removeDisplay, &QPushButton::clicked, this, [this] { SetDisplayCoordinateSystemFile(QString()); });
  chkExchange = NamedCheck(QStringLiteral("Exchange X and Y"), QStringLiteral("chkExchange"), page);
  chkNegateX = NamedCheck(QStringLiteral("Negate X"), QStringLiteral("chkNegateX"), page);
  chkNegateY = NamedCheck(QStringLiteral("Negate Y"), QStringLiteral("chkNegateY"), page);
  edtDecimals = NamedEdit(QStringLiteral("edtDecimals"), page);
  edtDecimals->setText(QStringLiteral("2"));
  edtDecimals->setToolTip(QStringLiteral("The number of decimal places to display for the map units."));
  int row = 0;
  grid->addWidget(fixedNote(QStringLiteral("The view coordinate system is the one the map is drawn in; the display "
                                           "coordinate system is the one the coordinates under the mouse are shown in."),
                            page),
                  row++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("View Coordinate System"), page), row, 0);
  grid->addLayout(fileRow(edtCoordinateSystem, chooseMap, browseMap, removeMap), row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Display Coordinate System"), page), row, 0);
  grid->addLayout(fileRow(edtDisplayCoordinateSystem, chooseDisplay, browseDisplay, removeDisplay), row++, 1);
  grid->addWidget(chkExchange, row++, 1);
  grid->addWidget(chkNegateX, row++, 1);
  grid->addWidget(chkNegateY, row++, 1);
  grid->addWidget(BuddyLabel(QStringLiteral("&Decimals"), edtDecimals, page), row, 0);
  grid->addWidget(edtDecimals, row++, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TfrmMapSetup::BuildMeasurementPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  // Creates a named edit on this page with its starting text.
  const auto edit = [page](const char* name, const char* text) {
    QLineEdit* e = NamedEdit(QString::fromLatin1(name), page);
    e->setText(QString::fromLatin1(text));
    return e;
  };
  edtDistanceUOM = edit("edtDistanceUOM", "map units");
  edtDistanceAbrev = edit("edtDistanceAbrev", "mu");
  edtDistanceFactor = edit("edtDistanceFactor", "1.0");
  edtDistanceDP = edit("edtDistanceDP", "3");
  edtAreaUOM = edit("edtAreaUOM", "square map units");
  edtAreaAbrev = edit("edtAreaAbrev", "sqmu");
  edtAreaFactor = edit("edtAreaFactor", "1.0");
  edtAreaDP = edit("edtAreaDP", "3");
  grid->addWidget(fixedNote(QStringLiteral("A measurement in map units is multiplied by the factor and shown "
                                           "with the unit's name or abbreviation and decimals."),
                            page),
                  0, 0, 1, 5);
  const QStringList headings = {QStringLiteral("Unit"), QStringLiteral("Abbreviation"), QStringLiteral("Factor"),
                                QStringLiteral("Decimals")};
  for (int column = 0; column < headings.size(); ++column)
    grid->addWidget(new QLabel(headings[column], page), 1, column + 1);
  grid->addWidget(new QLabel(QStringLiteral("Distance"), page), 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("Area"), page), 3, 0);
  // Two rows of four boxes, placed in grid rows 2 and 3, columns 1 to 4, under the headings of row
  // 1.
  const QList<QLineEdit*> rows[2] = {{edtDistanceUOM, edtDistanceAbrev, edtDistanceFactor, edtDistanceDP},
                                     {edtAreaUOM, edtAreaAbrev, edtAreaFactor, edtAreaDP}};
  for (int r = 0; r < 2; ++r)
    for (int column = 0; column < 4; ++column) grid->addWidget(rows[r][column], r + 2, column + 1);
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* TfrmMapSetup::BuildTimerPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  edtTimerScript = NamedEdit(QStringLiteral("edtTimerScript"), page);
  auto* browse = NamedButton(QStringLiteral("..."), QStringLiteral("btnTimerScript"), page);
  browse->setToolTip(QStringLiteral("Browse for the timer script file."));
  connect(browse, &QPushButton::clicked, this, &TfrmMapSetup::BrowseTimerScript);
  edtTimerCycle = NamedEdit(QStringLiteral("edtTimerCycle"), page);
  // 60 seconds, the same default Apply uses when the box cannot be read.
  edtTimerCycle->setText(QStringLiteral("60"));
  chkEnableTimer = NamedCheck(QStringLiteral("&Enable Cartoveris Timer Service"), QStringLiteral("chkEnableTimer"), page);
  grid->addWidget(fixedNote(QStringLiteral("The timer script runs again and again while the map is open, "
                                           "once every cycle."),
                            page),
                  0, 0, 1, 3);
  grid->addWidget(BuddyLabel(QStringLiteral("&Timer Script"), edtTimerScript, page), 1, 0);
  grid->addLayout(fileRow(edtTimerScript, nullptr, browse, nullptr), 1, 1, 1, 2);
  grid->addWidget(BuddyLabel(QStringLiteral("Timer Script to Execute ever&y"), edtTimerCycle, page), 2, 0);
  grid->addWidget(edtTimerCycle, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("seconds."), page), 2, 2);
  grid->addWidget(chkEnableTimer, 3, 1);
  grid->setRowStretch(4, 1);
  return page;
}

QString TfrmMapSetup::InternetServicesFile() {
  // Yields just the file name when the internet directory is empty, so AllowInternetClicked checks
  // that directory first.
  return cv::withTrailingSeparator(ServerInitialize().internetDir()) + QString::fromLatin1(kServicesFile);
}

void TfrmMapSetup::AllowInternetClicked() {
  // Unchecking only disables the combo; its list and choice stay as they were.
  const bool allowed = chkAllowInternet->isChecked();
  cmbInternetName->setEnabled(allowed);
  if (!allowed) return;
  // The current name is remembered, the list is refilled, and that name is selected again.
  // findText gives -1 when the name is no longer listed, which leaves nothing selected. With no
  // internet directory the list stays empty.
  const QString current = cmbInternetName->currentText();
  cmbInternetName->clear();
  if (!ServerInitialize().internetDir().isEmpty()) {
    for (const QString& section : cv::IniFile(InternetServicesFile()).sections())
      if (section.compare(QString::fromLatin1(kOwnSection), Qt::CaseInsensitive) != 0) cmbInternetName->addItem(section);
  }
  cmbInternetName->setCurrentIndex(cmbInternetName->findText(current));
}

void TfrmMapSetup::InternetNameChosen() {
  // These defaults remain only when no name is chosen; a chosen name whose section has no server
  // entry leaves both boxes empty.
  edtIPAddress->setText(QStringLiteral("0.0.0.0"));
  edtPort->setText(QStringLiteral("0"));
  const QString name = cmbInternetName->currentText();
  if (name.isEmpty()) return;
  const QString server = cv::IniFile(InternetServicesFile()).readString(name, QStringLiteral("server"), QString());
  // The server entry is split at its first comma: "host,8080" gives "host" and port "8080", "host"
  // alone gives an empty port, and "host,80,1" gives port "80,1".
  const int comma = server.indexOf(u',');
  edtIPAddress->setText(comma < 0 ? server : server.left(comma));
  edtPort->setText(comma < 0 ? QString() : server.mid(comma + 1));
}

void TfrmMapSetup::BrowseProjectionFile(bool display, bool byCode) {
  QString file;
  // A cancelled chooser leaves the held file and its box unchanged.
  if (!(byCode ? ChooseCoordinateSystem(file) : ChooseProjectionFile(file))) return;
  if (display)
    SetDisplayCoordinateSystemFile(file);
  else
    SetMapCoordinateSystemFile(file);
}

void TfrmMapSetup::BrowseTimerScript() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Select Cartoveris Script...");
  options.filter = QStringLiteral("Script Files (*.scr)|*.scr|All Files (*.*)|*.*");
  options.initialDir = ServerInitialize().scriptDir();
  options.fileMustExist = true;
  QString file;
  // An empty file name from the dialog is ignored as well.
  if (cv::dialogs().openFile(options, file) && !file.isEmpty()) edtTimerScript->setText(file);
}

void TfrmMapSetup::ShowFile(QLineEdit* edit, const QString& file) {
  edit->setToolTip(file);
  // The room is the box width less 12 pixels, but at least 200: a box only 150 pixels wide before
  // layout still shortens to 200. The full path stays in the tooltip.
  const int room = std::max(edit->width() - 12, 200);
  edit->setText(edit->fontMetrics().elidedText(file, Qt::ElideMiddle, room));
}

void TfrmMapSetup::SetMapCoordinateSystemFile(const QString& file) {
  // The held file, not the shortened text, is what Apply compares with the map's and applies.
  mapSystemFile_ = file;
  ShowFile(edtCoordinateSystem, file);
}

void TfrmMapSetup::SetDisplayCoordinateSystemFile(const QString& file) {
  displaySystemFile_ = file;
  ShowFile(edtDisplayCoordinateSystem, file);
}

void TfrmMapSetup::SetBackgroundColour(const QColor& colour) {
  background_ = colour;
  // Both swatches are repainted from the held colours.
  UpdateSwatches();
}

void TfrmMapSetup::SetHighlightColour(const QColor& colour) {
  highlight_ = colour;
  UpdateSwatches();
}

void TfrmMapSetup::UpdateSwatches() {
  paintSwatch(pnlBackground, background_);
  paintSwatch(pnlHighlightTOCColour, highlight_);
}

void TfrmMapSetup::Fill() {
  // Reads the window's layermanagerMap, which must be set before Fill is called.
  const TLayerManager& m = *window_.layermanagerMap;
  // With no script in the map, the default set by the constructor stays.
  if (!m.TimerScript.isEmpty()) edtTimerScript->setText(m.TimerScript);
  edtTimerCycle->setText(QString::number(m.TimerCycle));
  chkEnableTimer->setChecked(m.TimerEnabled);
  chkExchange->setChecked(m.SwapXY);
  chkNegateX->setChecked(m.NegateX);
  chkNegateY->setChecked(m.NegateY);
  chkHighlightTOC->setChecked(m.HighlightTOC);
  highlight_ = cv::mc::colourFromValue(m.HighlightTOCColour);
  background_ = cv::mc::colourFromValue(m.BackgroundColour());
  UpdateSwatches();
  SetMapCoordinateSystemFile(m.MapCoordinateSystemFile);
  SetDisplayCoordinateSystemFile(m.DisplayCoordinateSystemFile);
  // With the pattern "0.0", a buffer of 1572864 bytes shows as "1.5".
  edtMaxFileBuffer->setText(number("0.0", m.MaxFileBuffer() / kBytesPerMegabyte));
  chkAllowInternet->setChecked(window_.AllowInternet);
  // Fills the combo before the stored name is looked up; when internet use is off, the combo stays
  // empty and findText gives -1.
  AllowInternetClicked();
  edtMapName->setText(window_.MapTitle());
  cmbInternetName->setCurrentIndex(cmbInternetName->findText(window_.InternetName));
  // The address and port are read only when the stored name is in the list.
  if (cmbInternetName->currentIndex() >= 0) InternetNameChosen();
  memMapDescription->setPlainText(window_.InfoLines.join(u'\n'));
  edtMapFilename->setText(window_.MapFileName());
  edtIPAddress->setText(QStringLiteral("0.0.0.0"));
  edtPort->setText(QStringLiteral("5000"));
  // Rotation can only be entered when the map has a layer, as the note beside the box says.
  edtRotation->setEnabled(m.LayerCount() > 0);
  edtRotation->setText(number("0.######", m.RotationAngle()));
  // The maximum is raised first so that setValue does not clamp a stored count: 25000 would
  // otherwise show as 20000.
  tbRefresh->setMaximum(std::max(tbRefresh->maximum(), m.RefreshCount()));
  tbRefresh->setValue(m.RefreshCount());
  edtScale->setText(number("0.##", m.DefaultScale));
  edtRequestsProcessed->setText(QStringLiteral("0"));
  edtDecimals->setText(QString::number(m.Decimals));
  chkScrollBars->setChecked(m.ScrollBars());
  edtDistanceUOM->setText(m.DistanceUnitName);
  edtDistanceAbrev->setText(m.DistanceUnitAbbreviation);
  edtDistanceFactor->setText(number("0.##########", m.DistanceFactor));
  edtDistanceDP->setText(QString::number(m.DistanceDecimals));
  edtAreaUOM->setText(m.AreaUnitName);
  edtAreaAbrev->setText(m.AreaUnitAbbreviation);
  edtAreaFactor->setText(number("0.##########", m.AreaFactor));
  edtAreaDP->setText(QString::number(m.AreaDecimals));
  // The offset is kept as a fraction and shown as a percentage: 0.25 shows as "25".
  edtPanningOffset->setText(number("0.###", m.PanningOffset * 100));
}

void TfrmMapSetup::accept() {
  // The dialog stays open until a service name is chosen or internet use is turned off.
  if (chkAllowInternet->isChecked() && cmbInternetName->currentText().isEmpty()) {
    cv::dialogs().error(QStringLiteral("You must select a valid internet name!"));
    return;
  }
  QDialog::accept();
}

void TfrmMapSetup::Apply() {
  TLayerManager& m = *window_.layermanagerMap;
  // Without a view, no extent is kept and SetExtent is skipped at the end.
  cv::mc::MapView* view = m.Map();
  // The extent the map returns to, unless a new view system asks for the full extent.
  cv::mc::Rect restore = view ? view->extent() : cv::mc::Rect();

  // Every box that fails to parse gets a fixed default: cycle 60, rotation 0, scale 1000, decimals
  // 2 or 3, factors 1.
  m.TimerScript = edtTimerScript->text().trimmed();
  m.TimerCycle = integerOr(edtTimerCycle, 60);
  m.TimerEnabled = chkEnableTimer->isChecked();
  m.SwapXY = chkExchange->isChecked();
  m.NegateX = chkNegateX->isChecked();
  m.NegateY = chkNegateY->isChecked();

  m.SetBackgroundColour(cv::mc::colourValue(background_));
  m.SetRotationAngle(numberOr(edtRotation, 0));
  m.SetRefreshCount(tbRefresh->value());
  m.DefaultScale = numberOr(edtScale, 1000);
  m.Decimals = integerOr(edtDecimals, 2);
  m.HighlightTOC = chkHighlightTOC->isChecked();
  m.HighlightTOCColour = cv::mc::colourValue(highlight_);
  m.SetScrollBars(chkScrollBars->isChecked());

  m.DistanceUnitName = edtDistanceUOM->text();
  m.DistanceUnitAbbreviation = edtDistanceAbrev->text();
  m.DistanceFactor = numberOr(edtDistanceFactor, 1);
  m.DistanceDecimals = integerOr(edtDistanceDP, 3);
  m.AreaUnitName = edtAreaUOM->text();
  m.AreaUnitAbbreviation = edtAreaAbrev->text();
  m.AreaFactor = numberOr(edtAreaFactor, 1);
  m.AreaDecimals = integerOr(edtAreaDP, 3);

  // A buffer too large to count in bytes keeps the largest that can be counted.
  const double bytes = std::round(numberOr(edtMaxFileBuffer, 1) * kBytesPerMegabyte);
  // Megabytes back to bytes: "1.5" gives 1572864, a negative value gives 0, and anything beyond
  // INT_MAX bytes gives INT_MAX. An unreadable box counts as 1 megabyte.
  m.SetMaxFileBuffer(int(std::clamp(bytes, 0.0, double(INT_MAX))));
  // The percentage goes back to a fraction; an unreadable box counts as 50, which gives 0.5.
  m.PanningOffset = numberOr(edtPanningOffset, 50) / 100;

  // A new file that differs from the map's own is applied, and the view returns to its full
  // extent. An empty held file while the map has a system clears that system, also with the full
  // extent. An unchanged file leaves the system and the extent alone.
  if (!mapSystemFile_.isEmpty() && mapSystemFile_ != m.MapCoordinateSystemFile) {
    m.SetMapCoordinateSystemFile(mapSystemFile_);
    if (view) restore = view->fullExtent();
  } else if (mapSystemFile_.isEmpty() && m.MapCoordinateSystem) {
    m.ClearMapCoordinateSystem();
    if (view) restore = view->fullExtent();
  }
  // The display system is set again whenever a file is held, even an unchanged one, and it never
  // moves the extent.
  if (!displaySystemFile_.isEmpty())
    m.SetDisplayCoordinateSystemFile(displaySystemFile_);
  else if (m.DisplayCoordinateSystem)
    m.ClearDisplayCoordinateSystem();

  // The timer restarts only after its script, cycle and enabled state have been stored.
  window_.RestartMapTimer();

  window_.SetMapTitle(edtMapName->text());
  const QString description = memMapDescription->toPlainText();
  // Empty text gives an empty list, where splitting it would give one empty line.
  window_.InfoLines = description.isEmpty() ? QStringList() : description.split(u'\n');
  window_.AllowInternet = chkAllowInternet->isChecked();
  // The service name is dropped when internet use is off.
  window_.InternetName = window_.AllowInternet ? cmbInternetName->currentText() : QString();

  window_.SetTOCHighlight(m.HighlightTOC, m.HighlightTOCColour);
  // Every layer reapplies its renderer settings from the updated manager before the extent is set
  // and the map is refreshed.
  for (int index = 0; index < m.LayerCount(); ++index) m.GetLayer(index)->ApplyRendererSettings(m, view);
  // The extent is either the one kept at the start or the full extent chosen above; an empty
  // rectangle is not applied.
  if (view && !restore.isEmpty()) m.SetExtent(restore, true);
  m.Refresh(true);
}
