#pragma once
// What the script-built user interface commands need of the map window that owns their
// interpreter: toolbar pages, buttons, map tools, separators, menus and menu items that run
// scripts, and hiding parts of the window. A window that builds none of them is not one.

#include <QString>

// One button or menu item a script asks for. Fields a command does not have stay empty or 0.
struct TScriptControlRequest {
  QString parent;
  QString name;
  QString caption;
  QString hint;
  QString script;
  QString glyph;
  QString toolKind;        // tool buttons: "rectangle", "feature", "snap", ...
  QString initiateScript;  // tool buttons: run when the tool is chosen
  QString layerID;
  int use = 0;
  int groupIndex = 0;      // menu items
};

class TScriptControlHost {
public:
  virtual ~TScriptControlHost() = default;
  // Each does nothing when the parent named is missing or the name is taken in the window.
  virtual void AddScriptToolbar(const QString& name, const QString& caption, bool visible) = 0;
  virtual void AddScriptButton(const TScriptControlRequest& request) = 0;
  virtual void AddScriptToolButton(const TScriptControlRequest& request) = 0;
  virtual void AddScriptSeparator(const QString& parent, const QString& name, bool force) = 0;
  virtual void AddScriptMenu(const QString& name, const QString& caption, int groupIndex, const QString& hint) = 0;
  virtual void AddScriptMenuItem(const TScriptControlRequest& request) = 0;
  virtual void AddScriptMenuSeparator(const QString& parent, const QString& name, bool force) = 0;
  virtual void HideScriptComponent(const QString& name, bool hide) = 0;
  virtual void HideScriptToolbar(const QString& name, bool hide) = 0;
};
