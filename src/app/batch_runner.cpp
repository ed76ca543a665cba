#include "app/batch_runner.h"

#include "app/settings.h"
#include "common/dialogs.h"
#include "common/paths.h"
#include "common/scripteddialogs.h"
#include "document/data_connection_list.h"
#include "document/layer_manager.h"
#include "script/script_interpreter.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

bool ParseBatchArguments(const QStringList& arguments, TBatchOptions& options, bool& batch, QString& message) {
  batch = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    auto value = [&](QString& out) {
      if (i + 1 >= arguments.size()) {
        message = argument + QStringLiteral(" needs a value.");
        return false;
      }
      out = arguments[++i];
      return true;
    };
    if (argument == QLatin1String("--batch")) {
      batch = true;
    } else if (argument == QLatin1String("--answers")) {
      if (!value(options.answersFile)) return false;
    } else if (argument == QLatin1String("--save-map")) {
      if (!value(options.saveMapFile)) return false;
    } else if (argument == QLatin1String("--view")) {
      QString size;
      if (!value(size)) return false;
      const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(size);
      if (!match.hasMatch() || match.captured(1).toInt() <= 0 || match.captured(2).toInt() <= 0) {
        message = QStringLiteral("--view expects WIDTHxHEIGHT in pixels, for example 800x600.");
        return false;
      }
      options.viewSize = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    } else if (argument == QLatin1String("--max-lines")) {
      QString count;
      if (!value(count)) return false;
      bool ok = false;
      options.lineLimit = count.toLongLong(&ok);
      if (!ok || options.lineLimit < 0) {
        message = QStringLiteral("--max-lines expects a number of lines (0 for no limit).");
        return false;
      }
    } else if (argument.startsWith(QLatin1String("--"))) {
      message = QStringLiteral("Unknown option ") + argument + u'.';
      return false;
    } else {
      options.files.append(argument);
    }
  }
  if (batch && options.files.isEmpty()) {
    message = QStringLiteral("--batch needs at least one map or script file.");
    return false;
  }
  return true;
}

int RunBatch(const TBatchOptions& options, cv::UserDialogs* interactive) {
  QTextStream err(stderr);
  cv::ScriptedDialogs dialogs;
  dialogs.setEcho(&err);
  if (!options.answersFile.isEmpty() && !dialogs.loadAnswers(options.answersFile)) {
    err << "ERROR: Unable to read the answers file " << options.answersFile << Qt::endl;
    return batchUsage;
  }
  cv::setDialogs(interactive ? interactive : &dialogs);
  ServerInitialize().ensureDirectories();

  int result = batchOk;
  // Spatial-database connections are shared by every map of the run.
  TDataConnectionList connections;
  for (const QString& file : options.files) {
    // Each file builds its themes in a layer manager of its own (no view yet).
    TLayerManager manager;
    manager.DataConnections = &connections;
    manager.TempDir = ServerInitialize().tempDir();
    TScriptInterpreter interpreter;
    interpreter.Manager = &manager;
    interpreter.Locator = &manager;
    interpreter.LineLimit = options.lineLimit;
    const QString path = QFileInfo(file).isRelative() ? QFileInfo(file).absoluteFilePath() : file;
    if (!interpreter.LoadScriptFile(path)) {
      err << "ERROR: Unable to read the script file " << file << Qt::endl;
      result = batchFailed;
      continue;
    }
    const TServerInitialize& settings = ServerInitialize();
    interpreter.CheckDataSets(settings.promptWhenNoFile(), settings.importScripts());
    interpreter.RunScriptLines();
    if (interpreter.LineLimitReached()) {
      err << "ERROR: The script " << file << " was stopped after " << options.lineLimit
          << " executed lines (see --max-lines)." << Qt::endl;
      result = batchFailed;
    } else if (interpreter.Mode() == scriptCancelled) {
      result = batchFailed;
    }
  }
  err.flush();
  cv::setDialogs(nullptr);
  return result;
}
