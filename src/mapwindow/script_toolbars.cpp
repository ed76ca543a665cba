// The toolbar pages, buttons, map tools, separators, menus and menu items that scripts add to
// the map window, their enabling, and the scripts they run.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QTabWidget>
#include <QToolBar>

#include "common/paths.h"
#include "documentwindows/layer_toc.h"
#include "mapwindow/map_window.h"
#include "mapwindow/map_window_host.h"
#include "mapwindow/script_controls.h"

namespace {

// The size of the window's menu images; a script's menu glyph of another size gets no image.
constexpr int kMenuImageSize = 16;

// An empty name or a missing file gives a null pixmap, which callers treat as no glyph. An
// existing file that fails to load is null too.
QPixmap glyphOf(const QString& file) {
  QPixmap picture;
  if (!file.isEmpty() && cv::fileExists(file)) picture.load(cv::resolvePath(file));
  return picture;
}

// The menu a menu item or separator goes into: a menu, or a menu item given a submenu.
QMenu* menuOf(QObject* parent) {
  // A menu is used as it is. A menu item gets a submenu on first use, titled with the item's text
  // and parented to the item's parent widget, and later items reuse it. Anything else gives null.
  if (auto* menu = qobject_cast<QMenu*>(parent)) return menu;
  auto* item = qobject_cast<QAction*>(parent);
  if (!item) return nullptr;
  if (!item->menu()) {
    auto* sub = new QMenu(item->text(), qobject_cast<QWidget*>(item->parent()));
    item->setMenu(sub);
  }
  return item->menu();
}

}  // namespace

// The window's toolbar panel and menus live in the frame while the window is active: they are
// searched as well as the window itself.
QObject* TfrmMap::FindComponent(const QString& name) const {
  // Lookup order is the names registered for script controls, then the window's children, then the
  // toolbar panel, then the hosted menus. A registered name therefore wins over a child with the
  // same name.
  if (name.isEmpty()) return nullptr;
  // A registered name can hold several objects; the first one added is returned.
  if (const QList<QObject*> named = components_.value(name); !named.isEmpty()) return named.first();
  if (QObject* own = findChild<QObject*>(name)) return own;
  if (pnlToolbar)
    if (QObject* onPanel = pnlToolbar->objectName() == name ? pnlToolbar : pnlToolbar->findChild<QObject*>(name))
      return onPanel;
  for (QMenu* menu : HostedMenus())
    if (QObject* inMenu = menu->objectName() == name ? menu : menu->findChild<QObject*>(name)) return inMenu;
  return nullptr;
}

void TfrmMap::AddScriptToolbar(const QString& name, const QString& caption, bool visible) {
  EnsureCommands();
  // The page, panel and dock take the name with the prefixes ts, pnl and dck, and the toolbar
  // takes the bare name. If any of the four names is already found, nothing is added, so a
  // repeated call is ignored.
  const QString names[] = {QStringLiteral("ts") + name, QStringLiteral("pnl") + name, QStringLiteral("dck") + name, name};
  for (const QString& n : names)
    if (FindComponent(n)) return;
  // The current tab is remembered and restored after the new page is added, so the page the user
  // had stays shown.
  const int active = pgcToolbar->currentIndex();
  auto* page = new QWidget(pgcToolbar);
  page->setObjectName(names[0]);
  auto* pageLayout = new QHBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(page);
  panel->setObjectName(names[1]);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  pageLayout->addWidget(panel);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  auto* dock = new QFrame(panel);
  dock->setObjectName(names[2]);
  panelLayout->addWidget(dock);
  auto* dockLayout = new QHBoxLayout(dock);
  dockLayout->setContentsMargins(2, 0, 2, 0);
  dockLayout->setSpacing(0);
  // Buttons and separators later find this toolbar by the bare name as their parent.
  auto* bar = new QToolBar(caption, dock);
  bar->setObjectName(name);
  bar->setIconSize(QSize(20, 20));
  bar->setMovable(false);
  bar->setVisible(visible);
  dockLayout->addWidget(bar);
  dockLayout->addStretch(1);
  pageDocks_.insert(bar, dock);
  pgcToolbar->addTab(page, caption);
  QApplication::processEvents();
  pgcToolbar->setCurrentIndex(active);
}

// A script button of 28 x 28 pixels on the toolbar the request names, joined to the window's
// script controls; null when the toolbar is missing or the name is taken.
TScriptButton* TfrmMap::MakeScriptButton(const TScriptControlRequest& request, const QString& text) {
  EnsureCommands();
  // The parent must name a toolbar itself, not its page or panel. A missing toolbar, or a name
  // found anywhere the lookup searches, gives null and creates nothing.
  auto* bar = qobject_cast<QToolBar*>(FindComponent(request.parent));
  if (!bar || FindComponent(request.name)) return nullptr;
  auto* button = new TScriptButton(bar);
  button->setObjectName(request.name);
  button->setFixedSize(28, 28);
  button->setToolTip(request.hint);
  button->setStatusTip(request.hint);
  button->setAutoRaise(true);
  button->Script = request.script;
  button->Use = request.use;
  button->LayerID = request.layerID;
  // A loadable glyph becomes the icon. Otherwise the button shows the given text: the hint for a
  // plain button, or the caption (or the hint when the caption is empty) for a tool.
  if (const QPixmap glyph = glyphOf(request.glyph); !glyph.isNull()) button->setIcon(glyph);
  else button->setText(text);
  bar->addWidget(button);
  // Registering under the name lets later lookups find the button first and keeps the name taken.
  // ScriptControls is the list the enabling pass walks.
  components_[request.name].append(button);
  ScriptControls.append(button);
  return button;
}

void TfrmMap::AddScriptButton(const TScriptControlRequest& request) {
  TScriptButton* button = MakeScriptButton(request, request.hint);
  if (!button) return;
  // A click goes to the interpreter's OnScript handler with the button, so the handler can read
  // its script; without a handler, the click does nothing.
  connect(button, &QToolButton::clicked, this, [this, button] {
    if (scriptinterpreterMap.OnScript) scriptinterpreterMap.OnScript(button);
  });
  ShowCustomPageWhenUsed();
  UpdateScriptControlStates();
}

void TfrmMap::AddScriptToolButton(const TScriptControlRequest& request) {
  TScriptButton* button = MakeScriptButton(request, request.caption.isEmpty() ? request.hint : request.caption);
  if (!button) return;
  const TScriptToolKind kind = ScriptToolKind(request.toolKind);
  button->setCheckable(true);
  // The tag is read back when the tool is used on the map, where it chooses point, rectangle or
  // polygon handling.
  button->setProperty("group", 100);
  button->setProperty("tag", kind.tag);
  button->InitiateScript = request.initiateScript;
  // The tool is registered with the toolbar collection under the tool number from its kind word.
  // An unknown word gives tool 5 with tag 0.
  toolbarCollectionActions.AddButton(button, TToolbarCommand(kind.tool), request.caption);
  // A click only chooses the tool through ActionClick; the script runs later, when the tool is
  // used on the map.
  connect(button, &QToolButton::clicked, this, [this, button] { ActionClick(button); });
  ShowCustomPageWhenUsed();
  UpdateScriptControlStates();
}

void TfrmMap::AddScriptSeparator(const QString& parent, const QString& name, bool force) {
  EnsureCommands();
  auto* bar = qobject_cast<QToolBar*>(FindComponent(parent));
  // A separator needs an existing toolbar and a free name. On a toolbar with no actions it is
  // added only when forced, so a leading separator needs force.
  if (!bar || FindComponent(name) || (bar->actions().isEmpty() && !force)) return;
  bar->addSeparator()->setObjectName(name);
  ShowCustomPageWhenUsed();
}

QList<QMenu*> TfrmMap::HostedMenus() const {
  // The window's own menus always come first, in fixed order. Script menus follow, sorted by group
  // index, with equal indexes kept in the order they were added. Menus already destroyed are
  // skipped through their guarded pointers.
  QList<QMenu*> menus{menuView, menuThemes, menuTools, menuGeocoding, menuDrawing};
  QList<QMenu*> added;
  for (const QPointer<QMenu>& menu : scriptMenus_)
    if (menu) added.append(menu);
  std::stable_sort(added.begin(), added.end(), [](const QMenu* a, const QMenu* b) {
    return a->property("groupIndex").toInt() < b->property("groupIndex").toInt();
  });
  return menus + added;
}

void TfrmMap::AddScriptMenu(const QString& name, const QString& caption, int groupIndex, const QString& hint) {
  EnsureCommands();
  if (FindComponent(name)) return;
  auto* menu = new QMenu(caption, this);
  menu->setObjectName(name);
  menu->setProperty("groupIndex", groupIndex);
  menu->setToolTipsVisible(true);
  menu->menuAction()->setStatusTip(hint);
  scriptMenus_.append(menu);
  // When the frame is showing this window's menus, they are released and hosted again so that the
  // new menu appears at once.
  if (frame_ && frame_->HostedForm() == this) {  // the frame shows this window's menus now
    frame_->ReleaseHostedMenus(this);
    frame_->HostMenus(HostedMenus(), this);
  }
}

// The menu a new item named name goes into: the parent must be a menu or a menu item, and the
// name free; null otherwise.
QMenu* TfrmMap::ScriptMenuParent(const QString& parent, const QString& name) {
  EnsureCommands();
  QObject* found = FindComponent(parent);
  // The parent must be a menu or a menu item, and the new name must not be found anywhere; a menu
  // item parent gets a submenu.
  if ((!qobject_cast<QMenu*>(found) && !qobject_cast<QAction*>(found)) || FindComponent(name)) return nullptr;
  return menuOf(found);
}

void TfrmMap::AddScriptMenuItem(const TScriptControlRequest& request) {
  QMenu* menu = ScriptMenuParent(request.parent, request.name);
  if (!menu) return;
  auto* item = new TScriptMenu(request.caption, menu);
  item->setObjectName(request.name);
  if (const QPixmap glyph = glyphOf(request.glyph);
      !glyph.isNull() && glyph.width() == kMenuImageSize && glyph.height() == kMenuImageSize)
    item->setIcon(glyph);
  // Only the low eight bits of the group index are kept; for example, 0x105 becomes 5.
  item->setProperty("groupIndex", request.groupIndex & 0xFF);
  item->setStatusTip(request.hint);
  item->setToolTip(request.hint);
  item->Script = request.script;
  item->Use = request.use;
  item->LayerID = request.layerID;
  // Triggering goes to the interpreter's OnScript handler with the item, the same way script
  // buttons do.
  connect(item, &QAction::triggered, this, [this, item] {
    if (scriptinterpreterMap.OnScript) scriptinterpreterMap.OnScript(item);
  });
  menu->addAction(item);
  components_[request.name].append(item);
  ScriptControls.append(item);
  UpdateScriptControlStates();
}

void TfrmMap::AddScriptMenuSeparator(const QString& parent, const QString& name, bool force) {
  QMenu* menu = ScriptMenuParent(parent, name);
  // As with toolbar separators, a menu with no actions takes a separator only when forced.
  if (!menu || (menu->actions().isEmpty() && !force)) return;
  // The separator is neither added to ScriptControls nor registered in components_, so the
  // enabling pass never touches it and it is found only by its object name.
  auto* separator = new TScriptMenu(QStringLiteral("-"), menu);
  separator->setObjectName(name);
  separator->setSeparator(true);
  menu->addAction(separator);
}

void TfrmMap::HideScriptComponent(const QString& name, bool hide) {
  EnsureCommands();
  QObject* found = FindComponent(name);
  // A menu is hidden through its menu action, so its entry disappears from the parent menu. A name
  // that matches nothing is ignored.
  if (auto* menu = qobject_cast<QMenu*>(found)) {
    menu->menuAction()->setVisible(!hide);
  } else if (auto* item = qobject_cast<QAction*>(found)) {
    item->setVisible(!hide);
  } else if (auto* widget = qobject_cast<QWidget*>(found)) {
    // A control on a toolbar shows and hides through the toolbar's action for it.
    if (auto* bar = qobject_cast<QToolBar*>(widget->parentWidget())) {
      for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == widget) a->setVisible(!hide);
    } else {
      widget->setVisible(!hide);
    }
  }
}

void TfrmMap::HideScriptToolbar(const QString& name, bool hide) {
  EnsureCommands();
  auto* page = qobject_cast<QWidget*>(FindComponent(name));
  // Only a name that finds the page (ts plus the toolbar name) hides a tab. The toolbar's bare
  // name finds the toolbar, which is not a tab, so nothing changes.
  const int index = page ? pgcToolbar->indexOf(page) : -1;
  if (index >= 0) pgcToolbar->setTabVisible(index, !hide);
}

void TfrmMap::UpdateScriptControlStates() {
  // Facts are gathered once for all controls. Destroyed controls read as null through their
  // guarded pointers, fail both casts and are skipped.
  const TScriptControlFacts facts = TScriptControlFacts::of(layertocView->CurrentLayer());
  for (const QPointer<QObject>& control : ScriptControls) {
    if (auto* button = qobject_cast<TScriptButton*>(control.data()))
      button->setEnabled(ScriptControlEnabled(facts, button->Use, button->LayerID));
    else if (auto* item = qobject_cast<TScriptMenu*>(control.data()))
      item->setEnabled(ScriptControlEnabled(facts, item->Use, item->LayerID));
  }
}

void TfrmMap::RunScriptControl(QObject* sender) {
  QString script;
  // Only script buttons and script menu items carry a script; any other sender, or an empty
  // script, does nothing.
  if (auto* button = qobject_cast<TScriptButton*>(sender)) script = button->Script;
  else if (auto* item = qobject_cast<TScriptMenu*>(sender)) script = item->Script;
  if (script.isEmpty()) return;
  // As in RunScriptTool, the script may destroy the window, so state is touched only if the window
  // survives. There is no file check and no wait cursor here.
  QPointer<TfrmMap> alive(this);
  CommandRunning = true;
  scriptinterpreterMap.RunSubScript(script);
  if (!alive) return;
  CommandRunning = false;
  UpdateCommandStates();
}

void TfrmMap::ScriptToolChosen(QAbstractButton* chosen) {
  // Choosing any tool first turns tracing off and drops an unfinished snap sketch, so a sketch
  // never carries over from one tool to the next.
  snappingManager_.SetTracing(false);
  ResetSnapSketch();
  auto* button = qobject_cast<TScriptButton*>(chosen);
  // The initiating script runs only when a script tool becomes checked, not when it is unchecked,
  // and only if its file exists.
  if (!button || !button->isChecked() || button->InitiateScript.isEmpty() || !cv::fileExists(button->InitiateScript))
    return;
  // shape is emptied so the initiating script does not see a shape left by an earlier use.
  scriptinterpreterMap.SetVariable(QStringLiteral("shape"), QString());
  scriptinterpreterMap.RunSubScript(button->InitiateScript);
}
