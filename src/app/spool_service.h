#pragma once

#include "app/frame.h"
#include "app/spool_information.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// How one job's script ended.
struct TSpoolJobResult {
  bool succeeded = true;  // every data set it names was found and it ended within its time
  bool timedOut = false;
};

// The spool service: another program appends job entries (comma-separated fields) to a spool
// file; each poll takes the first entry, runs the script it names, and puts the entry back at
// the end of the file when the job failed. The producer holds the file with a busy marker while
// it writes; the service never writes the file while the marker exists. A status line and "uptime.log" beside the spool file tell that the service is alive.
// Everything runs on the user-interface thread from timer ticks.
class TSpoolService : public QObject {
  Q_OBJECT

public:
  // Runs a job's script (an existing file) within timeLimit milliseconds.
  using TJobRunner = std::function<TSpoolJobResult(const QString& script, qint64 timeLimit)>;

  // With a frame: jobs run in new map windows of the frame, the frame's timers, status line and
  // service menu items serve the service. Without one (tests, headless runs) the service keeps
  // timers of its own and a runner must be set.
  explicit TSpoolService(TfrmCartoveris* frame = nullptr, QObject* parent = nullptr);
  ~TSpoolService() override;

  void SetJobRunner(TJobRunner runner) { m_runner = std::move(runner); }
  // The information window shows while the service runs (off for headless runs).
  void SetShowInformation(bool show) { m_showInformation = show; }

  // Stops first; true when the spool file exists and the script position is at least 0.
  bool Start(const TSpoolRequest& settings);
  // Start, with the error box "Unable to start the spool service on:" when it fails.
  bool StartOrReport(const TSpoolRequest& settings);
  void Stop();
  // One tick of the spool timer.
  void Poll();
  // The status line and "uptime.log".
  void RefreshUptime();
  // The settings dialog with the current values; on OK the service starts with them.
  void StartFromDialog();

  bool Running() const { return m_running; }
  bool Busy() const { return m_busy; }
  int JobCount() const { return m_jobCount; }
  QDateTime StartTime() const { return m_startTime; }
  const TSpoolRequest& Settings() const { return m_settings; }
  TfrmSpoolInformation* Information() const { return m_information; }
  QTimer* SpoolTimer() const { return m_spoolTimer; }
  QTimer* UptimeTimer() const { return m_uptimeTimer; }

  // "  Jobs : n, Uptime : d days hh:nn:ss" at the given moment.
  QString StatusText(const QDateTime& now) const;
  // The spool file's path with its extension, dot included, replaced by "BSY".
  static QString BusyMarkerOf(const QString& spoolFile);
  static QString UptimeLogOf(const QString& spoolFile);
  // The script path of an entry: empty when the entry names none, or names a file outside the
  // spool file's folder.
  QString ScriptOf(const QString& entry) const;

signals:
  void RunningChanged(bool running);
  // A line about what happened to a job (headless runs print it).
  void Report(const QString& text);
  // A poll found the queue empty and no job in progress.
  void QueueEmpty();

private:
  void SetMenus(bool running);
  void ShowQueue(const QStringList& queue, const QString& job);
  // Puts a failed job's entry back at the end of the spool file, or, while the producer's busy
  // marker exists, keeps it until the file is free again.
  void RequeueAtEnd(const QString& entry);
  // Writes the entries kept back to the end of the spool file; false while the marker exists.
  bool WriteRequeued();
  QString UptimeText(const QDateTime& now) const;
  TSpoolJobResult RunJob(const QString& script);

  QPointer<TfrmCartoveris> m_frame;
  QPointer<QTimer> m_spoolTimer;
  QPointer<QTimer> m_uptimeTimer;
  QPointer<TfrmSpoolInformation> m_information;
  TJobRunner m_runner;
  TSpoolRequest m_settings;
  bool m_showInformation = true;
  bool m_busy = false;
  bool m_running = false;
  int m_jobCount = 0;
  QStringList m_requeued;  // failed entries not yet back in the spool file
  QDateTime m_startTime;
};
