#pragma once
// Runs data set discovery on a worker thread so that a dialog stays responsive over large
// folders: entries arrive in small batches while the scan goes on, progress is reported folder by
// folder, and a scan can be cancelled (also by starting another or destroying the scanner).
// Signals are delivered on the thread that owns the scanner.

#include "document/data_set_discovery.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

class TDataSetScanner : public QObject {
  Q_OBJECT
public:
  explicit TDataSetScanner(QObject* parent = nullptr);
  ~TDataSetScanner() override;

  // Scans folder (and, when asked, every folder below it) for the kinds of typeMask. A scan
  // still running is cancelled first; nothing of it arrives afterwards.
  void start(const QString& folder, int typeMask, bool includeSubfolders = false);
  // Stops the running scan; finished(true) follows.
  void cancel();
  bool isRunning() const { return running_; }
  // Delivers what the scan sends until it has finished; false when msecs passed first.
  bool waitForFinished(int msecs = 30000);

signals:
  // Entries in discovery order, a batch at a time.
  void found(const TMOFileList& entries);
  // Folders scanned so far out of the folders known so far.
  void progress(int foldersDone, int foldersKnown);
  void finished(bool cancelled);

private:
  struct Run;
  void stopWorker();

  std::shared_ptr<Run> run_;
  std::thread worker_;
  bool running_ = false;
};
