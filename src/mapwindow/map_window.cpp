// The map window's construction: layout, toolbars, menus, status bar, and the binding of the
// layer manager, the table of contents and the interpreter. The view's events are handled in
// map_window_tools.cpp, scripts, timers and closing in map_window_script.cpp, the theme and view
// commands in map_window_commands.cpp.
#include "mapwindow/map_window.h"

#include "geocodingwindows/geocode_check_list_box.h"
#include "mapwindow/map_window_geocoding.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/settings.h"
#include "component/colour.h"
#include "document/data_set_discovery.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "document/survey_project.h"
#include "documentwindows/add_theme_command.h"
#include "documentwindows/layer_toc.h"
#include "editing/edit_log_attribute_editor.h"
#include "editing/marker_list.h"
#include "mapview/map_widget.h"
#include "mapwindow/command_states.h"
#include "mapwindow/coordinate_readout.h"
#include "mapwindow/email_view.h"
#include "mapwindow/glyphs.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window_host.h"
#include "mapwindow/view_export.h"
#include "mapwindow/view_tracker.h"
#include "printing/print_command.h"
#include "printing/print_request.h"
#include "records/record_set_window.h"
#include "records/relate_commands.h"
#include "stylingwindows/theme_editing_properties_dialog.h"
#include "stylingwindows/theme_properties_dialog.h"
#include "widgets/extension_manager_dialog.h"

namespace {

// Creates a frame owned by parent, or by no one when parent is null, as panelTOC is until the
// splitter adopts it. It gets the given object name. The shape defaults to no frame; the sunken
// status panes and the processing panel pass their own.
QFrame* panel(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QLatin1String(name));
  frame->setFrameShape(shape);
  return frame;
}

// A column layout on owner with no margins and no gaps.
QVBoxLayout* flushColumn(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// Bold caption strip above a list in the table of contents. The text has a 6 by 3 pixel margin,
// and the palette's button colour fills the strip behind it.
QLabel* heading(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setContentsMargins(6, 3, 6, 3);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  // Without auto fill the background role paints nothing, so the heading would take the colour of
  // whatever lies behind it.
  label->setAutoFillBackground(true);
  label->setBackgroundRole(QPalette::Button);
  return label;
}

}  // namespace

// Builds the window in dependency order. The property dialogs and print command are installed
// first. The layer manager comes next, because the navigator, readout and marker list all take it
// by reference. The layout follows, then the status bar and processing panel, which live inside
// widgets the layout made. The interpreter is wired after BindManager, and toolbars and menus are
// built at once only for framed or AtOnce windows. Last, the default extensions run, and the frame
// gets the toolbar panel and activation hook.
TfrmMap::TfrmMap(TMapFrame* frame, TDataConnectionList* connections, QWidget* parent, TCommandsBuild build)
    : QWidget(parent), frame_(frame), connections_(connections) {
  setObjectName(QStringLiteral("frmMap"));
  // A window hosted in a frame survives being closed; a free-standing one (no frame) is deleted
  // when it closes.
  setAttribute(Qt::WA_DeleteOnClose, frame == nullptr);
  // Its themes open their properties (the Properties command, a double click, scripts).
  InstallThemePropertiesDialogs();
  InstallEditingPropertiesDialog();
  InstallRecordSetWindows();
  InstallLoggingAttributeEditor();  // the attribute table's edits join the edit log
  // Its scripts make print files.
  InstallPrintCommand();
  // The manager is a Qt child of the window. It must exist before the navigator, geocoding,
  // readout and marker list created next, since each of them is handed the manager or is handed to
  // it.
  layermanagerMap = new TLayerManager(this);
  layermanagerMap->setObjectName(QStringLiteral("layermanagerMap"));
  static TInfo2Shp surveyProjects;  // keeps no state between conversions but their problem list
  layermanagerMap->ProjectConverter = &surveyProjects;
  navigator_ = std::make_unique<TMapNavigator>(*layermanagerMap);
  geocoding_ = new TMapGeocoding(*this);
  readout_ = std::make_unique<TCoordinateReadout>(*layermanagerMap);
  markers_ = std::make_unique<TMarkerList>();
  // The manager gets a non-owning pointer to the marker list; markers_ keeps ownership.
  layermanagerMap->Markers = markers_.get();

  // Order matters here. CreateStatusBar adds to panelMap's central widget, and
  // CreateProcessingPanel parents its panel on mapViewWidget, and CreateLayout makes both.
  CreateLayout();
  CreateStatusBar();
  CreateProcessingPanel();

  // Neither timerMap nor timerTip is given an interval or started here; each only fires once
  // something else starts it.
  timerMap = new QTimer(this);
  timerMap->setObjectName(QStringLiteral("timerMap"));
  connect(timerMap, &QTimer::timeout, this, &TfrmMap::MapTimerTick);
  timerTip = new QTimer(this);
  timerTip->setObjectName(QStringLiteral("timerTip"));
  connect(timerTip, &QTimer::timeout, this, [this] { mapTips_.TimerTick(); });
  // closeTimer_ polls CloseWhenIdle every 10 ms once started; nothing starts it here.
  closeTimer_ = new QTimer(this);
  closeTimer_->setInterval(10);
  connect(closeTimer_, &QTimer::timeout, this, &TfrmMap::CloseWhenIdle);

  // BindManager hands the manager panelProcessingRequest and wires layertocView, so it can only
  // run after the layout and the processing panel exist.
  BindManager();
  // The same manager serves the interpreter both as the map it drives and as the locator it asks
  // for moved data sets.
  scriptinterpreterMap.Manager = layermanagerMap;
  scriptinterpreterMap.Locator = layermanagerMap;
  // On screen a moved data set is located in the Add Theme dialog (no filter: a coverage folder).
  if (frame_)
    layermanagerMap->LocateDialog = [](const QString&, const QString& filter, QString& chosen) {
      // The first argument is ignored. chosen is passed both as the starting path and as the
      // output, and the dialog's return value becomes the locator's result.
      return LocateThroughAddThemeDialog(chosen, filter.isEmpty(), chosen);
    };
  // The destructor clears TOC, Parent and OnScript again before the window's children are
  // destroyed.
  scriptinterpreterMap.TOC = layertocView;
  scriptinterpreterMap.Parent = this;
  scriptinterpreterMap.OnScript = [this](QObject* sender) { RunScriptControl(sender); };
  // Script progress and layer manager progress feed the same status bar progress bar through
  // ShowProgress.
  scriptinterpreterMap.OnProgress = [this](TScriptInterpreter*, int position, int count) { ShowProgress(position, count); };

  // The toolbars and menus cost most of a window's construction (styles, fonts, text metrics);
  // a window that is never shown does without them until something asks for them.
  if (frame_ || build == TCommandsBuild::AtOnce) EnsureCommands();
  // Extensions run after the commands may have been built, so scripts that add buttons to tbCustom
  // find it. When commands are deferred, EnsureCommands shows or hides the Custom page itself once
  // it builds them.
  RunDefaultExtensions();
  if (CommandsBuilt()) ShowCustomPageWhenUsed();
  if (frame_) {
    // Framed windows always have pnlToolbar here, because EnsureCommands ran above for every
    // window with a frame. The frame takes the panel into its own shared area instead of this
    // window's column.
    frame_->HostPanel(pnlToolbar, this);
    // Only activation of this window's own subwindow rehosts its toolbars and menus. Activations
    // of other maps, and the null child sent when no subwindow is active, are ignored.
    connect(frame_->Workspace(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
      if (child && child->widget() == this) FormActivate();
    });
  }
  // The coordinate system pane and the command states start in step with the still empty map.
  UpdateCoordinateSystemPanel();
  UpdateCommandStates();
}

// Builds toolbars and menus at most once, guarded by CommandsBuilt. The constructor calls it for
// framed or AtOnce windows; for the rest, setVisible calls it on first show. The toolbar panel and
// menus must come first because every Create*Commands fills tbThemes…tbCustom and the menus.
// CreateOtherCommands ends by greying all that was not marked available. editScale did not exist
// when the last extent change computed scaleText_, so the text is copied in here.
void TfrmMap::EnsureCommands() {
  if (CommandsBuilt()) return;
  CreateToolbarPanel();
  CreateMenus();
  CreateThemeCommands();
  CreateToolCommands();
  CreateDrawingCommands();
  CreateOtherCommands();
  CreateMapTip();
  ShowCustomPageWhenUsed();
  ListToolbarSets();
  editScale->setText(scaleText_);  // as of the last extent change
  UpdateCommandStates();
}

// Overriding setVisible catches every way of showing, whether by show(), by a parent or by a
// layout. The commands therefore exist before the first paint; hiding builds nothing.
void TfrmMap::setVisible(bool visible) {
  if (visible) EnsureCommands();
  QWidget::setVisible(visible);
}

// The Custom page shows only when scripts (default extensions) put something on it.
void TfrmMap::ShowCustomPageWhenUsed() {
  // tbCustom sits in a dock frame inside its tab page, so its grandparent is the page whose tab is
  // shown or hidden. An empty Custom bar hides its tab, one with any action shows it.
  const bool custom = !tbCustom->actions().isEmpty();
  pgcToolbar->setTabVisible(pgcToolbar->indexOf(tbCustom->parentWidget()->parentWidget()), custom);
}

TfrmMap::~TfrmMap() {
  // Stops the map timer first so no tick can run against a window that is being torn down.
  timerMap->stop();
  // A window that was never closed (the frame dropped it after a failed load) gives the frame's
  // areas back now; a closed one did so when it closed, while the frame surely existed.
  if (frame_ && !closed_) {
    // Only the map the frame currently hosts gives the panel back, since another map's panel may
    // be hosted by now. The hosted menus are released in either case.
    if (frame_->HostedForm() == this) frame_->ReleaseHostedPanel();
    frame_->ReleaseHostedMenus(this);
  }
  // The interpreter's wiring points into this window; nothing may reach it from now on.
  scriptinterpreterMap.Parent = nullptr;
  scriptinterpreterMap.TOC = nullptr;
  scriptinterpreterMap.OnScript = nullptr;
  // The manager is still alive after this body, since it is destroyed as a child by the base
  // class. Its callbacks into this window are therefore emptied here.
  layermanagerMap->CurrentTOCLayer = nullptr;
  layermanagerMap->OnSetExtent = nullptr;
  layermanagerMap->OnLayerAdded = nullptr;
  layermanagerMap->OnLayerRemoved = nullptr;
  layermanagerMap->OnProgress = nullptr;
  // Out of the frame before its widgets go: every widget a toolbar gives back would otherwise walk
  // the focus chain of the whole frame, the widgets of every other map included, and closing many
  // maps (an automation client's each) would take time growing with the square of their number.
  if (parentWidget()) setParent(nullptr);
}

// Builds a horizontal splitter with the table of contents on the left and a QMainWindow on the
// right whose central widget holds the map view and, later, the status bar. It then wires the
// canvas's mouse, key, wheel and drawing hooks to the window's handlers.
void TfrmMap::CreateLayout() {
  auto* outer = flushColumn(this);

  splitterMap = new QSplitter(Qt::Horizontal, this);
  splitterMap->setObjectName(QStringLiteral("splitterMap"));
  // Neither pane can be dragged down to nothing; drags stop at each pane's minimum width.
  splitterMap->setChildrenCollapsible(false);
  // Stretch 1 gives the splitter all the height left over after the toolbar panel, which free
  // windows insert above it.
  outer->addWidget(splitterMap, 1);

  // The splitter measures its panels whenever one joins it; joined while still empty, they cost
  // no text measuring (and no fonts) in a window that is never shown.
  panelTOC = panel(nullptr, "panelTOC");
  // Created without a parent; addWidget below reparents it into the splitter.
  panelMap = new QMainWindow;
  panelMap->setWindowFlags(Qt::Widget);  // a main window always starts as a window of its own
  panelMap->setObjectName(QStringLiteral("panelMap"));
  splitterMap->addWidget(panelTOC);
  splitterMap->addWidget(panelMap);
  // When the window resizes, only the map side grows or shrinks; the contents keep their width.
  splitterMap->setStretchFactor(0, 0);
  splitterMap->setStretchFactor(1, 1);
  // The map keeps the width the user drags the table of contents to.
  connect(splitterMap, &QSplitter::splitterMoved, this, [this](int position, int) { tocWidth_ = position; });
  // Together with uncollapsible children, this is the narrowest a drag can make the contents
  // column.
  panelTOC->setMinimumWidth(120);

  auto* tocLayout = flushColumn(panelTOC);
  // The legend takes stretch 1 in the column, while the geocode panel below it keeps its natural
  // height.
  panelLegend = panel(panelTOC, "panelLegend");
  auto* legendLayout = flushColumn(panelLegend);
  panelThemeHeading = heading(panelLegend, "panelThemeHeading", QStringLiteral("Themes"));
  layertocView = new TLayerTOC(panelLegend);
  layertocView->setObjectName(QStringLiteral("layertocView"));
  layertocView->setFrameShape(QFrame::NoFrame);
  legendLayout->addWidget(panelThemeHeading);
  legendLayout->addWidget(layertocView, 1);
  panelGeocodes = panel(panelTOC, "panelGeocodes");
  auto* geocodeLayout = flushColumn(panelGeocodes);
  panelGeocodesHeading = heading(panelGeocodes, "panelGeocodesHeading", QStringLiteral("Geocodes"));
  checklistGeocodes = new TGeocodeCheckListBox(panelGeocodes);
  checklistGeocodes->setObjectName(QStringLiteral("checklistGeocodes"));
  // Caps the geocode list at 90 px so the legend keeps most of the column.
  checklistGeocodes->setMaximumHeight(90);
  geocodeLayout->addWidget(panelGeocodesHeading);
  geocodeLayout->addWidget(checklistGeocodes);
  panelGeocodes->setVisible(false);  // shown once the map has geocode indices
  tocLayout->addWidget(panelLegend, 1);
  tocLayout->addWidget(panelGeocodes);

  auto* viewArea = new QWidget(panelMap);
  viewArea->setObjectName(QStringLiteral("panelView"));
  auto* viewLayout = flushColumn(viewArea);
  // The canvas carries the drawing and input signals connected below, while the MapWidget that
  // shows it is the widget placed in the layout.
  mapView = new TMapCanvas;
  mapViewWidget = new cv::mc::MapWidget(mapView, viewArea);
  mapViewWidget->setObjectName(QStringLiteral("mapView"));
  mapViewWidget->setMinimumSize(100, 80);
  // The tracker is shared by pointer and keeps a reference to the canvas it tracks.
  mapView->setTracker(std::make_shared<TViewTracker>(*mapView));
  // A right click raises customContextMenuRequested instead of a context menu event; it is
  // connected below to the tools menu.
  mapViewWidget->setContextMenuPolicy(Qt::CustomContextMenu);
  viewLayout->addWidget(mapViewWidget, 1);
  panelMap->setCentralWidget(viewArea);

  connect(mapView, &cv::mc::MapView::mouseDown, this, &TfrmMap::MapViewMouseDown);
  connect(mapView, &cv::mc::MapView::mouseMove, this, &TfrmMap::MapViewMouseMove);
  connect(mapView, &cv::mc::MapView::keyDown, this, &TfrmMap::MapViewKeyDown);
  connect(mapViewWidget, &QWidget::customContextMenuRequested, this, &TfrmMap::ShowToolsMenu);
  connect(mapView, &cv::mc::MapView::wheelTurned, this, &TfrmMap::WheelZoom);
  // A canceled drawing sets the canvas's pointer again to its own current value.
  connect(mapView, &cv::mc::MapView::drawingCanceled, this, [this] { mapView->setMousePointer(mapView->mousePointer()); });
  // Dynamic themes and selections are drawn by the window between the layers, on this thread.
  mapView->NeedsEventDrawing = [this] {
    for (const auto& layer : layermanagerMap->Layers()) {
      if (!layer->IsVisible) continue;
      if (layer->TypeOfLayer == layerDynamic || layer->Selection.Count() > 0) return true;
    }
    return false;
  };
  // index is the layer's position in the drawing order, passed unchanged to the window's before
  // and after handlers.
  mapView->BeforeLayer = [this](int index, QPainter& painter) { MapViewBeforeLayerDraw(index, painter); };
  mapView->AfterLayer = [this](int index, QPainter& painter) { MapViewAfterLayerDraw(index, painter); };
  // Markers draw after the tracking layer, on top of everything the canvas draws, with the
  // canvas's own transform and scale.
  mapView->AfterTrackingLayer = [this](QPainter& painter, const cv::mc::ViewTransform& transform, double scale) {
    markers_->Draw(painter, transform, scale);
  };
  // Every picture the canvas shows triggers the report of records that were not read.
  connect(mapView, &TMapCanvas::PictureShown, this, &TfrmMap::ReportUnreadRecords);
}

// Puts a status bar under the map view in panelMap's central widget. It holds five sunken panes in
// a row: progress, mouse coordinate, current tool, general information, and coordinate system.
// Their widths follow weighted shares with text-based minimums.
void TfrmMap::CreateStatusBar() {
  QWidget* viewArea = panelMap->centralWidget();
  panelStatusBar = panel(viewArea, "panelStatusBar", QFrame::StyledPanel);
  auto* layout = new QHBoxLayout(panelStatusBar);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(2);
  // Each pane gets its own horizontal layout, so the code below can add widgets through
  // frame->layout().
  auto sunken = [this](const char* name) {
    QFrame* frame = panel(panelStatusBar, name, QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* inner = new QHBoxLayout(frame);
    inner->setContentsMargins(3, 0, 3, 0);
    inner->setSpacing(3);
    return frame;
  };
  panelMapProgress = sunken("panelMapProgress");
  pbMap = new QProgressBar(panelMapProgress);
  pbMap->setObjectName(QStringLiteral("pbMap"));
  pbMap->setRange(0, 100);
  pbMap->setValue(0);
  pbMap->setTextVisible(false);
  // A fixed 12 px height with no text keeps the bar within the status row.
  pbMap->setFixedHeight(12);
  panelMapProgress->layout()->addWidget(pbMap);

  auto label = [this](QFrame* frame, const char* name, const QString& text) {
    auto* l = new QLabel(text, frame);
    l->setObjectName(QLatin1String(name));
    frame->layout()->addWidget(l);
    return l;
  };
  QFrame* coordinateFrame = sunken("panelMapCoordinate");
  // Starts out reading as the origin until the first mouse move replaces it.
  pnlMapCoordinate = label(coordinateFrame, "pnlMapCoordinate", QStringLiteral("(0.00;0.00)"));
  QFrame* toolFrame = sunken("panelMapToolFrame");
  panelMapTool = label(toolFrame, "panelMapTool", QStringLiteral(" "));
  QFrame* informationFrame = sunken("panelGeneralInformationFrame");
  panelGeneralInformation = label(informationFrame, "panelGeneralInformation", QString());
  panelCoordinateSystem = sunken("panelCoordinateSystem");
  // Both coordinate system labels go into the one pane, side by side.
  imageCoordinateSystem = label(panelCoordinateSystem, "imageCoordinateSystem", QString());
  labelCoordinateSystem = label(panelCoordinateSystem, "labelCoordinateSystem", QString());

  // The panels share the width by these weights. The mouse position and the tool always keep room
  // for their longest text, the coordinate system for a common name (UpdateCoordinateSystemPanel);
  // the selection count gives way first. Tooltips hold the whole texts.
  pbMap->setMinimumWidth(30);
  pbMap->setMaximumWidth(90);
  // The coordinate minimum is the wider of two templates: a degrees, minutes and seconds pair, and
  // a signed projected pair with grouped digits.
  const QFontMetrics metrics(pnlMapCoordinate->font());
  const int coordinateWidth = std::max(metrics.horizontalAdvance(QString::fromUtf8("(00°00'00\"N ; 000°00'00\"W)")),
                                       metrics.horizontalAdvance(QStringLiteral("(-0,000,000.00 ; -0,000,000.00)")));
  // One row per pane: the frame, its stretch weight, and the text width it must always keep (0 for
  // none).
  const struct {
    QFrame* frame;
    int share;
    int minimumText;
  } shares[] = {{panelMapProgress, 1, 0},
                {coordinateFrame, 4, coordinateWidth},
                {toolFrame, 2, metrics.horizontalAdvance(QStringLiteral(" Edit Text Marker"))},
                {informationFrame, 4, 0},
                {panelCoordinateSystem, 2, 0}};
  for (const auto& share : shares) {
    // A pane with a text minimum keeps that width plus 12 px; for example, a 200 px template gives
    // 212 px. Panes with 0 can shrink to nothing. The Ignored policy stops the labels' size hints
    // from widening the bar. The weights 1, 4, 2, 4, 2 add to 13, so 1300 px of room splits about
    // 100, 400, 200, 400 and 200 before minimums take over.
    share.frame->setMinimumWidth(share.minimumText > 0 ? share.minimumText + 12 : 0);
    share.frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(share.frame, share.share);
  }
  // The status bar is added last, under the map widget in the view area's column.
  viewArea->layout()->addWidget(panelStatusBar);
}

// Makes a raised panel that floats over the map view outside any layout. resizeEvent and
// eventFilter centre it and place its children by hand. It starts hidden, and BindManager hands it
// to the manager as HidePanel.
void TfrmMap::CreateProcessingPanel() {
  panelProcessingRequest = panel(mapViewWidget, "panelProcessingRequest", QFrame::Panel);
  panelProcessingRequest->setFrameShadow(QFrame::Raised);
  panelProcessingRequest->setAutoFillBackground(true);
  panelProcessingRequest->resize(300, 90);
  labelProcessingRequest = new QLabel(QStringLiteral("Processing Request"), panelProcessingRequest);
  labelProcessingRequest->setObjectName(QStringLiteral("labelProcessingRequest"));
  labelProcessingRequest->setAlignment(Qt::AlignCenter);
  labelProcessingRequest->setGeometry(8, 12, 284, 24);
  btnRestoreView = new QPushButton(QStringLiteral("Restore View"), panelProcessingRequest);
  btnRestoreView->setObjectName(QStringLiteral("btnRestoreView"));
  btnRestoreView->setToolTip(QStringLiteral("If an error occurs, this button will restore the view."));
  btnRestoreView->resize(120, 22);
  // Restore View hides the panel and nothing more in this file.
  connect(btnRestoreView, &QPushButton::clicked, panelProcessingRequest, &QWidget::hide);
  // The window watches the panel's resize and show events to place its label and button (see
  // eventFilter).
  panelProcessingRequest->installEventFilter(this);
  panelProcessingRequest->hide();
}

// The map tip box: its text document loads fonts, which a window that is never shown can spare.
void TfrmMap::CreateMapTip() {
  memTip = new QTextEdit(mapViewWidget);
  memTip->setObjectName(QStringLiteral("memTip"));
  memTip->setReadOnly(true);
  memTip->hide();
  // timerTip's timeout was already wired to mapTips_ in the constructor, which is why the timer
  // must exist before this call.
  mapTips_.Attach(this, layermanagerMap, memTip, timerTip);
}

// Builds a tabbed panel with six pages. Each page holds a dock frame with one fixed toolbar and a
// trailing stretch, and pageDocks_ maps each bar to its page frame. A free window inserts the
// panel at the top of its own column. A framed one leaves it hidden and out of the layout, for the
// frame to host.
void TfrmMap::CreateToolbarPanel() {
  pnlToolbar = panel(this, "pnlToolbar");
  auto* layout = flushColumn(pnlToolbar);
  pgcToolbar = new QTabWidget(pnlToolbar);
  pgcToolbar->setObjectName(QStringLiteral("pgcToolbar"));
  pgcToolbar->setDocumentMode(true);
  layout->addWidget(pgcToolbar);
  // One row per page: the tab page's name, the dock frame's name, the toolbar's name, the caption
  // used for both the tab and the toolbar, and the member that receives the bar.
  const struct {
    const char* sheet;
    const char* dock;
    const char* bar;
    const char* caption;
    QToolBar** target;
  } pages[] = {
      {"tsThemes", "dckThemes", "tbThemes", "Themes", &tbThemes},
      {"tsTools", "dckTools", "tbTools", "Tools", &tbTools},
      {"tsGeocoding", "dckGeocoding", "tbGeocoding", "Geocoding", &tbGeocoding},
      {"tsInternet", "dckInternet", "tbInternet", "Internet", &tbInternet},
      {"tsDrawing", "dckDrawing", "tbDrawing", "Drawing", &tbDrawing},
      {"tsCustom", "dckCustom", "tbCustom", "Custom", &tbCustom},
  };
  for (const auto& page : pages) {
    auto* sheet = new QWidget(pgcToolbar);
    sheet->setObjectName(QLatin1String(page.sheet));
    auto* sheetLayout = new QHBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    QFrame* dock = panel(sheet, page.dock);
    auto* dockLayout = new QHBoxLayout(dock);
    dockLayout->setContentsMargins(2, 0, 2, 0);
    dockLayout->setSpacing(0);
    auto* bar = new QToolBar(QLatin1String(page.caption), dock);
    bar->setObjectName(QLatin1String(page.bar));
    bar->setIconSize(QSize(20, 20));
    bar->setMovable(false);
    // A right click on any toolbar lists the six places it can go. The menu lives only for the
    // duration of exec, and the chosen item calls PlaceToolbar with the captured bar.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint& at) {
      QMenu menu;
      const struct {
        const char* text;
        TToolbarPlace place;
      } places[] = {{"Back on its Page", TToolbarPlace::Page},     {"Dock Above the Map", TToolbarPlace::MapTop},
                    {"Dock Left of the Map", TToolbarPlace::MapLeft}, {"Dock Right of the Map", TToolbarPlace::MapRight},
                    {"Dock Below the Map", TToolbarPlace::MapBottom}, {"Float", TToolbarPlace::Floating}};
      for (const auto& p : places) {
        QAction* item = menu.addAction(QLatin1String(p.text));
        // The place the bar already occupies is greyed; for example, a bar docked left of the map
        // has every entry enabled but "Dock Left of the Map".
        item->setEnabled(ToolbarPlace(bar) != p.place);
        connect(item, &QAction::triggered, this, [this, bar, place = p.place] { PlaceToolbar(bar, place); });
      }
      menu.exec(bar->mapToGlobal(at));
    });
    dockLayout->addWidget(bar);
    dockLayout->addStretch(1);
    sheetLayout->addWidget(dock);
    pgcToolbar->addTab(sheet, QLatin1String(page.caption));
    // Every bar's home page frame is kept by bar pointer.
    pageDocks_.insert(bar, dock);
    *page.target = bar;
  }
  // Opens on the first page, Themes.
  pgcToolbar->setCurrentIndex(0);
  if (frame_) {
    pnlToolbar->hide();
  } else {
    // Index 0 of the column CreateLayout made puts the panel above the splitter. The cast relies
    // on this window's layout being that QVBoxLayout.
    static_cast<QVBoxLayout*>(QWidget::layout())->insertWidget(0, pnlToolbar);
  }
}

// Every tool button is made here. It is registered in components_ under its object name, possibly
// beside menu actions of the same name. The tag property is stored for handlers to read. The
// button's text falls back to the hint when no caption is given.
QToolButton* TfrmMap::AddToolButton(QToolBar* bar, const QString& name, const QString& glyph, const QString& hint,
                                    bool checkable, int tag, const QString& caption) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setIcon(MapGlyph(glyph));
  button->setToolTip(hint);
  button->setStatusTip(hint);
  button->setText(caption.isEmpty() ? hint : caption);
  button->setCheckable(checkable);
  button->setAutoRaise(true);
  // Handlers read this tag back from the sender; 0 is the default for buttons that need none.
  button->setProperty("tag", tag);
  bar->addWidget(button);
  components_[name].append(button);
  return button;
}

// Menu counterpart of AddToolButton: the action joins the same components_ list, so availability
// and greying treat buttons and items alike.
QAction* TfrmMap::AddMenuItem(QMenu* menu, const QString& name, const QString& caption, int tag) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  item->setProperty("tag", tag);
  components_[name].append(item);
  return item;
}

// Names marked here escape GreyUnbuiltCommands. Any component whose name is never marked is
// disabled there with a "not available" hint.
void TfrmMap::Available(const QStringList& names) {
  for (const QString& name : names) available_.insert(name);
}

// Creates the window's menus as its children without adding any to a menu bar. pmuTools is the
// tools context menu, and pmuScales is the drop-down of btnSetScale.
void TfrmMap::CreateMenus() {
  auto menu = [this](const char* name, const QString& title) {
    auto* m = new QMenu(title, this);
    m->setObjectName(QLatin1String(name));
    return m;
  };
  menuView = menu("menuView", QStringLiteral("&View"));
  menuThemes = menu("menuThemes", QStringLiteral("The&mes"));
  menuTools = menu("menuTools", QStringLiteral("&Tools"));
  menuGeocoding = menu("menuGeocoding", QStringLiteral("&Geocoding"));
  menuDrawing = menu("menuDrawing", QStringLiteral("&Drawing"));
  mniDevelopment = menu("mniDevelopment", QStringLiteral("Development"));
  // The Development menu exists but its entry stays hidden.
  mniDevelopment->menuAction()->setVisible(false);
  pmuTools = menu("pmuTools", QStringLiteral("Tools"));
  pmuScales = menu("pmuScales", QStringLiteral("Scales"));
}

void TfrmMap::CreateThemeCommands() {
  // Toolbar.
  auto theme = [this](const char* name, const char* glyph, const char* hint) {
    return AddToolButton(tbThemes, QLatin1String(name), QLatin1String(glyph), QLatin1String(hint), false, 0);
  };
  // The button and the menu item share this handler. Files the dialog hands back go through
  // ImportThemeFile, and the window is refreshed whether or not a theme was added.
  const auto addTheme = [this] {
    AddThemesThroughDialog(*layermanagerMap, this, [this](const QString& file) { return ImportThemeFile(file); });
    RefreshMapWindow();
  };
  connect(theme("buttonAddTheme", "add_theme", "Add a theme to the map."), &QToolButton::clicked, this, addTheme);
  const auto addSDETheme = [this] {
    AddSDEThemesThroughDialog(*layermanagerMap, this);
    RefreshMapWindow();
  };
  connect(theme("buttonAddSDETheme", "add_sde_theme", "Add a spatial database theme to the map."),
          &QToolButton::clicked, this, addSDETheme);
  connect(theme("buttonRemoveTheme", "remove_theme", "Remove the current theme."), &QToolButton::clicked, this,
          &TfrmMap::RemoveTheme);
  connect(theme("buttonThemeProperties", "properties", "Properties of the current theme."), &QToolButton::clicked,
          this, &TfrmMap::ThemeProperties);
  connect(theme("buttonMoveToTop", "move_top", "Move the current theme to the top."), &QToolButton::clicked, this,
          [this] { MoveThemeToTop(true); });
  connect(theme("buttonMoveToBottom", "move_bottom", "Move the current theme to the bottom."),
          &QToolButton::clicked, this, [this] { MoveThemeToTop(false); });
  tbThemes->addSeparator();
  connect(theme("buttonViewFeatures", "view_features", "View the features of the current theme."),
          &QToolButton::clicked, this, [this] { ViewFeatures(false); });
  connect(theme("buttonViewSelectedFeatures", "view_features", "View the selected features of the current theme."),
          &QToolButton::clicked, this, [this] { ViewFeatures(true); });
  connect(theme("buttonBuildSpatialIndex", "spatial_index", "Build a spatial index for the current theme."),
          &QToolButton::clicked, this, &TfrmMap::BuildSpatialIndex);
  tbThemes->addSeparator();
  connect(theme("buttonRefresh", "refresh", "Redraw the map."), &QToolButton::clicked, this, &TfrmMap::RefreshCommand);
  connect(theme("buttonRunScript", "run_script", "Run a script in this map."), &QToolButton::clicked, this,
          &TfrmMap::RunScriptCommand);
  // Each click flips the lock: SetViewLock gets the opposite of the current ViewLocked.
  connect(theme("buttonLockView", "lock", "Lock or unlock the view."), &QToolButton::clicked, this,
          [this] { SetViewLock(!ViewLocked); });

  // Menu.
  auto item = [this](const char* name, const char* caption) {
    return AddMenuItem(menuThemes, QLatin1String(name), QLatin1String(caption));
  };
  QAction* mniAddTheme = item("mniAddTheme", "&Add Theme...");
  mniAddTheme->setIcon(MapGlyph(QStringLiteral("add_theme")));
  connect(mniAddTheme, &QAction::triggered, this, addTheme);
  connect(item("mniAddSDETheme", "Add S&DE Theme..."), &QAction::triggered, this, addSDETheme);
  connect(item("mniRemoveTheme", "Remove Theme"), &QAction::triggered, this, &TfrmMap::RemoveTheme);
  connect(item("mniThemeProperties", "Properties..."), &QAction::triggered, this, &TfrmMap::ThemeProperties);
  connect(item("mniSaveThemeAs", "Save Theme As..."), &QAction::triggered, this, &TfrmMap::SaveThemeAs);
  menuThemes->addSeparator();
  connect(item("mniMoveToTop", "Move to Top"), &QAction::triggered, this, [this] { MoveThemeToTop(true); });
  connect(item("mniMoveToBottom", "Move to Bottom"), &QAction::triggered, this, [this] { MoveThemeToTop(false); });
  connect(item("mniAllThemesOn", "All Themes On"), &QAction::triggered, this, [this] { AllThemes(true); });
  connect(item("mniAllThemesOff", "All Themes Off"), &QAction::triggered, this, [this] { AllThemes(false); });
  menuThemes->addSeparator();
  connect(item("mniSetCoordinateSystem", "Set Coordinate System..."), &QAction::triggered, this,
          &TfrmMap::SetCoordinateSystem);
  connect(item("mniBuildSpatialIndex", "&Build Spatial Index"), &QAction::triggered, this, &TfrmMap::BuildSpatialIndex);
  connect(item("mniBuildAttributeIndex", "Build and Add Attribute Index..."), &QAction::triggered, this,
          &TfrmMap::BuildAttributeIndex);
  connect(item("mniRemoveAttributeIndex", "Remove Attribute Index..."), &QAction::triggered, this,
          &TfrmMap::RemoveAttributeIndex);
  menuThemes->addSeparator();
  connect(item("mniViewFeatures", "View Features..."), &QAction::triggered, this, [this] { ViewFeatures(false); });
  connect(item("mniViewSelectedFeatures", "View Selected Features..."), &QAction::triggered, this,
          [this] { ViewFeatures(true); });
  connect(item("mniSelectAllFeatures", "Select All Features"), &QAction::triggered, this,
          [this] { SelectAllFeatures(true); });
  connect(item("mniClearSelectedFeatures", "Clear Selected Features"), &QAction::triggered, this,
          [this] { SelectAllFeatures(false); });
  QMenu* exportTheme = menuThemes->addMenu(QStringLiteral("Export Theme"));
  exportTheme->setObjectName(QStringLiteral("mniExportThemeMenu"));
  // The submenu's own action is registered under mniExportTheme, so availability and greying treat
  // it like any item.
  components_[QStringLiteral("mniExportTheme")].append(exportTheme->menuAction());
  // Each row holds the item's name, caption, status tip, and the export kind handed to
  // ExportTheme.
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    int kind;
  } themeExports[] = {
      {"mniExportThemeExtent", "Extent...", "Export a shapefile clipped to the extent of the view.", exportThemeExtent},
      {"mniExportThemeSQL", "SQL...", "Export a shapefile with records matching an SQL statement.", exportThemeSQL},
      {"mniExportThemeSelected", "Selected...", "Export the selected records to a shapefile.", exportThemeSelected},
      {"mniExportThemeDXF", "AutoCAD DXF...",
       "Export the theme to a DXF file (the theme information will be clipped to the extent of the view).",
       exportThemeDXF},
      {"mniExportProjected", "Projected...", "Export the current theme into the current map projection.",
       exportThemeProjected}};
  for (const auto& e : themeExports) {
    QAction* action = AddMenuItem(exportTheme, QLatin1String(e.name), QLatin1String(e.caption));
    action->setStatusTip(QLatin1String(e.hint));
    // Nothing happens without a current theme. CommandRunning is true for the export's duration
    // and gets its previous value back on any exit, including an exception.
    connect(action, &QAction::triggered, this, [this, kind = e.kind] {
      TLayer* theme = layertocView->CurrentLayer();
      if (!theme) return;
      const QScopedValueRollback<bool> running(CommandRunning, true);
      // Each theme export makes its own short-lived TViewExport; the view exports below share one
      // made in CreateOtherCommands.
      TViewExport(*layermanagerMap, *this).ExportTheme(*theme, kind);
    });
  }
  QMenu* import = menuThemes->addMenu(QStringLiteral("Import into Theme"));
  import->setObjectName(QStringLiteral("mniImportIntoThemeMenu"));
  components_[QStringLiteral("mniImportIntoTheme")].append(import->menuAction());
  connect(AddMenuItem(import, QStringLiteral("mniImportShapefile"), QStringLiteral("ESRI Shapefile...")),
          &QAction::triggered, this, [this] { ImportIntoThemeCommand(DataSetMask::Shapefiles); });
  connect(AddMenuItem(import, QStringLiteral("mniImportCoverage"), QStringLiteral("ESRI Coverage...")),
          &QAction::triggered, this, [this] { ImportIntoThemeCommand(DataSetMask::Coverages); });
  QMenu* relates = menuThemes->addMenu(QStringLiteral("Related Tables"));
  relates->setObjectName(QStringLiteral("mniRelatedTablesMenu"));
  components_[QStringLiteral("mniRelatedTables")].append(relates->menuAction());
  // Each acts on the current theme; a relate added or removed redraws the map (labels may show
  // related fields) and the command states follow.
  const struct {
    const char* name;
    const char* caption;
    bool (*command)(TLayer*, QWidget*);
  } relateCommands[] = {
      {"mniAddRelatedTable", "Add Related Table...", &AddRelatedTableCommand},
      {"mniAddADORelatedTable", "Add ADO Related Table...", &AddADORelatedTableCommand},
      {"mniRemoveRelatedTables", "Remove All Related Tables",
       [](TLayer* theme, QWidget*) { return RemoveRelatedTablesCommand(theme); }}};
  // The remove entry is a captureless lambda that converts to the same function pointer type and
  // ignores the parent widget.
  for (const auto& r : relateCommands)
    connect(AddMenuItem(relates, QLatin1String(r.name), QLatin1String(r.caption)), &QAction::triggered, this,
            [this, command = r.command] {
              // The command receives the current layer even when it is null. A true result means a
              // relate changed, and the manager refreshes. Command states update either way.
              if (command(layertocView->CurrentLayer(), this)) layermanagerMap->Refresh(false);
              UpdateCommandStates();
            });

  // Every command this function creates is named here; a name left out would be greyed by
  // GreyUnbuiltCommands.
  Available({"buttonAddTheme", "mniAddTheme", "buttonAddSDETheme", "mniAddSDETheme",
             "buttonRemoveTheme", "mniRemoveTheme", "buttonThemeProperties", "mniThemeProperties", "mniSaveThemeAs",
             "buttonMoveToTop",
             "buttonMoveToBottom", "mniMoveToTop", "mniMoveToBottom", "mniAllThemesOn", "mniAllThemesOff",
             "mniSetCoordinateSystem", "buttonBuildSpatialIndex", "mniBuildSpatialIndex", "buttonRefresh", "mniExportTheme",
             "mniExportThemeExtent", "mniExportThemeSQL", "mniExportThemeSelected", "mniExportThemeDXF",
             "mniExportProjected",
             "buttonRunScript", "buttonLockView", "mniSelectAllFeatures", "mniClearSelectedFeatures",
             "mniRelatedTables", "mniAddRelatedTable", "mniAddADORelatedTable", "mniRemoveRelatedTables",
             "mniImportIntoTheme", "mniImportShapefile", "mniImportCoverage"});
  Available({"buttonViewFeatures", "mniViewFeatures", "buttonViewSelectedFeatures", "mniViewSelectedFeatures",
             "mniBuildAttributeIndex", "mniRemoveAttributeIndex"});
}

// Fills the Tools page, the tools menu and its context twin, and the scale box and menu. It then
// pairs the tool buttons with their menu entries through tags: menuTagButtons_ maps a tag to a
// button, and toolMenuItems_ maps a button to its actions.
void TfrmMap::CreateToolCommands() {
  // Buttons given a command become checkable, get group 100 and join toolbarCollectionActions
  // under their caption. The rest are one-shot, unchecked buttons. Every click goes to ActionClick
  // with the button.
  auto tool = [this](const char* name, const char* glyph, const char* hint, int tag, TToolbarCommand command,
                     const char* caption) {
    QToolButton* button =
        AddToolButton(tbTools, QLatin1String(name), QLatin1String(glyph), QLatin1String(hint), command != commandNone,
                      tag, QLatin1String(caption));
    if (command != commandNone) {
      button->setProperty("group", 100);
      toolbarCollectionActions.AddButton(button, command, QLatin1String(caption));
    }
    connect(button, &QToolButton::clicked, this, [this, button] { ActionClick(button); });
    return button;
  };
  tool("buttonZoomIn", "zoom_in", "Zoom in: click or drag a rectangle.", 0, commandZoomIn, "Zoom In");
  tool("buttonZoomOut", "zoom_out", "Zoom out: click on the map.", 0, commandZoomOut, "Zoom Out");
  tool("buttonPan", "pan", "Pan: drag the map.", 0, commandPan, "Pan");
  tbTools->addSeparator();
  tool("buttonFullExtent", "full_extent", "Zoom to the full extent of the map.", 2, commandNone, "Full Extent");
  tool("buttonThemeExtent", "theme_extent", "Zoom to the extent of the current theme.", 3, commandNone,
       "Zoom to Theme Extent");
  tool("buttonSelectedExtent", "selected_extent", "Zoom to the selected features of the current theme.", 4,
       commandNone, "Zoom to Selected Extent");
  tool("buttonPreviousExtent", "previous_extent", "Return to the previous extent.", 5, commandNone, "Zoom Previous");
  tool("buttonZoomCoordinate", "zoom_coordinate", "Zoom to a coordinate.", 1, commandNone, "Zoom to Coordinate");
  tbTools->addSeparator();
  auto* scaleLabel = new QLabel(QStringLiteral(" 1:"), tbTools);
  scaleLabel->setObjectName(QStringLiteral("labelScale"));
  tbTools->addWidget(scaleLabel);
  editScale = new QLineEdit(tbTools);
  editScale->setObjectName(QStringLiteral("editScale"));
  editScale->setToolTip(QStringLiteral("The current scale (approximate) of the view."));
  editScale->setFixedWidth(80);
  editScale->setAlignment(Qt::AlignRight);
  // Return in the box applies the typed scale through ScaleBoxEnter.
  connect(editScale, &QLineEdit::returnPressed, this, &TfrmMap::ScaleBoxEnter);
  tbTools->addWidget(editScale);
  btnSetScale = new QToolButton(tbTools);
  btnSetScale->setObjectName(QStringLiteral("btnSetScale"));
  btnSetScale->setToolTip(QStringLiteral("Set the scale of the view."));
  btnSetScale->setIcon(MapGlyph(QStringLiteral("scale")));
  btnSetScale->setAutoRaise(true);
  // With InstantPopup the button only opens pmuScales; it has no click action of its own.
  btnSetScale->setMenu(pmuScales);
  btnSetScale->setPopupMode(QToolButton::InstantPopup);
  tbTools->addWidget(btnSetScale);
  const char* scales[] = {"1 : 100",  "1 : 200",  "1 : 500",   "1 : 1000",  "1 : 2000",
                          "1 : 2500", "1 : 5000", "1 : 10000", "1 : 20000", "1 : 50000"};
  // Tags run from 1 to 10 and index scales[] from 1. For example, tag 4 is named mniScale4, shows
  // "1 : 1000", and calls ScaleMenuClick(4).
  for (int tag = 1; tag <= 10; ++tag) {
    QAction* item = AddMenuItem(pmuScales, QStringLiteral("mniScale%1").arg(tag), QLatin1String(scales[tag - 1]), tag);
    connect(item, &QAction::triggered, this, [this, tag] { ScaleMenuClick(tag); });
  }
  tbTools->addSeparator();
  tool("buttonIdentity", "identity", "Identify a feature of the current theme.", 0, commandIdentity, "Identity");
  QToolButton* tips = AddToolButton(tbTools, QStringLiteral("buttonMapTips"), QStringLiteral("map_tips"),
                                    QStringLiteral("Enable/disable map tip functionality."), true, 0);
  // Map tips toggle on their own and take group 101, apart from the group 100 tools.
  tips->setProperty("group", 101);
  connect(tips, &QToolButton::clicked, this, &TfrmMap::MapTipsClick);
  tool("buttonMeasure", "measure", "Measure distances and areas.", 0, commandMeasure, "Measure");
  tool("buttonSelectRecords", "select_records", "Select features of the current theme.", 0, commandSelectRecords,
       "Select Records");
  connect(AddToolButton(tbTools, QStringLiteral("buttonSearchTheme"), QStringLiteral("search_theme"),
                        QStringLiteral("Search the current theme."), false, 0),
          &QToolButton::clicked, this, &TfrmMap::SearchThemeCommand);
  tool("buttonHotLink", "hot_link", "Open the document linked to a feature.", 0, commandHotLink, "Hot Link");
  tbTools->addSeparator();
  tool("buttonPrintRectangle", "print", "Generate a print file for a rectangle.", 0, commandPrintRectangle,
       "Print Rectangle");
  tool("buttonPrintCenter", "print", "Generate a print file centred on a point.", 0, commandPrintCenter,
       "Print Center");

  // The tool menu and its context-menu twins; the same tags in both.
  auto twin = [this](const char* name, const char* caption, int tag, const char* glyph) {
    QAction* main = AddMenuItem(menuTools, QLatin1String(name), QLatin1String(caption), tag);
    QAction* context = pmuTools->addAction(QLatin1String(caption));
    context->setObjectName(QStringLiteral("pmu") + QLatin1String(name).mid(3));
    context->setProperty("tag", tag);
    components_[QLatin1String(name)].append(context);
    for (QAction* a : {main, context}) {
      if (glyph) a->setIcon(MapGlyph(QLatin1String(glyph)));
      connect(a, &QAction::triggered, this, [this, a] { MenuClick(a); });
    }
  };
  twin("mniFullExtent", "Full Extent", 1, "full_extent");
  twin("mniZoomIn", "Zoom In", 2, "zoom_in");
  twin("mniZoomOut", "Zoom Out", 3, "zoom_out");
  twin("mniPan", "Pan", 4, "pan");
  twin("mniThemeExtent", "Zoom to Theme Extent", 8, "theme_extent");
  twin("mniSelectedExtent", "Zoom to Selected Extent", 9, "selected_extent");
  menuTools->addSeparator();
  pmuTools->addSeparator();
  twin("mniIdentity", "Identity", 5, "identity");
  twin("mniSelectRecords", "Select Records", 10, "select_records");
  twin("mniSearchTheme", "Find...", 6, "search_theme");
  // The query builder gets no icon, because a null glyph skips setIcon.
  twin("mniQueryBuilder", "Query Builder...", 7, nullptr);
  // Spatial overlay is only on the main menu; it has no context twin.
  connect(AddMenuItem(menuTools, QStringLiteral("mniSpatialOverlay"), QStringLiteral("Spatial Overlay...")),
          &QAction::triggered, this, &TfrmMap::SpatialOverlay);
  twin("mniHotLink", "Hot Link", 21, "hot_link");
  menuTools->addSeparator();
  pmuTools->addSeparator();
  QMenu* print = menuTools->addMenu(QStringLiteral("Generate Print File"));
  print->setObjectName(QStringLiteral("mniGeneratePrintFile"));
  print->setIcon(MapGlyph(QStringLiteral("print")));
  AddMenuItem(print, QStringLiteral("mniPrintRectangle"), QStringLiteral("Using Defined Rectangle"), 20);
  AddMenuItem(print, QStringLiteral("mniPrintCenter"), QStringLiteral("Using Defined Center"), 22);
  // The extents print at once; the rectangle and centre items choose their tools.
  connect(AddMenuItem(print, QStringLiteral("mniPrintFullExtent"), QStringLiteral("Using the Full Extent...")),
          &QAction::triggered, this, [this] { GeneratePrintFile(*layermanagerMap, mapView->fullExtent(), {}, true); });
  connect(AddMenuItem(print, QStringLiteral("mniPrintViewExtent"), QStringLiteral("Using Extent of the View...")),
          &QAction::triggered, this, [this] { GeneratePrintFile(*layermanagerMap, navigator_->Extent(), {}, true); });
  connect(AddMenuItem(print, QStringLiteral("mniPrintLayerExtent"), QStringLiteral("Using Extent of the Current Layer...")),
          &QAction::triggered, this, [this] {
            if (TLayer* layer = layertocView->CurrentLayer())
              GeneratePrintFile(*layermanagerMap, navigator_->ThemeExtent(*layer), {}, true);
          });
  connect(AddMenuItem(print, QStringLiteral("mniPrintSelectedExtent"), QStringLiteral("Using Extent of Selected Features...")),
          &QAction::triggered, this, [this] {
            if (TLayer* layer = layertocView->CurrentLayer()) GenerateSelectionPrintFile(*layermanagerMap, *layer);
          });
  Available({"buttonPrintRectangle", "buttonPrintCenter", "mniPrintRectangle", "mniPrintCenter", "mniPrintFullExtent",
             "mniPrintViewExtent", "mniPrintLayerExtent", "mniPrintSelectedExtent"});

  // Each tag points to the tool button it stands for; for example, tag 4 (mniPan and pmuPan) maps
  // to buttonPan. The drawing commands add tags 11 to 17 later.
  menuTagButtons_ = {{2, ToolButton(QStringLiteral("buttonZoomIn"))},
                     {3, ToolButton(QStringLiteral("buttonZoomOut"))},
                     {4, ToolButton(QStringLiteral("buttonPan"))},
                     {5, ToolButton(QStringLiteral("buttonIdentity"))},
                     {10, ToolButton(QStringLiteral("buttonSelectRecords"))},
                     {20, ToolButton(QStringLiteral("buttonPrintRectangle"))},
                     {21, ToolButton(QStringLiteral("buttonHotLink"))},
                     {22, ToolButton(QStringLiteral("buttonPrintCenter"))}};
  // Each pair names a tool button and the menu name of its entries.
  const std::pair<const char*, const char*> checks[] = {
      {"buttonZoomIn", "mniZoomIn"},           {"buttonZoomOut", "mniZoomOut"},
      {"buttonPan", "mniPan"},                 {"buttonIdentity", "mniIdentity"},
      {"buttonSelectRecords", "mniSelectRecords"}, {"buttonHotLink", "mniHotLink"},
      {"buttonPrintRectangle", "mniPrintRectangle"}};
  for (const auto& [button, item] : checks) {
    QList<QAction*> items;
    // Only actions under the menu name are taken, covering the main item and any context twin.
    // They become checkable and are stored under the button. mniPrintRectangle has no twin, so its
    // list holds one action.
    for (QObject* o : components_.value(QLatin1String(item)))
      if (auto* a = qobject_cast<QAction*>(o)) {
        a->setCheckable(true);
        items.append(a);
      }
    toolMenuItems_.insert(ToolButton(QLatin1String(button)), items);
  }

  CreateSelectionMenus();
  Available({"buttonZoomIn", "buttonZoomOut", "buttonPan", "buttonFullExtent", "buttonThemeExtent",
             "buttonSelectedExtent", "buttonPreviousExtent", "buttonZoomCoordinate", "mniFullExtent", "mniZoomIn",
             "mniZoomOut", "mniPan", "mniThemeExtent", "mniSelectedExtent", "buttonSelectRecords", "mniSelectRecords",
             "mniSpatialOverlay", "buttonMeasure", "buttonIdentity", "mniIdentity", "buttonMapTips", "buttonHotLink",
             "mniHotLink", "mniQueryBuilder", "buttonSearchTheme", "mniSearchTheme"});
}

// Each marker kind gets a checkable tool button in group 100, joined to toolbarCollectionActions.
// It also gets a checkable item in the drawing menu with tag 11 to 17. menuTagButtons_ and
// toolMenuItems_ pair them just as the tool commands are paired. Undo, Clear and the visibility
// toggle follow.
void TfrmMap::CreateDrawingCommands() {
  const struct {
    const char* button;
    const char* item;
    const char* glyph;
    const char* caption;
    int tag;
    TToolbarCommand command;
  } markers[] = {
      {"buttonAddPointMarker", "mniAddPointMarker", "point_marker", "Add Point Marker", 11, commandAddPointMarker},
      {"buttonAddLineMarker", "mniAddLineMarker", "line_marker", "Add Line Marker", 12, commandAddLineMarker},
      {"buttonAddTextMarker", "mniAddTextMarker", "text_marker", "Add Text Marker", 13, commandAddTextMarker},
      {"buttonEditTextMarker", "mniEditTextMarker", "text_marker", "Edit Text Marker", 14, commandEditTextMarker},
      {"buttonDeleteMarker", "mniDeleteMarker", "remove_theme", "Delete Marker", 15, commandDeleteMarker},
      {"buttonShiftMarker", "mniShiftMarker", "pan", "Shift Marker", 16, commandShiftMarker},
      {"buttonMarkerToFront", "mniMarkerToFront", "move_top", "Marker To Front", 17, commandMarkerToFront},
  };
  for (const auto& m : markers) {
    QToolButton* button = AddToolButton(tbDrawing, QLatin1String(m.button), QLatin1String(m.glyph),
                                        QLatin1String(m.caption), true, 0, QLatin1String(m.caption));
    button->setProperty("group", 100);
    toolbarCollectionActions.AddButton(button, m.command, QLatin1String(m.caption));
    connect(button, &QToolButton::clicked, this, [this, button] { ActionClick(button); });
    QAction* item = AddMenuItem(menuDrawing, QLatin1String(m.item), QLatin1String(m.caption), m.tag);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { MenuClick(item); });
    menuTagButtons_.insert(m.tag, button);
    toolMenuItems_.insert(button, {item});
  }
  menuDrawing->addSeparator();
  // Undo and Clear are one-shot items; their tags, 18 and 19, go to MarkerMenuClick.
  for (QAction* item : {AddMenuItem(menuDrawing, QStringLiteral("mniUndoLastMarker"), QStringLiteral("Undo Last Add"), 18),
                        AddMenuItem(menuDrawing, QStringLiteral("mniClearMarkers"), QStringLiteral("Clear All"), 19)})
    connect(item, &QAction::triggered, this, [this, item] { MarkerMenuClick(item->property("tag").toInt()); });
  menuDrawing->addSeparator();
  QAction* show = AddMenuItem(menuDrawing, QStringLiteral("mniShowDrawingObjects"), QStringLiteral("Show Drawing Objects"));
  show->setCheckable(true);
  show->setChecked(true);
  // The item is checked before toggled is connected, so this initial state is not sent to
  // ShowDrawingObjects; only later toggles are.
  connect(show, &QAction::toggled, this, &TfrmMap::ShowDrawingObjects);
  // Each marker's button and menu item are marked available together.
  for (const auto& m : markers) Available({QLatin1String(m.button), QLatin1String(m.item)});
  Available({"mniUndoLastMarker", "mniClearMarkers", "mniShowDrawingObjects"});
  CreateMarkerMenus();
  ShowMarkerSwatches();
}

// Fills the view menu (refresh, scripts, setup, extensions, lock, export, print, e-mail, toolbar
// sets), the Geocoding page and menu, and the Internet page. It ends by greying every component
// that was never marked available.
void TfrmMap::CreateOtherCommands() {
  // The view menu.
  connect(AddMenuItem(menuView, QStringLiteral("mniRefresh"), QStringLiteral("&Refresh")), &QAction::triggered, this,
          &TfrmMap::RefreshCommand);
  connect(AddMenuItem(menuView, QStringLiteral("mniRunScript"), QStringLiteral("&Run Script...")), &QAction::triggered,
          this, &TfrmMap::RunScriptCommand);
  mruScript = menuView->addMenu(QStringLiteral("Recent Scripts"));
  mruScript->setObjectName(QStringLiteral("mruScript"));
  mruScript->menuAction()->setVisible(false);
  menuView->addSeparator();
  connect(AddMenuItem(menuView, QStringLiteral("mniSetup"), QStringLiteral("S&etup...")), &QAction::triggered, this,
          &TfrmMap::MapSetup);
  connect(AddMenuItem(menuView, QStringLiteral("mniMapExtensions"), QStringLiteral("Map Extensions...")),
          &QAction::triggered, this, &TfrmMap::MapExtensionsCommand);
  Available({"mniMapExtensions"});
  menuView->addSeparator();
  connect(AddMenuItem(menuView, QStringLiteral("mniLockView"), QStringLiteral("&Lock View...")), &QAction::triggered,
          this, [this] { SetViewLock(!ViewLocked); });
  menuView->addSeparator();
  // Export of the view and Quick Print.
  auto* viewExport = new TViewExport(*layermanagerMap, *this, this);
  QMenu* exportView = menuView->addMenu(QStringLiteral("Export View"));
  exportView->setObjectName(QStringLiteral("mniExportView"));
  const struct {
    const char* name;
    const char* caption;
    int tag;
  } exportItems[] = {{"mniExportDXF", "AutoCAD DXF...", exportViewDXF},
                     {"mniExportBitmap", "Bitmap...", exportViewBitmap},
                     {"mniExportEMF", "Enhanced Meta File...", exportViewMetafile},
                     {"mniExportJPEG", "JPeg...", exportViewJPEG},
                     {"mniExportPNG", "PNG Image...", exportViewPNG},
                     {"mniExportPDF", "PDF Document...", exportViewPDF},
                     {"mniExportSVG", "SVG Drawing...", exportViewSVG}};
  for (const auto& e : exportItems)
    connect(AddMenuItem(exportView, QLatin1String(e.name), QLatin1String(e.caption), e.tag), &QAction::triggered, this,
            [this, viewExport, tag = e.tag] {
              const QScopedValueRollback<bool> running(CommandRunning, true);
              viewExport->ExportView(tag);
            });
  QAction* quickPrint = AddMenuItem(menuView, QStringLiteral("mniQuickPrint"), QStringLiteral("&Quick Print..."));
  quickPrint->setStatusTip(QStringLiteral("Print the current view on a selected printer."));
  connect(quickPrint, &QAction::triggered, this, [this, viewExport] {
    const QScopedValueRollback<bool> running(CommandRunning, true);
    viewExport->QuickPrint();
  });
  QAction* emailView = AddMenuItem(menuView, QStringLiteral("mniEMailView"), QStringLiteral("E-Mail View..."));
  emailView->setStatusTip(QStringLiteral("E-Mail a picture of the current view."));
  // The menu item and the Internet toolbar button share this handler, so both run with
  // CommandRunning set.
  const auto emailTheView = [this] {
    const QScopedValueRollback<bool> running(CommandRunning, true);
    EMailView(*layermanagerMap, *this);
  };
  connect(emailView, &QAction::triggered, this, emailTheView);
  connect(AddToolButton(tbInternet, QStringLiteral("btnEMailView"), QStringLiteral("email"),
                        QStringLiteral("E-Mail a picture of the current view."), false, 0),
          &QToolButton::clicked, this, emailTheView);
  Available({"mniExportDXF", "mniExportBitmap", "mniExportEMF", "mniExportJPEG", "mniExportPNG", "mniExportPDF", "mniExportSVG", "mniQuickPrint", "mniEMailView",
             "btnEMailView"});
  menuView->addSeparator();
  // Only a non-blank identifier is saved, trimmed; for example, "  field " is saved as "field".
  // Cancel, or an identifier of spaces only, saves nothing.
  connect(AddMenuItem(menuView, QStringLiteral("mniSaveToolbars"), QStringLiteral("Save Toolbars...")),
          &QAction::triggered, this, [this] {
            QString identifier;
            if (cv::dialogs().inputBox(QStringLiteral("Cartoveris Toolbars"), QStringLiteral("Setup Identifier"), identifier) &&
                !identifier.trimmed().isEmpty())
              SaveToolbarSet(identifier.trimmed());
          });
  // The menu starts as a separator and a Clear Toolbars item.
  mniRestoreToolbars = menuView->addMenu(QStringLiteral("Restore Toolbars"));
  mniRestoreToolbars->setObjectName(QStringLiteral("mniRestoreToolbars"));
  mniRestoreToolbars->addSeparator();
  connect(AddMenuItem(mniRestoreToolbars, QStringLiteral("mniClearToolbars"), QStringLiteral("Clear Toolbars")),
          &QAction::triggered, this, &TfrmMap::ClearToolbarSets);

  // Geocoding: the search box and its matches, adding, choosing and browsing indices.
  geocoding_->AddSearchBox(tbGeocoding);
  connect(AddToolButton(tbGeocoding, QStringLiteral("buttonGeocodeSearch"), QStringLiteral("search_theme"),
                        QStringLiteral("Browse the geocode indices in a heirarchical tree."), false, 0),
          &QToolButton::clicked, geocoding_, &TMapGeocoding::Browse);
  connect(AddToolButton(tbGeocoding, QStringLiteral("buttonGeocodeList"), QStringLiteral("view_features"),
                        QStringLiteral("Show the geocode matches."), false, 0),
          &QToolButton::clicked, geocoding_, &TMapGeocoding::ShowMatches);
  QAction* addIndex = AddMenuItem(menuGeocoding, QStringLiteral("mniGeocodeAddIndex"), QStringLiteral("&Add a Geocode Index..."));
  addIndex->setStatusTip(QStringLiteral("Add a geocode index to the map."));
  // The side panel and the geocode list are refreshed after the dialog, whether or not an index
  // was added.
  connect(addIndex, &QAction::triggered, this, [this] {
    geocoding_->AddIndexWithDialog();
    geocoding_->Refresh(panelGeocodes, checklistGeocodes);
  });
  QAction* options = AddMenuItem(menuGeocoding, QStringLiteral("mniGeocodeOptions"), QStringLiteral("&Edit Geocode Options..."));
  options->setStatusTip(QStringLiteral("Edit various options relating to the geocoding for this map."));
  connect(options, &QAction::triggered, geocoding_, &TMapGeocoding::EditOptions);
  connect(AddMenuItem(menuGeocoding, QStringLiteral("mniGeocodeBrowse"), QStringLiteral("&Browse Geocode Indices...")),
          &QAction::triggered, geocoding_, &TMapGeocoding::Browse);
  connect(AddMenuItem(menuGeocoding, QStringLiteral("mniGeocodeSearch"), QStringLiteral("Search...")), &QAction::triggered,
          this, [this] {
            // When there is no search box the item does nothing.
            if (geocoding_->SearchBox()) geocoding_->SearchBox()->setFocus();
          });
  // buttonInternet has no click handler and is never marked available, so GreyUnbuiltCommands
  // disables it. Its tooltip becomes "Publish the map on the internet. (Not available yet.)".
  AddToolButton(tbInternet, QStringLiteral("buttonInternet"), QStringLiteral("full_extent"),
                QStringLiteral("Publish the map on the internet."), false, 0);

  Available({"mniRefresh", "mniRunScript", "mniSetup", "mniLockView", "mniSaveToolbars", "mniClearToolbars", "buttonGeocodeList",
             "buttonGeocodeSearch", "mniGeocodeAddIndex", "mniGeocodeOptions", "mniGeocodeBrowse", "mniGeocodeSearch"});
  // The ten scale items are marked directly, with names built by the same pattern that named them.
  for (int tag = 1; tag <= 10; ++tag) available_.insert(QStringLiteral("mniScale%1").arg(tag));
  // Must run last, once every component and every available name exists.
  GreyUnbuiltCommands();
}

// Menus are made to show tooltips so the hint appears over greyed items. Each unavailable action
// gets a hint built from its text with accelerator ampersands dropped, so "Add S&DE Theme..."
// would read "Add SDE Theme... is not available yet.". Widgets instead append " (Not available
// yet.)" to their tooltip.
void TfrmMap::GreyUnbuiltCommands() {
  for (QMenu* menu : {menuView, menuThemes, menuTools, menuGeocoding, menuDrawing, pmuTools, pmuScales})
    menu->setToolTipsVisible(true);
  for (auto it = components_.cbegin(); it != components_.cend(); ++it) {
    if (available_.contains(it.key())) continue;
    for (QObject* o : it.value()) {
      if (auto* a = qobject_cast<QAction*>(o)) {
        a->setEnabled(false);
        // text() returns a copy, so removing the ampersands leaves the action's own caption
        // unchanged.
        SetHint(a, a->text().remove(u'&') + QStringLiteral(" is not available yet."));
      } else if (auto* w = qobject_cast<QWidget*>(o)) {
        w->setEnabled(false);
        SetHint(w, w->toolTip() + QStringLiteral(" (Not available yet.)"));
      }
    }
  }
}

// The hint shows in the status bar and, over a greyed command too, as its tooltip.
void TfrmMap::SetHint(QObject* component, const QString& hint) {
  // Only actions and widgets are handled; any other object is left as it is.
  if (auto* a = qobject_cast<QAction*>(component)) {
    a->setStatusTip(hint);
    a->setToolTip(hint);
  } else if (auto* w = qobject_cast<QWidget*>(component)) {
    w->setStatusTip(hint);
    w->setToolTip(hint);
  }
}

// Copies the temp folder and printing settings into the manager. It gives the manager the
// connections, the processing panel and the canvas, and points the manager's callbacks back at the
// window. It then gives the table of contents its highlight settings, callbacks and manager, and
// connects its signals. It needs layertocView, mapView and panelProcessingRequest to exist
// already.
void TfrmMap::BindManager() {
  TLayerManager& manager = *layermanagerMap;
  const TServerInitialize& settings = ServerInitialize();
  manager.TempDir = settings.tempDir();
  manager.UseNamedPrinter = settings.useReferencePrinter();
  manager.PrinterName = settings.referencePrinter();
  manager.PrintResolution = settings.printingScale();
  manager.DataConnections = connections_;
  manager.HidePanel = panelProcessingRequest;
  manager.SetMap(mapView);
  // Returns null when there is no table of contents view; the destructor also empties this
  // callback.
  manager.CurrentTOCLayer = [this] { return layertocView ? layertocView->CurrentLayer() : nullptr; };
  // Every extent change refreshes the scale display and the command states.
  manager.OnSetExtent = [this](TLayerManager*, const cv::mc::Rect&) {
    ShowScale();
    UpdateCommandStates();
  };
  // Adding and removing a layer are handled alike: the table of contents is rebuilt from the
  // manager and the command states follow.
  manager.OnLayerAdded = [this](TLayerManager*, const QString&, const QString&) {
    layertocView->Rebuild();
    UpdateCommandStates();
  };
  manager.OnLayerRemoved = [this](TLayerManager*, const QString&, const QString&) {
    layertocView->Rebuild();
    UpdateCommandStates();
  };
  manager.OnProgress = [this](TLayerManager*, int position, int count) { ShowProgress(position, count); };

  layertocView->HighlightSelected = manager.HighlightTOC;
  layertocView->HighlightColor = cv::mc::colourFromValue(manager.HighlightTOCColour);
  // The table of contents asks the window for the lock state each time rather than keeping a copy.
  layertocView->ViewLocked = [this] { return ViewLocked; };
  layertocView->RedrawMap = [this] { mapView->refresh(); };
  layertocView->ImportThemeFile = [this](const QString& file) { return ImportThemeFile(file); };
  layertocView->SetLayerManager(&manager);
  layertocView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(layertocView, &QWidget::customContextMenuRequested, this, &TfrmMap::ShowThemeMenu);
  // A change of current theme re-evaluates the command states.
  connect(layertocView, &TDrawCheckList::IndexChanged, this, [this](int) { UpdateCommandStates(); });
  connect(layertocView, &TLayerTOC::LayersDropped, this, [this] {
    mapView->refresh();
    UpdateCommandStates();
  });
  connect(layertocView, &TLayerTOC::PropertiesAccepted, this, [this](int) {
    mapView->refresh();
    UpdateCommandStates();
  });
}

// Runs the default extensions named in the server settings, in list order; a name whose file is
// missing is skipped by RunExtension.
void TfrmMap::RunDefaultExtensions() {
  QStringList names;
  ServerInitialize().ReadExtensions(names, nullptr, true);
  for (const QString& name : names) RunExtension(name);
}

// Looks the file up in the startup folder. The interpreter is cleared before loading, so no
// earlier script mixes in, and again after running, so the extension's script does not stay
// loaded. A missing file or a failed load runs nothing.
void TfrmMap::RunExtension(const QString& name) {
  const QString file = cv::withTrailingSeparator(ServerInitialize().startupDir()) + name;
  if (!cv::fileExists(file)) return;
  scriptinterpreterMap.ClearScript();
  if (!scriptinterpreterMap.LoadScriptFile(file)) return;
  scriptinterpreterMap.CheckDataSets(false, ServerInitialize().importScripts());
  RunInterpreter();
  scriptinterpreterMap.ClearScript();
}

// The map's own extensions: newly chosen ones run now; one no longer chosen leaves the map's
// list (what its script did stays).
void TfrmMap::MapExtensionsCommand() {
  // A locked view changes no extensions.
  if (ViewLocked) return;
  // Only the names the editor returns are run, each through the same path as the default
  // extensions.
  for (const QString& name : EditMapExtensions(layermanagerMap->Extensions)) RunExtension(name);
  RefreshMapWindow();
}

// Only framed windows act: the frame takes this window's toolbar panel and menus, and the command
// states are brought up to date.
void TfrmMap::FormActivate() {
  if (!frame_) return;
  frame_->HostPanel(pnlToolbar, this);
  frame_->HostMenus(HostedMenus(), this);
  UpdateCommandStates();
}

// Returns the first QToolButton listed under the name, or null; menu actions under the same name
// are skipped.
QToolButton* TfrmMap::ToolButton(const QString& objectName) const {
  for (QObject* o : components_.value(objectName))
    if (auto* button = qobject_cast<QToolButton*>(o)) return button;
  return nullptr;
}

// Prefers a listed action whose own object name matches, which skips context twins listed under an
// mni name. Otherwise any child action of that name is searched for. For example,
// MenuAction("pmuPan") is no key in components_, but the twin is found as a child of pmuTools,
// which is a child of this window.
QAction* TfrmMap::MenuAction(const QString& objectName) const {
  for (QObject* o : components_.value(objectName))
    if (auto* action = qobject_cast<QAction*>(o); action && action->objectName() == objectName) return action;
  return findChild<QAction*>(objectName);
}

// A free window asks for 960 by 640. Inside an MDI area it asks for three quarters of the
// viewport, at least 720 by 480 but never more than the viewport itself. For example, 1600 by 1000
// gives 1200 by 750, and 800 by 500 gives 720 by 480. 640 by 400 gives 480 by 300, which is raised
// to 720 by 480 and then bounded to 640 by 400.
QSize TfrmMap::sizeHint() const {
  QSize wanted(960, 640);
  for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
    if (auto* area = qobject_cast<QMdiArea*>(ancestor)) {
      const QSize room = area->viewport()->size();
      // Cascaded windows step down and right by a title bar each; three quarters leave room.
      if (room.width() > 0 && room.height() > 0) wanted = (room * 3 / 4).expandedTo(QSize(720, 480)).boundedTo(room);
      break;
    }
  }
  // Whatever was computed, the hint is never below the window's minimum size hint.
  return wanted.expandedTo(minimumSizeHint());
}

// Fixes both the minimum and the maximum of the view widget to size, so layouts no longer resize
// the map.
void TfrmMap::FixViewSize(const QSize& size) {
  mapViewWidget->setMinimumSize(1, 1);
  mapViewWidget->setFixedSize(size);
}

void TfrmMap::SetMapTitle(const QString& title) {
  mapTitle_ = title;
  setWindowTitle(title);
}

// The table of contents keeps the width a map asked for; the view takes the rest.
void TfrmMap::ApplyTocWidth() {
  // A pending width is applied only when the splitter is at least 150 px wider than it; otherwise
  // it stays pending for a later resize. With 250 pending, a 380 px splitter does nothing. At 800
  // px the sizes become 250 and 550 and the pending value is cleared, so later resizes and drags
  // are not overridden.
  if (pendingTocWidth_ <= 0 || splitterMap->width() < pendingTocWidth_ + 150) return;
  splitterMap->setSizes({pendingTocWidth_, splitterMap->width() - pendingTocWidth_});
  pendingTocWidth_ = 0;
}

void TfrmMap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyTocWidth();
  // The panel is outside any layout, so every window resize centres it over the view again.
  if (panelProcessingRequest) {
    const QRect area = mapViewWidget->rect();
    panelProcessingRequest->move(area.center() - QPoint(panelProcessingRequest->width() / 2, panelProcessingRequest->height() / 2));
  }
}

// On the panel's resize or show, its children are placed by hand and the panel is centred over the
// view again. The event is always passed on.
bool TfrmMap::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panelProcessingRequest && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    const QRect r = panelProcessingRequest->rect();
    // For the 300 by 90 panel, the 22 px high button sits at (158, 45) and the label is 284 px
    // wide, 8 px in from each side.
    btnRestoreView->move(r.width() - 142, r.height() - 23 - btnRestoreView->height());
    labelProcessingRequest->setGeometry(8, 12, r.width() - 16, 24);
    const QRect area = mapViewWidget->rect();
    panelProcessingRequest->move(area.center() - QPoint(r.width() / 2, r.height() / 2));
  }
  return QWidget::eventFilter(watched, event);
}
