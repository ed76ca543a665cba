/*
 * Asks for an existing .prj file through the shared file dialog, starting in the install folder's
 * "Coordinate Systems" folder only when the install folder is known and that folder exists.
 */
#include "documentwindows/projection_file_dialog.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/settings.h"

bool ChooseProjectionFile(QString& path) {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Cartoveris Projection Files...");
  options.filter = QStringLiteral("Projection Files (*.prj)|*.prj|All Files (*.*)|*.*");
  options.defaultExt = QStringLiteral("prj");
  options.fileMustExist = true;
  const QString installDir = ServerInitialize().installDir();
  const QString folder = cv::withTrailingSeparator(installDir) + QStringLiteral("Coordinate Systems");
  if (!installDir.isEmpty() && cv::directoryExists(folder)) options.initialDir = folder;
  // A dialog that reports success but leaves the path empty still counts as no choice.
  return cv::dialogs().openFile(options, path) && !path.isEmpty();
}
