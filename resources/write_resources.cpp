// Writes the resources the program ships into a folder: the scale bar of print files
// ("scale.wmf").
//   cartoveris_resource_writer FOLDER
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

#include "export/scale_bar_metafile.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: cartoveris_resource_writer FOLDER\n");
    return 2;
  }
  const QDir folder(arguments[1]);
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
    return 1;
  }
  QString error;
  if (!WriteScaleBarMetafile(folder.filePath(QStringLiteral("scale.wmf")), &error)) {
    std::fprintf(stderr, "scale.wmf: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
