// The script-built user interface: add_toolbar, add_button, add_toolbutton, add_seperator,
// add_menu, add_menuitem, add_menuseperator, hide_component and hide_toolbar. They read their
// fields here and leave the building to the map window; without one (or while the script is
// cancelled) they do nothing.
#include "common/fields.h"
#include "script/command_catalogue.h"
#include "script/script_control_host.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

namespace {

// Yields null, so the calling command does nothing, while the script is not in its ok state or
// when the interpreter's parent is not a control host; dynamic_cast gives null for a parent of any
// other type.
TScriptControlHost* host(TScriptInterpreter& interpreter) {
  if (!interpreter.IsOk()) return nullptr;
  return dynamic_cast<TScriptControlHost*>(interpreter.Parent);
}

// Only a shorter name for cv::field; each command below passes it the field number it reads.
QString fieldOf(const QString& arguments, int n) { return cv::field(arguments, n); }

// add_toolbar takes exactly three fields (two texts and a flag) and hands them to the window in
// that order.
void cmdAddToolbar(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (TScriptControlHost* window = host(interpreter))
    window->AddScriptToolbar(interpreter.StringArg(fieldOf(arguments, 1)), interpreter.StringArg(fieldOf(arguments, 2)),
                             interpreter.BooleanArg(fieldOf(arguments, 3)));
}

// add_button always decodes fields 1 to 5; the use field is read only when the line has at least
// six fields, and the layer ID only when it has seven or more. A five-field line leaves both at
// the defaults of TScriptControlRequest.
void cmdAddButton(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TScriptControlHost* window = host(interpreter);
  if (!window) return;
  // The count comes from the raw argument text, so it reflects how many fields the line holds,
  // whatever their values decode to.
  const int count = cv::fieldCount(arguments);
  TScriptControlRequest request;
  request.parent = interpreter.StringArg(fieldOf(arguments, 1));
  request.name = interpreter.StringArg(fieldOf(arguments, 2));
  request.hint = interpreter.StringArg(fieldOf(arguments, 3));
  request.script = interpreter.InputFileArg(fieldOf(arguments, 4));
  request.glyph = interpreter.InputFileArg(fieldOf(arguments, 5));
  if (count >= 6) request.use = interpreter.IntegerArg(fieldOf(arguments, 6));
  if (count > 6) request.layerID = interpreter.StringArg(fieldOf(arguments, 7));
  window->AddScriptButton(request);
}

// add_toolbutton always decodes fields 1 to 7 (caption and tool kind included). Fields 8, 9 and 10
// are optional, in that order: a nine-field line sets use and the layer ID but keeps the default
// initiate script.
void cmdAddToolButton(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TScriptControlHost* window = host(interpreter);
  if (!window) return;
  const int count = cv::fieldCount(arguments);
  TScriptControlRequest request;
  request.parent = interpreter.StringArg(fieldOf(arguments, 1));
  request.name = interpreter.StringArg(fieldOf(arguments, 2));
  request.caption = interpreter.StringArg(fieldOf(arguments, 3));
  request.hint = interpreter.StringArg(fieldOf(arguments, 4));
  request.script = interpreter.InputFileArg(fieldOf(arguments, 5));
  request.glyph = interpreter.InputFileArg(fieldOf(arguments, 6));
  request.toolKind = interpreter.StringArg(fieldOf(arguments, 7));
  if (count >= 8) request.use = interpreter.IntegerArg(fieldOf(arguments, 8));
  if (count > 8) request.layerID = interpreter.StringArg(fieldOf(arguments, 9));
  if (count > 9) request.initiateScript = interpreter.InputFileArg(fieldOf(arguments, 10));
  window->AddScriptToolButton(request);
}

// add_seperator passes two texts and a flag, in the same shape as add_toolbar.
void cmdAddSeparator(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (TScriptControlHost* window = host(interpreter))
    window->AddScriptSeparator(interpreter.StringArg(fieldOf(arguments, 1)), interpreter.StringArg(fieldOf(arguments, 2)),
                               interpreter.BooleanArg(fieldOf(arguments, 3)));
}

// add_menu's third field is decoded as an integer, the only numeric field among its four.
void cmdAddMenu(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (TScriptControlHost* window = host(interpreter))
    window->AddScriptMenu(interpreter.StringArg(fieldOf(arguments, 1)), interpreter.StringArg(fieldOf(arguments, 2)),
                          interpreter.IntegerArg(fieldOf(arguments, 3)), interpreter.StringArg(fieldOf(arguments, 4)));
}

// add_menuitem always decodes fields 1 to 6, with a group index as field 4. Unlike add_button, its
// glyph is optional: a seven-field line sets the glyph but keeps the default use and layer ID.
void cmdAddMenuItem(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TScriptControlHost* window = host(interpreter);
  if (!window) return;
  const int count = cv::fieldCount(arguments);
  TScriptControlRequest request;
  request.parent = interpreter.StringArg(fieldOf(arguments, 1));
  request.name = interpreter.StringArg(fieldOf(arguments, 2));
  request.caption = interpreter.StringArg(fieldOf(arguments, 3));
  request.groupIndex = interpreter.IntegerArg(fieldOf(arguments, 4));
  request.hint = interpreter.StringArg(fieldOf(arguments, 5));
  request.script = interpreter.InputFileArg(fieldOf(arguments, 6));
  // "count > 6" and "count >= 8" below both mean the field is present on the line, so no field is
  // decoded past the end of the line.
  if (count > 6) request.glyph = interpreter.InputFileArg(fieldOf(arguments, 7));
  if (count >= 8) request.use = interpreter.IntegerArg(fieldOf(arguments, 8));
  if (count > 8) request.layerID = interpreter.StringArg(fieldOf(arguments, 9));
  window->AddScriptMenuItem(request);
}

// add_menuseperator passes two texts and a flag, matching add_seperator.
void cmdAddMenuSeparator(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (TScriptControlHost* window = host(interpreter))
    window->AddScriptMenuSeparator(interpreter.StringArg(fieldOf(arguments, 1)),
                                   interpreter.StringArg(fieldOf(arguments, 2)),
                                   interpreter.BooleanArg(fieldOf(arguments, 3)));
}

// The component named in field 1 is passed to the window with the flag in field 2.
void cmdHideComponent(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (TScriptControlHost* window = host(interpreter))
    window->HideScriptComponent(interpreter.StringArg(fieldOf(arguments, 1)), interpreter.BooleanArg(fieldOf(arguments, 2)));
}

// The toolbar named in field 1 is passed to the window with the flag in field 2.
void cmdHideToolbar(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (TScriptControlHost* window = host(interpreter))
    window->HideScriptToolbar(interpreter.StringArg(fieldOf(arguments, 1)), interpreter.BooleanArg(fieldOf(arguments, 2)));
}

}  // namespace

// Each key is the command name a script writes. The two separator commands are keyed add_seperator
// and add_menuseperator, so a script must use those spellings.
void RegisterInterfaceCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("add_toolbar"), &cmdAddToolbar);
  table.insert(QStringLiteral("add_button"), &cmdAddButton);
  table.insert(QStringLiteral("add_toolbutton"), &cmdAddToolButton);
  table.insert(QStringLiteral("add_seperator"), &cmdAddSeparator);
  table.insert(QStringLiteral("add_menu"), &cmdAddMenu);
  table.insert(QStringLiteral("add_menuitem"), &cmdAddMenuItem);
  table.insert(QStringLiteral("add_menuseperator"), &cmdAddMenuSeparator);
  table.insert(QStringLiteral("hide_component"), &cmdHideComponent);
  table.insert(QStringLiteral("hide_toolbar"), &cmdHideToolbar);
}
