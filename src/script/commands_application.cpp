// Application and map window control: startup, close_map, close_other_maps, update_application,
// disable_save, hide, info, refresh_information, refresh_map. Without a map window only
// update_application acts.
#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

#include <QCoreApplication>

namespace {

// startup file: when the named file does not exist, the same file name is looked for in the
// server's startup directory, so "old/dir/start.ini" falls back to that directory's "start.ini";
// items are merged only if one of the two files exists.
void cmdStartup(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  QString file = interpreter.InputFileArg(cv::field(arguments, 1));
  if (!interpreter.Parent) return;
  // Only the file name is kept for the second try; the directory part of the argument is dropped.
  if (!cv::fileExists(file))
    file = cv::withTrailingSeparator(ServerInitialize().startupDir()) + cv::extractFileName(file);
  if (cv::fileExists(file)) interpreter.Parent->MergeStartupItems(file);
}

void cmdCloseMap(TScriptInterpreter& interpreter, int&, const QString&) {
  if (interpreter.IsOk() && interpreter.Parent) interpreter.Parent->CloseMap();
}

void cmdCloseOtherMaps(TScriptInterpreter& interpreter, int&, const QString&) {
  if (interpreter.IsOk() && interpreter.Parent) interpreter.Parent->CloseOtherMaps();
}

// Acts without a map window; it lets queued events (repaints, input) be handled in the middle of a
// script run.
void cmdUpdateApplication(TScriptInterpreter& interpreter, int&, const QString&) {
  if (interpreter.IsOk()) QCoreApplication::processEvents();
}

// This command does not check IsOk, so it still acts after the script has been cancelled; hide,
// refresh_information and refresh_map behave the same way.
void cmdDisableSave(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const bool disabled = interpreter.BooleanArg(cv::field(arguments, 1));
  if (interpreter.Parent) interpreter.Parent->SetSaveDisabled(disabled);
}

// hide caption,visible: field 2 true shows the panel of that caption and false hides it.
void cmdHide(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const QString caption = interpreter.StringArg(cv::field(arguments, 1));
  const bool visible = interpreter.BooleanArg(cv::field(arguments, 2));
  if (interpreter.Parent) interpreter.Parent->ShowHidePanel(caption, visible);
}

void cmdInfo(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString text = interpreter.StringArg(cv::field(arguments, 1));
  if (interpreter.Parent) interpreter.Parent->AddInformation(text);
}

void cmdRefreshInformation(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const bool redraw = interpreter.BooleanArg(cv::field(arguments, 1));
  if (interpreter.Parent) interpreter.Parent->RefreshInformation(redraw);
}

// Queued events are handled before the redraw, so pending updates are in place when the map is
// drawn.
void cmdRefreshMap(TScriptInterpreter& interpreter, int&, const QString&) {
  if (!interpreter.Parent) return;
  QCoreApplication::processEvents();
  interpreter.Parent->RefreshMap();
}

}  // namespace

// The words are the exact, lower-case words the catalogue looks up.
void RegisterApplicationCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("startup"), &cmdStartup);
  table.insert(QStringLiteral("close_map"), &cmdCloseMap);
  table.insert(QStringLiteral("close_other_maps"), &cmdCloseOtherMaps);
  table.insert(QStringLiteral("update_application"), &cmdUpdateApplication);
  table.insert(QStringLiteral("disable_save"), &cmdDisableSave);
  table.insert(QStringLiteral("hide"), &cmdHide);
  table.insert(QStringLiteral("info"), &cmdInfo);
  table.insert(QStringLiteral("refresh_information"), &cmdRefreshInformation);
  table.insert(QStringLiteral("refresh_map"), &cmdRefreshMap);
}
