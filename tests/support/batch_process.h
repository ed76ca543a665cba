#pragma once
// Running the program itself the way a user runs it unattended: a fresh `cartoveris --batch`
// process with settings and data folders of its own inside the test's temporary folder. Nothing
// the test's own process did (libraries registered, settings made) reaches it.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "program_environment.h"

struct BatchRun {
  bool finished = false;
  int exitCode = -1;
  QString out;  // standard output
  QString err;  // the program's messages: one "KIND: text" line per dialog
};

// Runs program with arguments (after "--batch"); extra variables join the program's environment.
inline BatchRun runBatchProgram(const QString& program, const QTemporaryDir& dir, const QStringList& arguments,
                                const QProcessEnvironment& extra = {}) {
  QProcess process;
  QProcessEnvironment environment = programEnvironment(dir);
  for (const QString& name : extra.keys()) environment.insert(name, extra.value(name));
  process.setProcessEnvironment(environment);
  process.start(program, QStringList{"--batch"} + arguments);
  BatchRun run;
  run.finished = process.waitForFinished(120000);
  if (!run.finished) process.kill();
  run.exitCode = process.exitCode();
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

// Writes a script file of lines (CR LF endings, as the system writes them).
inline bool writeScriptFile(const QString& path, const QStringList& lines) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
  return true;
}
