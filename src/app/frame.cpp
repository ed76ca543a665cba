// The frame window: its components, menus, toolbar and status bar, command states, hosting of a
// child's toolbar panel and menus, and the window placement.
#include "app/frame.h"

#include "widgets/cartoveris_logo.h"

#include "app/splash.h"
#include "common/dialogs.h"
#include "common/paths.h"
#include "common/settings.h"
#include "script/extension_library.h"
#include "widgets/extension_manager_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kNoMapWindow = QStringLiteral("Map windows are not available in this installation.");
const QString kNoSpoolService = QStringLiteral("The spool service is not available in this installation.");

// The order of these indexes must match the order of the icons CreateIcons puts into imlMain,
// since toolbar buttons, menu items and recent entries pick their icons from imlMain by these
// values.
enum IconIndex {
  iconNewMap, iconOpenMap, iconSaveMap, iconCloseMap, iconBrowseMaps, iconInternetController,
  iconSetup, iconHelp, iconLogo, iconMapSymbol, iconReopenMap, iconExtensions, iconStartSpool
};

// Makes a menu action owned by parent, so a menu's clear does not delete it; an empty shortcut
// leaves the action with none.
QAction* namedAction(QObject* parent, const QString& name, const QString& text,
                     const QKeySequence& shortcut = QKeySequence()) {
  auto* action = new QAction(text, parent);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

// Every toolbar button is 28 pixels high with a 16-pixel icon; callers pass a width of 39 for
// buttons that carry a menu arrow and 28 otherwise. The hint serves as both tooltip and status
// tip, and RefreshCommands later builds tooltips from that status tip.
QToolButton* toolButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint,
                        int width) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(icon);
  button->setIconSize(QSize(16, 16));
  button->setAutoRaise(true);
  button->setFixedSize(width, 28);
  button->setToolTip(hint);
  button->setStatusTip(hint);
  return button;
}

// Glyphs the style does not offer, drawn at twice their size for sharp edges.
enum class Glyph { Setup, Help, Spool, Extensions, Reopen };

// The 32 by 32 pixmap is tagged with a device pixel ratio of 2, so it appears at 16 by 16 logical
// pixels, the icon size of the toolbar buttons, while staying sharp on high-density screens.
QIcon drawnIcon(Glyph glyph) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x33, 0x4e, 0x6e);
  switch (glyph) {
    case Glyph::Setup: {
      painter.translate(16, 16);
      painter.setPen(Qt::NoPen);
      painter.setBrush(ink);
      // Eight teeth, each a rounded bar from 14 to 6 pixels above the centre, turned 45 degrees
      // after each one, so the eighth turn brings the painter back to its start.
      for (int tooth = 0; tooth < 8; ++tooth) {
        painter.drawRoundedRect(QRectF(-3, -14, 6, 8), 1, 1);
        painter.rotate(45);
      }
      painter.drawEllipse(QPointF(0, 0), 10, 10);
      painter.setBrush(Qt::white);
      painter.drawEllipse(QPointF(0, 0), 4, 4);
      break;
    }
    case Glyph::Help: {
      painter.setPen(QPen(QColor(0x1d, 0x5f, 0x9e), 2));
      painter.setBrush(QColor(0x3a, 0x86, 0xd0));
      painter.drawEllipse(QRectF(2, 2, 28, 28));
      QFont font(QStringLiteral("Liberation Sans"));
      font.setBold(true);
      font.setPixelSize(22);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case Glyph::Spool: {
      painter.setPen(QPen(ink, 2));
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(9, 3, 14, 10));           // paper in
      painter.setBrush(QColor(0x9a, 0xa8, 0xb8));
      painter.drawRoundedRect(QRectF(3, 12, 26, 12), 3, 3);  // body
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(9, 20, 14, 9));           // paper out
      painter.setPen(QPen(QColor(0x3c, 0xa0, 0x3c), 1));
      painter.setBrush(QColor(0x3c, 0xa0, 0x3c));
      painter.drawEllipse(QPointF(25, 16), 2, 2);
      break;
    }
    case Glyph::Extensions: {
      painter.setPen(QPen(QColor(0x2f, 0x6b, 0x2f), 2));
      painter.setBrush(QColor(0x6c, 0xb0, 0x4c));
      QPainterPath piece;
      piece.addRect(QRectF(4, 8, 20, 20));
      piece.addEllipse(QPointF(14, 7), 5, 5);
      piece.addEllipse(QPointF(25, 18), 5, 5);
      painter.drawPath(piece.simplified());
      break;
    }
    case Glyph::Reopen: {
      painter.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
      painter.setBrush(Qt::NoBrush);
      // Arc angles are given in sixteenths of a degree. The arc starts at 100 degrees and runs
      // 280, which leaves an 80-degree gap near the top where the arrowhead polygon is drawn.
      painter.drawArc(QRectF(5, 5, 22, 22), 100 * 16, 280 * 16);
      painter.setPen(Qt::NoPen);
      painter.setBrush(ink);
      painter.drawPolygon(QPolygonF({QPointF(13, 0), QPointF(21, 6), QPointF(12, 11)}));
      break;
    }
  }
  // Painting must end before the pixmap is handed to QIcon, because the painter stays active on it
  // until then.
  painter.end();
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

}  // namespace

// The construction order matters: icons come first because the toolbar and menus index imlMain,
// and the toolbar and status bar must exist before they are added to the layout around the MDI
// area.
TfrmCartoveris::TfrmCartoveris(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmCartoveris"));
  setWindowTitle(QStringLiteral("Cartoveris"));
  // Only an initial size; the placement stored in the settings replaces it at the end of the
  // constructor.
  resize(775, 555);

  CreateIcons();
  setWindowIcon(imlMain[iconLogo]);
  m_recentMaps = std::make_unique<TRecentFileList>(ServerInitialize().userStore(), QStringLiteral("Cartoveris Maps"));

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("panelClient"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateToolbar();
  mdiArea = new QMdiArea(central);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  CreateStatusBar();
  layout->addWidget(pnlToolbar);
  layout->addWidget(mdiArea, 1);
  layout->addWidget(panelStatusBar);
  // The toolbar and status bar panels were created with the frame as parent; here they move under
  // the central widget that lays them out.
  pnlToolbar->setParent(central);
  panelStatusBar->setParent(central);
  setCentralWidget(central);
  CreateMenus();

  // Switching the active child changes which map the close and save commands act on, so the
  // command states are worked out again.
  connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { RefreshCommands(); });

  timSpool = new QTimer(this);
  timSpool->setObjectName(QStringLiteral("timSpool"));
  // A ten-second interval.
  timSpool->setInterval(10000);
  timUptime = new QTimer(this);
  timUptime->setObjectName(QStringLiteral("timUptime"));

  // Selection files left in the temporary folder by an earlier run are removed before any map can
  // write new ones.
  RemoveTemporarySelections();

  // Without a registered factory creator, m_factory stays null; RefreshCommands then greys New Map
  // and Open Map and gives kNoMapWindow as the reason.
  m_factory = MapWindowFactoryCreator() ? MapWindowFactoryCreator()() : nullptr;
  // The startup items are reset to their defaults before any cartoveris.sys is loaded from the
  // startup folder, and a cartoveris.bmp there replaces the drawn toolbar logo.
  m_startupItems.ResetToDefaults();
  const QString startup = cv::withTrailingSeparator(ServerInitialize().startupDir());
  if (!startup.isEmpty()) {
    m_startupItems.LoadItems(startup + QStringLiteral("cartoveris.sys"));
    if (cv::fileExists(startup + QStringLiteral("cartoveris.bmp"))) LoadLogo(startup + QStringLiteral("cartoveris.bmp"));
  }

  const TServerInitialize& settings = ServerInitialize();
  move(settings.left(), settings.top());
  resize(settings.width(), settings.height());
  // Sets every command state once, before any child window exists.
  RefreshCommands();
}

TfrmCartoveris::~TfrmCartoveris() {
  // Set first so that RefreshCommands, which closing children may trigger, returns at once instead
  // of touching widgets that are being torn down.
  m_closing = true;
  // Map windows go first: they use the objects the factory shares among them.
  for (QMdiSubWindow* child : mdiArea->subWindowList()) delete child;
  RemoveTemporarySelections();
}

void TfrmCartoveris::SetMapWindowFactory(std::unique_ptr<TMapWindowFactory> factory) {
  // Replacing the factory can enable or disable New Map and Open Map, so the command states are
  // refreshed.
  m_factory = std::move(factory);
  RefreshCommands();
}

void TfrmCartoveris::CreateIcons() {
  QStyle* s = style();
  const QPixmap logo = CartoverisLogo(QSize(32, 32), false);
  // Initialised in IconIndex order; the trailing comments are labels only, and the entry's
  // position is what selects it.
  imlMain = {
      s->standardIcon(QStyle::SP_FileIcon),            // NEW_MAP
      s->standardIcon(QStyle::SP_DialogOpenButton),    // OPEN_MAP
      s->standardIcon(QStyle::SP_DialogSaveButton),    // SAVE_MAP
      s->standardIcon(QStyle::SP_DialogCloseButton),   // CLOSE_MAP
      s->standardIcon(QStyle::SP_DirOpenIcon),         // BROWSE_MAPS
      s->standardIcon(QStyle::SP_DriveNetIcon),        // START_INTERNET_CONTROLLER
      drawnIcon(Glyph::Setup),                         // SETUP
      drawnIcon(Glyph::Help),                          // HELP
      QIcon(logo),                                     // TWS_LOGO
      QIcon(logo),                                     // MAP_SYMBOL
      drawnIcon(Glyph::Reopen),                        // REOPEN_MAP
      drawnIcon(Glyph::Extensions),                    // EXTENSIONS
      drawnIcon(Glyph::Spool),                         // START_SPOOL
  };
}

void TfrmCartoveris::CreateToolbar() {
  pnlToolbar = new QFrame(this);
  pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
  // The toolbar is 67 pixels high, room for the two rows of 28-pixel buttons plus margins and
  // spacing.
  pnlToolbar->setFixedHeight(67);
  auto* layout = new QHBoxLayout(pnlToolbar);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  pnlButtons = new QFrame(pnlToolbar);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  pnlButtons->setFixedWidth(148);
  btnNewMap = toolButton(pnlButtons, QStringLiteral("btnNewMap"), imlMain[iconNewMap], QStringLiteral("New Map"), 28);
  btnOpenMap = toolButton(pnlButtons, QStringLiteral("btnOpenMap"), imlMain[iconOpenMap], QStringLiteral("Open Map"), 39);
  btnCloseMap = toolButton(pnlButtons, QStringLiteral("btnCloseMap"), imlMain[iconCloseMap], QStringLiteral("Close Map"), 28);
  btnSaveMap = toolButton(pnlButtons, QStringLiteral("btnSaveMap"), imlMain[iconSaveMap], QStringLiteral("Save Map"), 28);
  btnSetup = toolButton(pnlButtons, QStringLiteral("btnSetup"), imlMain[iconSetup], QStringLiteral("Setup"), 28);
  btnHelp = toolButton(pnlButtons, QStringLiteral("btnHelp"), imlMain[iconHelp], QStringLiteral("Help"), 28);
  btnServices = toolButton(pnlButtons, QStringLiteral("btnServices"), imlMain[iconStartSpool], QStringLiteral("Services"), 39);
  // MenuButtonPopup gives Open Map a separate arrow for the recent-maps popup, while a click on
  // the button itself still runs Open Map. RefreshCommands may switch this mode off again.
  btnOpenMap->setPopupMode(QToolButton::MenuButtonPopup);
  btnServices->setPopupMode(QToolButton::MenuButtonPopup);
  // A click on the Services button only opens its menu, since the button has no command of its
  // own.
  connect(btnServices, &QToolButton::clicked, btnServices, &QToolButton::showMenu);

  auto* rows = new QVBoxLayout(pnlButtons);
  rows->setContentsMargins(2, 2, 2, 2);
  rows->setSpacing(3);
  // Two rows: the map commands, then Setup, Help and Services. Each row ends with a stretch, so
  // its buttons stay packed to the left.
  for (const QList<QToolButton*>& row : {QList<QToolButton*>{btnNewMap, btnOpenMap, btnSaveMap, btnCloseMap},
                                         QList<QToolButton*>{btnSetup, btnHelp, btnServices}}) {
    auto* line = new QHBoxLayout;
    line->setSpacing(1);
    for (QToolButton* button : row) line->addWidget(button);
    line->addStretch();
    rows->addLayout(line);
  }

  pnlPageControl = new QFrame(pnlToolbar);
  pnlPageControl->setObjectName(QStringLiteral("pnlPageControl"));
  pnlPageControl->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  pnlPageControl->setBackgroundRole(QPalette::Base);
  pnlPageControl->setAutoFillBackground(true);
  auto* pageLayout = new QHBoxLayout(pnlPageControl);
  pageLayout->setContentsMargins(1, 1, 1, 1);
  imgLogo = new QLabel(pnlPageControl);
  imgLogo->setObjectName(QStringLiteral("imgLogo"));
  imgLogo->setAlignment(Qt::AlignCenter);
  imgLogo->setPixmap(CartoverisLogo(QSize(190, 52), false));
  pageLayout->addWidget(imgLogo);

  layout->addWidget(pnlButtons);
  layout->addWidget(pnlPageControl, 1);

  connect(btnNewMap, &QToolButton::clicked, this, [this] { NewMapCommand(); });
  connect(btnOpenMap, &QToolButton::clicked, this, [this] { OpenMapCommand(); });
  connect(btnCloseMap, &QToolButton::clicked, this, [this] { CloseMapCommand(); });
  connect(btnSaveMap, &QToolButton::clicked, this, [this] { SaveMapCommand(); });
  connect(btnSetup, &QToolButton::clicked, this, [this] { SetupCommand(); });
  connect(btnHelp, &QToolButton::clicked, this, [this] { HelpContents(); });

  pmuMRU = new QMenu(this);
  pmuMRU->setObjectName(QStringLiteral("pmuMRU"));
  // The popup is rebuilt each time it opens, so it always lists the recent maps as they stand.
  connect(pmuMRU, &QMenu::aboutToShow, this, [this] { RebuildRecentPopup(); });

  pmuServices = new QMenu(this);
  pmuServices->setObjectName(QStringLiteral("pmuServices"));
  // Both spool entries stay greyed, with the reason as their status tip; no handler is connected
  // to them here.
  for (const char* text : {"Start Spool Service", "Stop Spool Service"}) {
    QAction* action = pmuServices->addAction(QString::fromLatin1(text));
    action->setEnabled(false);
    action->setStatusTip(kNoSpoolService);
  }
  btnServices->setMenu(pmuServices);
  // The Services button is disabled outright, so its tooltip and status tip carry the reason.
  btnServices->setEnabled(false);
  btnServices->setToolTip(kNoSpoolService);
  btnServices->setStatusTip(kNoSpoolService);
}

void TfrmCartoveris::CreateStatusBar() {
  panelStatusBar = new QFrame(this);
  panelStatusBar->setObjectName(QStringLiteral("panelStatusBar"));
  panelStatusBar->setFixedHeight(21);
  auto* layout = new QHBoxLayout(panelStatusBar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  progressbarMain = new QProgressBar(panelStatusBar);
  progressbarMain->setObjectName(QStringLiteral("progressbarMain"));
  progressbarMain->setFixedWidth(161);
  // The range is 0 to 10 and the bar starts empty; no text is shown on the bar.
  progressbarMain->setRange(0, 10);
  progressbarMain->setValue(0);
  progressbarMain->setTextVisible(false);
  statusbarMain = new QStatusBar(panelStatusBar);
  statusbarMain->setObjectName(QStringLiteral("statusbarMain"));
  statusbarMain->setSizeGripEnabled(false);
  // This label is the status bar's only panel: event() routes every status tip into it, and
  // StatusText and SetStatusText read and write it.
  m_statusPanel = new QLabel(statusbarMain);
  m_statusPanel->setObjectName(QStringLiteral("statusPanel0"));
  m_statusPanel->setMinimumWidth(50);
  statusbarMain->addWidget(m_statusPanel, 1);
  layout->addWidget(progressbarMain);
  layout->addWidget(statusbarMain, 1);
}

void TfrmCartoveris::CreateMenus() {
  menuMain = new QMenuBar(this);
  menuMain->setObjectName(QStringLiteral("menuMain"));
  setMenuBar(menuMain);

  menuitemProject = menuMain->addMenu(QStringLiteral("&File"));
  menuitemProject->setObjectName(QStringLiteral("menuitemProject"));
  menuitemNewMap = namedAction(this, QStringLiteral("menuitemNewMap"), QStringLiteral("&New Map..."), QKeySequence(Qt::CTRL | Qt::Key_N));
  menuitemOpenMap = namedAction(this, QStringLiteral("menuitemOpenMap"), QStringLiteral("&Open Map..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  menuitemSaveMap = namedAction(this, QStringLiteral("menuitemSaveMap"), QStringLiteral("&Save Map"), QKeySequence(Qt::CTRL | Qt::Key_S));
  menuitemSaveMapAs = namedAction(this, QStringLiteral("menuitemSaveMapAs"), QStringLiteral("Save Map &As..."));
  menuitemCloseMap = namedAction(this, QStringLiteral("menuitemCloseMap"), QStringLiteral("&Close Map"), QKeySequence(Qt::CTRL | Qt::Key_M));
  menuitemCloseAllMaps = namedAction(this, QStringLiteral("menuitemCloseAllMaps"), QStringLiteral("Close All Maps"));
  menuitemSetup = namedAction(this, QStringLiteral("menuitemSetup"), QStringLiteral("S&etup..."));
  mniExtensions = namedAction(this, QStringLiteral("mniExtensions"), QStringLiteral("Default Extensions..."));
  menuitemPrinterSetup = namedAction(this, QStringLiteral("menuitemPrinterSetup"), QStringLiteral("Printer Setup..."));
  menuitemStartService = namedAction(this, QStringLiteral("menuitemStartService"), QStringLiteral("Start Service"));
  menuitemStopService = namedAction(this, QStringLiteral("menuitemStopService"), QStringLiteral("Stop Service"));
  menuitemExit = namedAction(this, QStringLiteral("menuitemExit"), QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  menuitemNewMap->setIcon(imlMain[iconNewMap]);
  menuitemOpenMap->setIcon(imlMain[iconOpenMap]);
  menuitemSaveMap->setIcon(imlMain[iconSaveMap]);
  menuitemCloseMap->setIcon(imlMain[iconCloseMap]);
  menuitemSetup->setIcon(imlMain[iconSetup]);
  mniExtensions->setIcon(imlMain[iconExtensions]);
  menuitemStartService->setIcon(imlMain[iconStartSpool]);
  // Commands whose parts are not built yet are greyed; their hint (also shown as a tooltip over
  // the greyed item) says why.
  menuitemProject->setToolTipsVisible(true);
  for (QAction* service : {menuitemStartService, menuitemStopService}) {
    service->setEnabled(false);
    service->setStatusTip(kNoSpoolService);
    service->setToolTip(kNoSpoolService);
  }

  // The Reopen Map submenu is rebuilt on every opening; the Clear and Remove Obsolete actions
  // belong to the frame, so the clear at each rebuild keeps them.
  mruMenu = new QMenu(QStringLiteral("&Reopen Map"), this);
  mruMenu->setObjectName(QStringLiteral("mruMenu"));
  mruMenu->setIcon(imlMain[iconReopenMap]);
  mruClearList = namedAction(this, QStringLiteral("mruClearList"), QStringLiteral("Clear Recent Maps"));
  mruRemoveObsolete = namedAction(this, QStringLiteral("mruRemoveObsolete"), QStringLiteral("Remove Obsolete"));
  connect(mruMenu, &QMenu::aboutToShow, this, [this] { RebuildRecentMenu(); });
  // Both act on the stored list only; the change shows the next time the menu or popup opens.
  connect(mruClearList, &QAction::triggered, this, [this] { m_recentMaps->Clear(); });
  connect(mruRemoveObsolete, &QAction::triggered, this, [this] { m_recentMaps->RemoveObsolete(); });
  RebuildRecentMenu();

  menuitemProject->addAction(menuitemNewMap);
  menuitemProject->addAction(menuitemOpenMap);
  menuitemProject->addAction(mruMenu->menuAction());
  menuitemProject->addAction(menuitemSaveMap);
  menuitemProject->addAction(menuitemSaveMapAs);
  menuitemProject->addSeparator();
  menuitemProject->addAction(menuitemCloseMap);
  menuitemProject->addAction(menuitemCloseAllMaps);
  menuitemProject->addSeparator();
  menuitemProject->addAction(menuitemSetup);
  menuitemProject->addAction(mniExtensions);
  menuitemProject->addAction(menuitemPrinterSetup);
  menuitemProject->addSeparator();
  QMenu* spoolService = menuitemProject->addMenu(imlMain[iconStartSpool], QStringLiteral("Spool Service"));
  spoolService->setObjectName(QStringLiteral("menuitemSpoolService"));
  spoolService->setToolTipsVisible(true);
  spoolService->addAction(menuitemStartService);
  spoolService->addAction(menuitemStopService);
  menuitemProject->addSeparator();
  menuitemProject->addAction(menuitemExit);

  connect(menuitemNewMap, &QAction::triggered, this, [this] { NewMapCommand(); });
  connect(menuitemOpenMap, &QAction::triggered, this, [this] { OpenMapCommand(); });
  connect(menuitemSaveMap, &QAction::triggered, this, [this] { SaveMapCommand(); });
  connect(menuitemSaveMapAs, &QAction::triggered, this, [this] { SaveMapAsCommand(); });
  connect(menuitemCloseMap, &QAction::triggered, this, [this] { CloseMapCommand(); });
  connect(menuitemCloseAllMaps, &QAction::triggered, this, [this] { CloseAllMapsCommand(); });
  connect(menuitemSetup, &QAction::triggered, this, [this] { SetupCommand(); });
  connect(mniExtensions, &QAction::triggered, this, [] { EditDefaultExtensions(); });
  connect(menuitemPrinterSetup, &QAction::triggered, this, [this] { PrinterSetup(); });
  // Exit goes through close(), and so through closeEvent, which closes the map windows and stores
  // the placement.
  connect(menuitemExit, &QAction::triggered, this, &QWidget::close);

  menuitemWindow = menuMain->addMenu(QStringLiteral("&Window"));
  menuitemWindow->setObjectName(QStringLiteral("menuitemWindow"));
  menuitemTileVertically = namedAction(this, QStringLiteral("menuitemTileVertically"), QStringLiteral("Tile &Vertically"));
  menuitemTileHorizontally = namedAction(this, QStringLiteral("menuitemTileHorizontally"), QStringLiteral("Tile &Horizontally"));
  menuitemCascade = namedAction(this, QStringLiteral("menuitemCascade"), QStringLiteral("&Cascade"));
  menuitemArrageIcons = namedAction(this, QStringLiteral("menuitemArrageIcons"), QStringLiteral("&Arrange Icons"));
  // The four arrange actions carry tags 1 to 4 in menu order, and each one hands its tag to
  // ArrangeWindows.
  int tag = 1;
  for (QAction* arrange : {menuitemTileVertically, menuitemTileHorizontally, menuitemCascade, menuitemArrageIcons}) {
    arrange->setData(tag++);
    connect(arrange, &QAction::triggered, this, [this, arrange] { ArrangeWindows(arrange->data().toInt()); });
  }
  connect(menuitemWindow, &QMenu::aboutToShow, this, [this] { RebuildWindowMenu(); });
  RebuildWindowMenu();

  menuitemHelp = menuMain->addMenu(QStringLiteral("&Help"));
  menuitemHelp->setObjectName(QStringLiteral("menuitemHelp"));
  menuitemContents = namedAction(this, QStringLiteral("menuitemContents"), QStringLiteral("&Contents..."), QKeySequence(Qt::Key_F1));
  menuitemIndex = namedAction(this, QStringLiteral("menuitemIndex"), QStringLiteral("&Index..."));
  menuitemAbout = namedAction(this, QStringLiteral("menuitemAbout"), QStringLiteral("&About..."));
  menuitemContents->setIcon(imlMain[iconHelp]);
  menuitemHelp->addAction(menuitemContents);
  menuitemHelp->addAction(menuitemIndex);
  menuitemHelp->addSeparator();
  menuitemHelp->addAction(menuitemAbout);
  connect(menuitemContents, &QAction::triggered, this, [this] { HelpContents(); });
  connect(menuitemIndex, &QAction::triggered, this, [this] { HelpIndex(); });
  connect(menuitemAbout, &QAction::triggered, this, [this] { ShowAbout(); });
}

// Entries are numbered from 1 with the number as mnemonic; for example, the third file becomes "&3
// name", so Alt+3 opens it. The separator appears only when at least one file is listed.
void TfrmCartoveris::RebuildRecentMenu() {
  mruMenu->clear();
  int number = 1;
  for (const QString& file : m_recentMaps->Files()) {
    // Entries made by addAction belong to the menu, so the next clear deletes them along with
    // their connections, and repeated openings do not pile up handlers.
    QAction* entry = mruMenu->addAction(imlMain[iconMapSymbol], QStringLiteral("&%1 %2").arg(number++).arg(file));
    entry->setData(file);
    // The file name is captured by value, so the entry keeps working after the recent list changes
    // underneath it.
    connect(entry, &QAction::triggered, this, [this, file] { ReopenCommand(file); });
  }
  if (!m_recentMaps->Files().isEmpty()) mruMenu->addSeparator();
  mruMenu->addAction(mruClearList);
  mruMenu->addAction(mruRemoveObsolete);
}

void TfrmCartoveris::RebuildRecentPopup() {
  pmuMRU->clear();
  for (const QString& file : m_recentMaps->Files()) {
    QAction* entry = pmuMRU->addAction(imlMain[iconMapSymbol], file);
    entry->setData(file);
    connect(entry, &QAction::triggered, this, [this, file] { ReopenCommand(file); });
  }
}

// The four arrange actions are added back first; after a separator, the visible children follow in
// creation order, with the current one checked.
void TfrmCartoveris::RebuildWindowMenu() {
  menuitemWindow->clear();
  menuitemWindow->addAction(menuitemTileVertically);
  menuitemWindow->addAction(menuitemTileHorizontally);
  menuitemWindow->addAction(menuitemCascade);
  menuitemWindow->addAction(menuitemArrageIcons);
  const QList<QMdiSubWindow*> children = ChildWindows();
  if (children.isEmpty()) return;
  menuitemWindow->addSeparator();
  QMdiSubWindow* current = mdiArea->currentSubWindow();
  int number = 1;
  for (QMdiSubWindow* child : children) {
    QAction* entry = menuitemWindow->addAction(QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
    entry->setCheckable(true);
    entry->setChecked(child == current);
    // The child is held through a QPointer, so an entry for a window closed after the menu was
    // built does nothing.
    connect(entry, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
      if (child) mdiArea->setActiveSubWindow(child);
    });
  }
}

// An item that the startup list does not name counts as enabled, since the default passed is true.
bool TfrmCartoveris::ItemEnabled(const char* itemName) const {
  return m_startupItems.IsItemEnabled(QString::fromLatin1(itemName), true);
}

void TfrmCartoveris::RefreshCommands() {
  // During teardown the actions and buttons may already be gone, so nothing is touched.
  if (m_closing || QCoreApplication::closingDown()) return;
  const bool canCreate = m_factory != nullptr;
  const QString createReason = canCreate ? QString() : kNoMapWindow;

  const bool newEnabled = ItemEnabled(GStartupItemList::kNew) && canCreate;
  menuitemNewMap->setEnabled(newEnabled);
  btnNewMap->setEnabled(newEnabled);
  const bool openEnabled = ItemEnabled(GStartupItemList::kOpen) && canCreate;
  menuitemOpenMap->setEnabled(openEnabled);
  btnOpenMap->setEnabled(openEnabled);
  // The tooltip is rebuilt from the unchanged status tip each time, so the reason is never
  // appended twice. For example, it reads "New Map - Map windows are not available in this
  // installation." when no factory exists.
  for (QWidget* button : {static_cast<QWidget*>(btnNewMap), static_cast<QWidget*>(btnOpenMap)})
    button->setToolTip(canCreate ? button->statusTip() : button->statusTip() + QStringLiteral(" - ") + createReason);
  menuitemNewMap->setStatusTip(createReason);
  menuitemOpenMap->setStatusTip(createReason);
  const bool setupEnabled = ItemEnabled(GStartupItemList::kSetup);
  menuitemSetup->setEnabled(setupEnabled);
  btnSetup->setEnabled(setupEnabled);

  // Save and Save As start greyed and are enabled below only for an active map.
  menuitemSaveMap->setEnabled(false);
  menuitemSaveMapAs->setEnabled(false);

  TMapWindowHost* map = ActiveMap();
  const bool closeEnabled = map && ItemEnabled(GStartupItemList::kClose);
  menuitemCloseMap->setEnabled(closeEnabled);
  btnCloseMap->setEnabled(closeEnabled);
  menuitemCloseAllMaps->setEnabled(ChildWindowCount() > 0 && ItemEnabled(GStartupItemList::kCloseAll));
  // The toolbar Save button follows only the Save item and an active map; unlike the menu items,
  // it does not check SaveAllowed.
  btnSaveMap->setEnabled(map && ItemEnabled(GStartupItemList::kSave));

  const bool recentList = ItemEnabled(GStartupItemList::kOpenPrevious);
  // When the startup list hides the recent list, the Open Map button loses its popup and its arrow
  // width, and the Reopen Map submenu is hidden.
  btnOpenMap->setMenu(recentList ? pmuMRU : nullptr);
  btnOpenMap->setPopupMode(recentList ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
  btnOpenMap->setFixedWidth(recentList ? 39 : 28);
  mruMenu->menuAction()->setVisible(recentList);

  if (map) {
    const bool saveAllowed = map->SaveAllowed();
    // A map without a file of its own (a new map, a map run from the command line) is saved as a
    // new file: Save Map then stands for Save Map As, and follows that command's item.
    const char* saveItem = map->MapFileName().isEmpty() ? GStartupItemList::kSaveAs : GStartupItemList::kSave;
    menuitemSaveMap->setEnabled(ItemEnabled(saveItem) && saveAllowed);
    menuitemSaveMapAs->setEnabled(ItemEnabled(GStartupItemList::kSaveAs) && saveAllowed);
  }
}

// Hidden subwindows are left out, so the Window menu, ChildWindowCount, MapWindow and
// MapWindowCount all count only visible children, in creation order.
QList<QMdiSubWindow*> TfrmCartoveris::ChildWindows() const {
  QList<QMdiSubWindow*> children;
  for (QMdiSubWindow* child : mdiArea->subWindowList(QMdiArea::CreationOrder))
    if (!child->isHidden()) children.append(child);
  return children;
}

int TfrmCartoveris::ChildWindowCount() const { return static_cast<int>(ChildWindows().size()); }

// Takes either a subwindow or its content widget; the result is null for a null window or one that
// is not a map window.
TMapWindowHost* TfrmCartoveris::MapWindowOf(QWidget* window) {
  if (auto* child = qobject_cast<QMdiSubWindow*>(window)) window = child->widget();
  return window ? dynamic_cast<TMapWindowHost*>(window) : nullptr;
}

TMapWindowHost* TfrmCartoveris::ActiveMap() const {
  QMdiSubWindow* current = mdiArea->currentSubWindow();
  // A current subwindow that is hidden counts as no active map.
  return current && !current->isHidden() ? MapWindowOf(current) : nullptr;
}

// n counts only visible children that host a map, from zero in creation order. For example, with
// children [map A, hidden map B, a non-map child C, map D], n = 1 gives D, and n = 2 gives null.
TMapWindowHost* TfrmCartoveris::MapWindow(int n) const {
  int index = 0;
  for (QMdiSubWindow* child : ChildWindows()) {
    if (TMapWindowHost* map = MapWindowOf(child)) {
      if (index == n) return map;
      ++index;
    }
  }
  return nullptr;
}

int TfrmCartoveris::MapWindowCount() const {
  int count = 0;
  for (QMdiSubWindow* child : ChildWindows())
    if (MapWindowOf(child)) ++count;
  return count;
}

void TfrmCartoveris::HostPanel(QWidget* panel, QWidget* form) {
  // Hosting the same form's panel again does nothing. Any other panel first releases the one
  // hosted before.
  if (!panel || (form && form == m_hostedForm)) return;
  ReleaseHostedPanel();
  m_hostedPanel = panel;
  m_hostedForm = form;
  // The logo gives up its place to the hosted panel while it is shown; ReleaseHostedPanel brings
  // the logo back.
  imgLogo->hide();
  panel->setParent(pnlPageControl);
  pnlPageControl->layout()->addWidget(panel);
  panel->show();
  // A form that goes away without giving notice takes its panel along.
  if (form)
    m_hostedFormGone = connect(form, &QObject::destroyed, this, [this] {
      // m_hostedPanel is read through data(), so the deletion empties it, and ReleaseHostedPanel
      // then skips the removal and only resets the state and shows the logo.
      delete m_hostedPanel.data();
      ReleaseHostedPanel();
    });
}

void TfrmCartoveris::ReleaseHostedPanel() {
  // Drops the watch on the form, so a form released in time does not delete its panel later.
  disconnect(m_hostedFormGone);
  if (m_hostedPanel) {
    pnlPageControl->layout()->removeWidget(m_hostedPanel);
    m_hostedPanel->hide();
    // The panel goes back, hidden, under the form that supplied it.
    m_hostedPanel->setParent(m_hostedForm);
  }
  m_hostedPanel = nullptr;
  m_hostedForm = nullptr;
  imgLogo->show();
}

void TfrmCartoveris::HostMenus(const QList<QMenu*>& menus, QWidget* form) {
  // The same form's menus are hosted only once. Any other form's menus first release those hosted
  // before.
  if (form && form == m_menusForm) return;
  ReleaseHostedMenus(m_menusForm);
  m_menusForm = form;
  for (QMenu* menu : menus) {
    m_hostedMenus.append(menu);
    // Hosted menus are inserted just before the Window menu, and each returned menu action is kept
    // so the release can take it out again.
    m_hostedMenuActions.append(menuMain->insertMenu(menuitemWindow->menuAction(), menu));
  }
}

void TfrmCartoveris::ReleaseHostedMenus(QWidget* form) {
  // Only the form whose menus are hosted can release them; a call from any other form leaves the
  // menu bar as it is.
  if (form != m_menusForm) return;
  for (QAction* action : m_hostedMenuActions) menuMain->removeAction(action);
  m_hostedMenuActions.clear();
  m_hostedMenus.clear();
  m_menusForm = nullptr;
}

QString TfrmCartoveris::StatusText() const { return m_statusPanel->text(); }

void TfrmCartoveris::SetStatusText(const QString& text) { m_statusPanel->setText(text); }

bool TfrmCartoveris::LoadLogo(const QString& file) {
  QPixmap picture;
  // False when the file is absent or cannot be read as a picture; the logo shown so far then
  // stays.
  if (!cv::fileExists(file) || !picture.load(cv::resolvePath(file))) return false;
  imgLogo->setPixmap(picture);
  return true;
}

void TfrmCartoveris::ShowWithStoredPlacement() {
  // Stored state 0 shows the window normally and 1 shows it minimized; any other value shows it
  // maximized.
  switch (ServerInitialize().windowState()) {
    case 0: show(); break;
    case 1: showMinimized(); break;
    default: showMaximized(); break;
  }
}

void TfrmCartoveris::StoreWindowPlacement() {
  TServerInitialize& settings = ServerInitialize();
  // Geometry is stored only for a normal window, so a minimized or maximized frame keeps the last
  // normal position and size for the next start.
  const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  settings.setWindowState(state);
  if (state != 0) return;
  settings.setLeft(x());
  settings.setTop(y());
  settings.setWidth(width());
  settings.setHeight(height());
}

bool TfrmCartoveris::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // Status tips from hovered actions and buttons are written into the frame's own panel;
    // returning true keeps QMainWindow from handling them itself.
    SetStatusText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // Loaded libraries are told when the frame is minimized; the event still goes on to QMainWindow.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) DLLList().NotifyMinimize();
  return QMainWindow::event(event);
}

// Every map window closes without asking to save; one whose script still runs closes when the
// script ends, and the frame waits for it.
void TfrmCartoveris::closeEvent(QCloseEvent* event) {
  {
    // The busy cursor belongs to this block only, and is restored before the release and storing
    // steps below.
    cv::BusyCursor busy;
    for (QMdiSubWindow* child : ChildWindows()) {
      if (!MapWindowOf(child)) continue;
      // Each map is made active before it closes, so that anything the map shows or asks while
      // closing belongs to it.
      mdiArea->setActiveSubWindow(child);
      // A child that refuses to close stops the whole close: the frame stays open, and the
      // children after it are left alone.
      if (!child->close()) {
        event->ignore();
        return;
      }
    }
  }
  ReleaseHostedPanel();
  StoreWindowPlacement();
  // Set only once every map has closed, so RefreshCommands keeps working while the frame remains
  // open after a refused close.
  m_closing = true;
  event->accept();
}

void TfrmCartoveris::RemoveTemporarySelections() const {
  const QString temp = cv::withTrailingSeparator(ServerInitialize().tempDir());
  if (temp.isEmpty() || !cv::directoryExists(temp)) return;
  // The names _sel0 to _sel100 with each of the eight extensions are tried, 808 files in all. A
  // file that is not there is simply not removed.
  for (int n = 0; n <= 100; ++n) {
    // The selection writes its projection and code page files beside the shapefile too.
    for (const char* ext : {".shp", ".shx", ".dbf", ".sbn", ".sbx", ".prj", ".cpg", ".qix"}) {
      const QString file = temp + QStringLiteral("_sel%1").arg(n) + QLatin1String(ext);
      QFile::remove(file);
    }
  }
}
