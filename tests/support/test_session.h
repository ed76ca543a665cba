#pragma once
// What many tests set up alike: settings of their own in a temporary folder, and the messages
// their scripted dialogs recorded.

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "common/scripteddialogs.h"
#include "common/settings.h"

// Settings read from and written to machine.ini and user.ini in dir, installed in dir, with
// temporary files in dir/temp (made here). The caller makes them the system's settings.
inline std::unique_ptr<TServerInitialize> temporarySettings(const QTemporaryDir& dir) {
  auto settings = std::make_unique<TServerInitialize>(dir.filePath("machine.ini"), dir.filePath("user.ini"));
  settings->setInstallDir(dir.path());
  settings->setTempDir(dir.filePath("temp"));
  QDir(dir.path()).mkpath("temp");
  return settings;
}

// Every dialog the scripted dialogs answered, as "KIND: text".
inline QStringList recordedMessages(const cv::ScriptedDialogs& dialogs) {
  QStringList out;
  for (const auto& record : dialogs.records()) out.append(record.kind + ": " + record.text);
  return out;
}
