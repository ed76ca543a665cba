#include "app/batch_runner.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "component/open_data_set.h"
#include "component/png_writer.h"
#include "document/data_connection_list.h"
#include "document/layer_manager.h"
#include "documentwindows/layer_toc.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "script/extension_library.h"
#include "script/program_trust.h"
#include "script/script_interpreter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// A data set (a shapefile, an image, a drawing, a theme file...) opens as the one theme of a new
// map, as the window opens it; any other file is a map or script file.
bool isDataFile(const QString& file) {
  return TLayerTOC::DroppableExtensions().contains(u'.' + QFileInfo(file).suffix().toUpper());
}

}  // namespace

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
    // A count of some unit, 0 for no limit.
    auto limit = [&](qint64& out, const char* unit) {
      QString text;
      if (!value(text)) return false;
      bool ok = false;
      out = text.toLongLong(&ok);
      if (ok && out >= 0) return true;
      message = argument + QStringLiteral(" expects a number of ") + QLatin1String(unit) +
                QStringLiteral(" (0 for no limit).");
      return false;
    };
    if (argument == QLatin1String("--batch")) {
      batch = true;
    } else if (argument == QLatin1String("--answers")) {
      if (!value(options.answersFile)) return false;
    } else if (argument == QLatin1String("--save-map")) {
      if (!value(options.saveMapFile)) return false;
    } else if (argument == QLatin1String("--picture")) {
      if (!value(options.pictureFile)) return false;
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
      if (!limit(options.lineLimit, "lines")) return false;
    } else if (argument == QLatin1String("--max-wait")) {
      if (!limit(options.waitLimitSeconds, "seconds")) return false;
    } else if (argument == QLatin1String("--automation")) {
      options.automation = true;
    } else if (argument == QLatin1String("--hand-over")) {
      if (!value(options.handOverFile)) return false;
    } else if (argument == QLatin1String("--trust-programs")) {
      options.trustPrograms = true;
    } else if (argument == QLatin1String("--spool-until-empty")) {
      options.spoolUntilEmpty = true;
    } else if (argument.compare(QLatin1String("-SPOOL"), Qt::CaseInsensitive) == 0 && i + 1 < arguments.size()) {
      // "-SPOOL file,..." as two parameters is the same request as "-SPOOLfile,...".
      options.files.append(argument + arguments[++i]);
    } else if (argument.startsWith(QLatin1String("--"))) {
      message = QStringLiteral("Unknown option ") + argument + u'.';
      return false;
    } else {
      options.files.append(argument);
    }
  }
  if (!options.handOverFile.isEmpty() && (batch || options.automation || !options.files.isEmpty())) {
    message = QStringLiteral("--hand-over takes one script and no other files, --batch or --automation.");
    return false;
  }
  if (batch && options.files.isEmpty()) {
    message = QStringLiteral("--batch needs at least one map or script file.");
    return false;
  }
  return true;
}

bool PrepareHeadlessDialogs(cv::ScriptedDialogs& dialogs, const TBatchOptions& options, QTextStream& err) {
  dialogs.setEcho(&err);
  if (!options.answersFile.isEmpty() && !dialogs.loadAnswers(options.answersFile)) {
    err << "ERROR: Unable to read the answers file " << options.answersFile << Qt::endl;
    return false;
  }
  return true;
}

int RunBatch(const TBatchOptions& options, cv::UserDialogs* interactive) {
  QTextStream err(stderr);
  cv::ScriptedDialogs dialogs;
  if (!PrepareHeadlessDialogs(dialogs, options, err)) return batchUsage;
  cv::setDialogs(interactive ? interactive : &dialogs);
  ServerInitialize().ensureDirectories();
  // Nobody is there to be asked whether a map from elsewhere may start programs.
  if (!interactive) SetUnattendedPrograms(options.trustPrograms ? TUnattendedPrograms::Trust : TUnattendedPrograms::Refuse);

  int result = batchOk;
  // A data set another program is writing is waited for, as long as a waiting command may wait.
  const qint64 waitMs = qMin<qint64>(options.waitLimitSeconds, std::numeric_limits<qint64>::max() / 1000) * 1000;
  cv::mc::OpenDataSet::setWriterWait(options.waitLimitSeconds == 0 ? -1 : waitMs);
  // Spatial-database connections are shared by every map of the run.
  TDataConnectionList connections;
  // Each file runs in a map window of its own that is never shown; the last one stays for the
  // map and the picture asked for at the end.
  std::unique_ptr<TfrmMap> window;
  for (const QString& file : options.files) {
    window.reset();   // the previous map goes before the next one is made
    // Never shown: its toolbars and menus are built only if a command needs them.
    window = std::make_unique<TfrmMap>(nullptr, &connections, nullptr, TfrmMap::TCommandsBuild::WhenNeeded);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    NotifyCloseWhenDestroyed(window.get());
    window->FixViewSize(options.viewSize);
    if (isDataFile(file)) {
      window->SetMapTitle(cv::changeFileExt(cv::extractFileName(file), QString()));
      if (!window->AddDataFile(QFileInfo(file).absoluteFilePath())) {
        err << "ERROR: Unable to open the data file " << file << Qt::endl;
        result = batchFailed;
      }
      window->RefreshMapWindow();
      QCoreApplication::processEvents();
      continue;
    }
    TScriptInterpreter& interpreter = window->Interpreter();
    interpreter.LineLimit = options.lineLimit;
    interpreter.WaitLimit = waitMs;
    if (!interpreter.LoadScriptFile(QFileInfo(file).absoluteFilePath())) {
      err << "ERROR: Unable to read the script file " << file << Qt::endl;
      result = batchFailed;
      continue;
    }
    const TServerInitialize& settings = ServerInitialize();
    interpreter.CheckDataSets(settings.promptWhenNoFile(), settings.importScripts());
    interpreter.RunScriptLines();
    window->RefreshMapWindow();
    if (interpreter.CloseOnCompletion()) window->CloseMap();
    // A close the script asked for (close_map) happens once its run has ended.
    QCoreApplication::processEvents();
    if (interpreter.LineLimitReached()) {
      err << "ERROR: The script " << file << " was stopped after " << options.lineLimit
          << " executed lines (see --max-lines)." << Qt::endl;
      result = batchFailed;
    } else if (interpreter.Mode() == scriptCancelled) {
      result = batchFailed;
    }
  }
  // The last map is saved as Save Map As saves it: not when a script forbade saving, and never
  // over the old file unless written whole.
  if (window && !options.saveMapFile.isEmpty()) {
    if (!window->SaveAllowed()) {
      cv::dialogs().error(QStringLiteral("You cannot save this map!"));
      result = batchFailed;
    } else if (!window->SaveMapAs(options.saveMapFile)) {
      err << "ERROR: Unable to save the map to " << options.saveMapFile << Qt::endl;
      result = batchFailed;
    }
  }
  // The component's PNG writer: unfiltered rows, quicker than Qt's writer for map pictures at
  // about the same size; the file is replaced only when complete.
  if (window && !options.pictureFile.isEmpty() && !cv::mc::writePng(window->mapView->image(), options.pictureFile)) {
    err << "ERROR: Unable to write the picture " << options.pictureFile << Qt::endl;
    result = batchFailed;
  }
  // What the last drawings have to tell (records they passed over) is told before the map goes.
  QCoreApplication::processEvents();
  window.reset();
  // A change of a data set that failed was told where it happened; the run did not do its work.
  if (cv::mc::OpenDataSet::failedChanges() > 0) result = batchFailed;
  err.flush();
  cv::setDialogs(nullptr);
  return result;
}
