#pragma once
// The buttons, map tools and menu items scripts add to a map window. Each carries the script it
// runs and the rule that enables it: its Use bits and the theme identifier it asks for.

#include <QAction>
#include <QString>
#include <QToolButton>

class TLayer;

// The facts of the current theme the enabling rule looks at.
struct TScriptControlFacts {
  bool hasTheme = false;
  bool isMapLayer = true;  // counts as true without a current theme
  bool allowEditing = false;
  int selected = 0;
  int shape = 0;  // a TLayerShape value, 0 without a theme
  bool isProjected = false;
  bool hasUndo = false;
  QString layerID;

  static TScriptControlFacts of(const TLayer* current);
};

// Whether a control with these Use bits and theme identifier is enabled: every set bit must hold;
// Use 0 is always enabled and ignores the identifier.
bool ScriptControlEnabled(const TScriptControlFacts& facts, int use, const QString& layerID);

// A button (plain: it runs Script when clicked) or a map tool (tool: Script runs when it is used on
// the map, InitiateScript when it is chosen).
class TScriptButton : public QToolButton {
  Q_OBJECT
public:
  using QToolButton::QToolButton;
  QString Script;
  QString InitiateScript;
  int Use = 0;
  QString LayerID;
};

// A menu item that runs Script when chosen.
class TScriptMenu : public QAction {
  Q_OBJECT
public:
  using QAction::QAction;
  QString Script;
  int Use = 0;
  QString LayerID;
};

// The tool kind of a tool button's kind word: the button's tag and the tool number it is
// registered under.
struct TScriptToolKind {
  int tag = 0;
  int tool = 5;
};
TScriptToolKind ScriptToolKind(const QString& word);
