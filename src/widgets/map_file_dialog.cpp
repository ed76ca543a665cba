/*
 * Runs the open dialog for map, script or any files, starting in the configured map folder and
 * requiring an existing file. It works on a copy seeded from path, so path changes only when a
 * non-empty choice is accepted.
 */
#include "widgets/map_file_dialog.h"

#include "common/dialogs.h"
#include "common/settings.h"

bool ChooseMapFileToOpen(QString& path) {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Select Cartoveris Map...");
  options.filter = QStringLiteral("Map Files (*.map)|*.map|Script Files (*.scr)|*.scr|All Files (*.*)|*.*");
  options.defaultExt = QStringLiteral("map");
  options.initialDir = ServerInitialize().mapDir();
  options.fileMustExist = true;
  options.pathMustExist = true;
  QString chosen = path;
  if (!cv::dialogs().openFile(options, chosen) || chosen.isEmpty()) return false;
  path = chosen;
  return true;
}
