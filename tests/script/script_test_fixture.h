/*
 * Gives each script test a fresh interpreter whose settings point into a private temporary folder,
 * and scripted dialogs that answer prompts and record messages. SetUp makes the settings, creates
 * the work and scripts subfolders, then installs the settings and dialogs globally. TearDown
 * uninstalls both before the members are destroyed. The helpers run lines, read variables, and
 * read or write text files by paths relative to the temporary folder.
 */
#pragma once

#include "../support/test_session.h"
#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "script/script_interpreter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// An interpreter with its own settings (install, temporary and other folders in a temporary
// folder) and scripted dialogs that record every message.
class ScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every path below lies in this folder, so the test stops here if it could not be made.
    ASSERT_TRUE(dir.isValid());
    settings = temporarySettings(dir);
    settings->setWorkDir(dir.filePath("work") + "/");
    settings->setScriptDir(dir.filePath("scripts"));
    for (const char* sub : {"work", "scripts"}) QDir(dir.path()).mkpath(sub);
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
  }

  void TearDown() override {
    cv::setDialogs(nullptr);
    SetServerInitialize(nullptr);
  }

  void run(const QStringList& lines) {
    // Clearing drops the previous lines and the close-on-completion flag. Variables survive, which
    // is why tests can set one before a run and read it after.
    interpreter.ClearScript();
    interpreter.AddScriptLines(lines);
    interpreter.RunScriptLines();
  }

  QString var(const QString& name) const {
    bool found = false;
    const QString value = interpreter.VariableValue(name, &found);
    // The marker tells an unset variable apart from one set to the empty string.
    return found ? value : QStringLiteral("<unset>");
  }

  QString path(const QString& relative) const { return dir.filePath(relative); }

  QString write(const QString& relative, const QStringList& lines) {
    // A failed write is recorded, but the path is still returned so the test can go on.
    EXPECT_TRUE(cv::writeTextFile(path(relative), lines));
    return path(relative);
  }

  QStringList read(const QString& relative) const {
    QStringList lines;
    cv::readTextFile(path(relative), lines);
    return lines;
  }

  QStringList messages() const { return recordedMessages(dialogs); }

  // Members are destroyed in reverse order, so the interpreter goes first and the folder outlives
  // the settings that point into it.
  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  cv::ScriptedDialogs dialogs;
  TScriptInterpreter interpreter;
};
