#include "document/temporary_data_sets.h"

#include <QDir>
#include <QFileInfo>

#include "common/paths.h"
#include "common/settings.h"

namespace {

// The folder without symbolic links and with a trailing "/", or empty when it cannot hold
// temporary data sets.
QString canonicalFolder(const QString& folder) {
  if (folder.trimmed().isEmpty()) return {};
  const QString canonical = QFileInfo(cv::resolvePath(folder)).canonicalFilePath();
  if (canonical.isEmpty() || canonical == QLatin1String("/") ||
      canonical == QFileInfo(QDir::homePath()).canonicalFilePath())
    return {};
  return canonical + u'/';
}

}  // namespace

bool IsTemporaryDataSet(const QString& path) {
  // Links are followed, so neither "..", nor a link inside the folder, leads outside it.
  const QString file = QFileInfo(cv::resolvePath(path)).canonicalFilePath();
  if (file.isEmpty()) return false;
  const TServerInitialize& settings = ServerInitialize();
  for (const QString& folder : {settings.tempDir(), settings.workDir()}) {
    const QString inside = canonicalFolder(folder);
    if (!inside.isEmpty() && file.startsWith(inside)) return true;
  }
  return false;
}
