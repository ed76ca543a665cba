#pragma once
// The environment of the program itself when a test runs it: headless, with settings and data
// folders of its own inside the test's temporary folder.

#include <QProcessEnvironment>
#include <QTemporaryDir>

inline QProcessEnvironment programEnvironment(const QTemporaryDir& dir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  environment.insert("XDG_CONFIG_DIRS", dir.filePath("config-machine"));
  environment.insert("XDG_DATA_HOME", dir.filePath("share"));
  return environment;
}
