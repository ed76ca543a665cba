#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// Runs map and script files headless, one after another, answering dialogs from a file or with
// their defaults and printing every dialog to standard error.
struct TBatchOptions {
  QStringList files;
  QString answersFile;
  QSize viewSize{800, 600};
  QString saveMapFile;
  QString pictureFile;  // a PNG of the last map's view, written when the run ends
  qint64 lineLimit = 10'000'000;
  qint64 waitLimitSeconds = 3600;  // the longest one waiting command may wait (0: no limit)
  bool automation = false;  // started by the session bus for automation clients
  bool spoolUntilEmpty = false;  // a headless spool service stops when the queue is empty
  bool trustPrograms = false;  // scripts from outside the trusted folders may start programs
  QString handOverFile;  // a script for the copy of the program that runs already
};

enum TBatchExit { batchOk = 0, batchFailed = 1, batchUsage = 2 };

// Parses the program's own "--" options; false with a message when they are not understood.
bool ParseBatchArguments(const QStringList& arguments, TBatchOptions& options, bool& batch, QString& message);

namespace cv { class UserDialogs; class ScriptedDialogs; }
class QTextStream;

// Dialogs of a headless run print to err and answer from the answers file; false, with the
// message printed, when that file cannot be read.
bool PrepareHeadlessDialogs(cv::ScriptedDialogs& dialogs, const TBatchOptions& options, QTextStream& err);

// With dialogs given (the interactive program), they answer instead of the answers file.
int RunBatch(const TBatchOptions& options, cv::UserDialogs* dialogs = nullptr);
