#include "document/data_set_scanner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include <deque>

// What one scan shares between the worker and the scanner: the cancel flag. A run that was
// replaced or cancelled is recognised by its flag, so its late batches are dropped.
struct TDataSetScanner::Run {
  std::atomic_bool cancelled{false};
};

TDataSetScanner::TDataSetScanner(QObject* parent) : QObject(parent) {}

TDataSetScanner::~TDataSetScanner() { stopWorker(); }

void TDataSetScanner::stopWorker() {
  if (run_) run_->cancelled = true;
  if (worker_.joinable()) worker_.join();
}

void TDataSetScanner::cancel() {
  if (!running_) return;
  stopWorker();
  running_ = false;
  emit finished(true);
}

void TDataSetScanner::start(const QString& folder, int typeMask, bool includeSubfolders) {
  cancel();
  stopWorker();
  auto run = std::make_shared<Run>();
  run_ = run;
  running_ = true;
  // Runs on the scanner's thread: drops whatever a replaced or cancelled run still sends. The
  // worker never outlives the scanner (the destructor joins it) and Qt drops events posted to a
  // destroyed object, so the scanner itself is the context.
  auto post = [this, run](std::function<void(TDataSetScanner&)> deliver) {
    QMetaObject::invokeMethod(
        this,
        [this, run, deliver = std::move(deliver)] {
          if (run_ == run && !run->cancelled) deliver(*this);
        },
        Qt::QueuedConnection);
  };

  worker_ = std::thread([folder, typeMask, includeSubfolders, run, post] {
    // The first entry goes at once, so that the tree fills while the scan goes on; then batches
    // at most every 50 ms.
    constexpr int kFlushMs = 50;
    TMOFileList batch;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    bool sentAny = false;
    auto flush = [&] {
      if (batch.isEmpty()) return;
      post([entries = std::move(batch)](TDataSetScanner& s) { emit s.found(entries); });
      batch.clear();
      sentAny = true;
      sinceFlush.restart();
    };
    auto collect = [&](const TMOFile& entry) {
      batch << entry;
      if (!sentAny || sinceFlush.elapsed() >= kFlushMs) flush();
    };

    std::deque<QString> folders{folder};
    int done = 0, known = 1;
    while (!folders.empty() && !run->cancelled) {
      const QString current = folders.front();
      folders.pop_front();
      TMOFileList ignored;
      FindDataSets(current, typeMask, ignored, collect, &run->cancelled);
      if (includeSubfolders) {
        const QStringList subfolders =
            QDir(current).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QString& sub : subfolders) folders.push_back(current + u'/' + sub);
        known += int(subfolders.size());
      }
      ++done;
      if (sinceFlush.elapsed() >= kFlushMs) flush();
      post([done, known](TDataSetScanner& s) { emit s.progress(done, known); });
    }
    flush();
    if (run->cancelled) return;
    post([](TDataSetScanner& s) {
      s.running_ = false;
      emit s.finished(false);
    });
  });
}

bool TDataSetScanner::waitForFinished(int msecs) {
  QDeadlineTimer deadline(msecs);
  while (running_ && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return !running_;
}
