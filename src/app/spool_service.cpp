/*
 * Runs a polling spool service: each interval it reads a text file of queued entries, takes the
 * first, writes the rest back and runs the script that entry names in a new map window of the
 * frame. Failed or timed-out entries are held in a list and appended to the file again, but only
 * while no busy marker beside the spool file shows that a producer holds it. While running, a
 * one-second timer updates the frame's status text and an uptime log next to the spool file, which
 * Stop removes. An optional information window mirrors the queue and the job in progress.
 */
#include "app/spool_service.h"

#include "app/spool_information.h"
#include "app/spool_service_dialog.h"
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "widgets/run_form.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kDefaultUser = QStringLiteral("default");
const QString kNoDescription = QStringLiteral("none available");
const QString kNoScript = QStringLiteral("no script");

// The field at a position; a position of 0 (or less) means the entry has no such field.
QString entryField(const QString& entry, int position, const QString& absent) {
  return position > 0 ? cv::field(entry, position) : absent;
}

// "d days hh:nn:ss" from start to now.
QString elapsedText(const QDateTime& start, const QDateTime& now) {
  // A start later than now counts as zero. For example 93784 seconds gives 1 day, 2 hours, 3
  // minutes and 4 seconds: "1 days 02:03:04".
  const qint64 seconds = qMax<qint64>(0, start.secsTo(now));
  return QStringLiteral("%1 days %2:%3:%4")
      .arg(seconds / 86400)
      .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Stops the service when the frame closes; the service lives on as the frame's child.
class FrameCloseWatcher : public QObject {
public:
  // The watcher is the service's child, so it is deleted together with the service.
  FrameCloseWatcher(TSpoolService* service) : QObject(service), m_service(service) {}

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close && m_service->Running()) m_service->Stop();
    // Returning false lets the frame handle the close as usual; the filter only reacts to it.
    return false;
  }

private:
  TSpoolService* m_service;
};

}  // namespace

// Without an explicit parent the service becomes the frame's child and is destroyed with the
// frame.
TSpoolService::TSpoolService(TfrmCartoveris* frame, QObject* parent) : QObject(parent ? parent : frame), m_frame(frame) {
  if (frame) {
    // The frame's own timers are reused; without a frame the service makes its own below.
    m_spoolTimer = frame->timSpool;
    m_uptimeTimer = frame->timUptime;
    frame->installEventFilter(new FrameCloseWatcher(this));
    // The runner captures the frame pointer, not the service; RunJob calls it with the script path
    // and the limit in milliseconds.
    m_runner = [frame = m_frame](const QString& script, qint64 timeLimit) {
      TSpoolJobResult result;
      TMapWindowHost* map =
          frame ? frame->RunScriptInNewMap(script, QString(), true, &result.succeeded, timeLimit, &result.timedOut, true)
                : nullptr;
      // A timed-out job always counts as failed, so Poll queues it again.
      if (result.timedOut) result.succeeded = false;
      // An unattended service would gather a window per job: a job's window closes when the job
      // ends, also when its script did not ask for that.
      if (map && map->Window() && map->Window()->parentWidget()) map->Window()->parentWidget()->close();
      return result;
    };
    connect(frame->menuitemStartService, &QAction::triggered, this, [this] { StartFromDialog(); });
    connect(frame->menuitemStopService, &QAction::triggered, this, [this] { Stop(); });
    const QList<QAction*> popup = frame->pmuServices->actions();
    // The popup's first two actions are taken as start and stop; a popup with fewer gets no
    // connections.
    if (popup.size() >= 2) {
      connect(popup[0], &QAction::triggered, this, [this] { StartFromDialog(); });
      connect(popup[1], &QAction::triggered, this, [this] { Stop(); });
    }
    for (QAction* action : popup + QList<QAction*>{frame->menuitemStartService, frame->menuitemStopService}) {
      action->setStatusTip(QString());
      action->setToolTip(action->text());
    }
    frame->btnServices->setEnabled(true);
    frame->btnServices->setToolTip(QStringLiteral("Services"));
    frame->btnServices->setStatusTip(QString());
  }
  if (!m_spoolTimer) m_spoolTimer = new QTimer(this);
  if (!m_uptimeTimer) m_uptimeTimer = new QTimer(this);
  // Ten-second polls and one-second uptime refreshes by default; Start replaces the poll interval
  // with the request's.
  m_spoolTimer->setInterval(10000);
  m_uptimeTimer->setInterval(1000);
  connect(m_spoolTimer, &QTimer::timeout, this, [this] { Poll(); });
  connect(m_uptimeTimer, &QTimer::timeout, this, [this] { RefreshUptime(); });
  SetMenus(false);
}

TSpoolService::~TSpoolService() {
  // The frame's widgets may be gone already: only the service's own traces go.
  if (m_running) QFile::remove(cv::resolvePath(UptimeLogOf(m_settings.listFile)));
  delete m_information;
}

// Derived from the spool file's name with its extension replaced, so each spool file has its own
// marker.
QString TSpoolService::BusyMarkerOf(const QString& spoolFile) {
  return cv::changeFileExt(spoolFile, QString()) + QStringLiteral("BSY");
}

QString TSpoolService::UptimeLogOf(const QString& spoolFile) {
  // Always "uptime.log" in the spool file's folder, so spool files sharing a folder share one log.
  return cv::extractFilePath(spoolFile) + QStringLiteral("uptime.log");
}

QString TSpoolService::ScriptOf(const QString& entry) const {
  // column1 is the field position of the script name; an entry without that field, or with only
  // spaces there, names no script.
  const QString name = entryField(entry, m_settings.column1, QString()).trimmed();
  if (name.isEmpty()) return QString();
  // Names are relative to the spool file's folder and stay inside it, also where a link leads: a
  // script that is a link, or lies in a linked folder, is run only when it really lies there.
  const QString folder = QFileInfo(cv::resolvePath(m_settings.listFile)).absolutePath();
  const QString path = QDir::cleanPath(folder + u'/' + cv::normalizeSeparators(name));
  // Absolute names are refused, and so is any name whose cleaned path climbs out of the folder,
  // for example "sub/../../x.scr".
  if (QDir::isAbsolutePath(cv::normalizeSeparators(name)) || !path.startsWith(folder + u'/')) return QString();
  const QString real = QFileInfo(cv::resolvePath(path)).canonicalFilePath();
  const QString realFolder = QFileInfo(folder).canonicalFilePath();
  // An empty canonical path means the file does not exist; that case passes here and Poll reports
  // the script as missing.
  if (!real.isEmpty() && !real.startsWith(realFolder + u'/')) return QString();
  return path;
}

bool TSpoolService::Start(const TSpoolRequest& settings) {
  // Starting always stops first, so a running service restarts with the new request; the request
  // is kept even when the start fails, so the dialog offers it next time.
  Stop();
  m_settings = settings;
  // A negative script column fails the start; zero passes, though then no entry names a script.
  if (!cv::fileExists(settings.listFile) || settings.column1 < 0) return false;
  m_startTime = QDateTime::currentDateTime();
  m_running = true;
  m_busy = false;
  // Values below 1 are raised to 1 millisecond.
  m_spoolTimer->setInterval(qMax(1, settings.interval));
  m_spoolTimer->start();
  m_uptimeTimer->start();
  RefreshUptime();
  SetMenus(true);
  ShowQueue(QStringList(), QString());
  emit RunningChanged(true);
  return true;
}

bool TSpoolService::StartOrReport(const TSpoolRequest& settings) {
  if (Start(settings)) return true;
  cv::dialogs().error(QStringLiteral("Unable to start the spool service on:\r") + settings.listFile);
  return false;
}

void TSpoolService::StartFromDialog() {
  TfrmSpoolService dialog(m_frame);
  dialog.SetValues(m_settings);
  // A cancelled dialog leaves the service as it is.
  if (!cv::runForm(dialog)) return;
  StartOrReport(dialog.Values());
}

void TSpoolService::Stop() {
  if (m_information) {
    // Closed here, not by the user: no second stop.
    m_information->disconnect(this);
    // Stop can run from the window's own close handler through Closed, so deletion is deferred
    // while hiding takes it off the screen at once.
    m_information->deleteLater();
    m_information->hide();
    m_information = nullptr;
  }
  if (m_uptimeTimer) m_uptimeTimer->stop();
  if (m_running) {
    const QString log = cv::resolvePath(UptimeLogOf(m_settings.listFile));
    // Removal is retried up to 50 times with 10 ms pauses, about half a second at most, and ends
    // as soon as the file is gone.
    for (int attempt = 0; attempt < 50 && QFileInfo::exists(log) && !QFile::remove(log); ++attempt)
      QThread::msleep(10);
  }
  if (m_frame) m_frame->SetStatusText(QString());
  // RunningChanged(false) fires only on a real transition, so repeated Stop calls stay quiet.
  const bool wasRunning = m_running;
  m_busy = false;
  m_running = false;
  if (m_spoolTimer) m_spoolTimer->stop();
  SetMenus(false);
  if (wasRunning) emit RunningChanged(false);
}

void TSpoolService::SetMenus(bool running) {
  if (!m_frame) return;
  const QList<QAction*> popup = m_frame->pmuServices->actions();
  // value() gives null when the popup has fewer actions, and the checks skip those.
  for (QAction* start : {m_frame->menuitemStartService, popup.value(0)})
    if (start) start->setEnabled(!running);
  for (QAction* stop : {m_frame->menuitemStopService, popup.value(1)})
    if (stop) stop->setEnabled(running);
}

void TSpoolService::Poll() {
  const QString spoolFile = m_settings.listFile;
  // WriteRequeued returns false only while the busy marker exists, so the poll is skipped then;
  // otherwise held-back failed entries are appended before the queue is read.
  if (!m_running || !cv::fileExists(spoolFile) || !WriteRequeued()) return;
  QStringList queue;
  cv::readTextFile(cv::resolvePath(spoolFile), queue);
  ShowQueue(queue, QString());
  // m_busy keeps a poll that arrives while an earlier poll's job is still running from starting a
  // second job; it only refreshes the display.
  if (m_busy) return;
  if (queue.isEmpty()) {
    // Emitted on every idle poll that finds the file empty, not just once.
    emit QueueEmpty();
    return;
  }
  // The producer may have taken the file since it was read.
  if (cv::fileExists(BusyMarkerOf(spoolFile))) return;
  m_busy = true;
  // The file is rewritten without the entry before the job runs, so stopping during a job leaves
  // it off the queue.
  const QString entry = queue.takeFirst();
  // A failure to save leaves the entry on disk too; the job still runs.
  cv::writeTextFile(cv::resolvePath(spoolFile), queue);
  ShowQueue(queue, entry);

  TSpoolJobResult result;
  const QString script = ScriptOf(entry);
  const bool exists = !script.isEmpty() && cv::fileExists(script);
  if (exists) {
    // A processed script is deleted only after success and only when deleteProcessed is set.
    result = RunJob(script);
    if (result.succeeded && m_settings.deleteProcessed) QFile::remove(cv::resolvePath(script));
  }
  // Exactly one report goes out per taken entry, the first matching case winning.
  if (script.isEmpty())
    emit Report(QStringLiteral("The spool entry \"%1\" names no script file in the spool folder; it was dropped.").arg(entry));
  else if (!exists)
    emit Report(QStringLiteral("The script %1 of the spool entry \"%2\" does not exist; the entry was dropped.").arg(script, entry));
  else if (result.timedOut)
    emit Report(QStringLiteral("The script %1 ran longer than %2 seconds; it was stopped and queued again.")
                    .arg(script)
                    .arg(m_settings.jobTimeLimit));
  else if (!result.succeeded)
    emit Report(QStringLiteral("The script %1 failed; it was queued again.").arg(script));
  else
    emit Report(QStringLiteral("The script %1 succeeded.").arg(script));

  if (m_information) m_information->ShowResult(result.succeeded);
  // A failed entry goes to the end, behind whatever the producer added meanwhile.
  if (!result.succeeded) RequeueAtEnd(entry);
  QStringList remaining;
  cv::readTextFile(cv::resolvePath(spoolFile), remaining);
  // Read from disk again, so the display includes the requeued entry and the producer's additions.
  ShowQueue(remaining, QString());
  m_busy = false;
}

TSpoolJobResult TSpoolService::RunJob(const QString& script) {
  cv::BusyCursor busy;
  TSpoolJobResult result;
  // jobTimeLimit is in seconds; it is widened to 64 bits before multiplying so large limits cannot
  // overflow. Each call counts as a job, whatever its result; without a runner the result keeps
  // its defaults.
  if (m_runner) result = m_runner(script, static_cast<qint64>(m_settings.jobTimeLimit) * 1000);
  ++m_jobCount;
  return result;
}

void TSpoolService::RequeueAtEnd(const QString& entry) {
  m_requeued.append(entry);
  WriteRequeued();
}

bool TSpoolService::WriteRequeued() {
  // While the producer's marker exists nothing is written, the entries stay held and the caller is
  // told to wait.
  if (cv::fileExists(BusyMarkerOf(m_settings.listFile))) return false;
  if (m_requeued.isEmpty()) return true;
  // Read again: the producer may have added entries while the job ran.
  QStringList lines;
  cv::readTextFile(cv::resolvePath(m_settings.listFile), lines);
  // On a failed write the entries stay held for the next poll; true is still returned because the
  // file is not held by the producer.
  if (cv::writeTextFile(cv::resolveOutputPath(m_settings.listFile), lines + m_requeued)) m_requeued.clear();
  return true;
}

void TSpoolService::ShowQueue(const QStringList& queue, const QString& job) {
  // Nothing shows when information display is off, as in the headless run, or when the service is
  // stopped.
  if (!m_showInformation || !m_running) return;
  if (!m_information) {
    m_information = new TfrmSpoolInformation(m_frame);
    // Closing the window by hand stops the service.
    connect(m_information, &TfrmSpoolInformation::Closed, this, [this] { Stop(); });
  }
  QList<TSpoolJobTexts> rows;
  for (const QString& entry : queue)
    rows.append({entryField(entry, m_settings.column2, kDefaultUser), entryField(entry, m_settings.column3, kNoDescription),
                 entryField(entry, m_settings.column1, kNoScript)});
  m_information->ShowQueue(rows);
  if (job.isEmpty()) {
    m_information->ShowJob(nullptr);
  } else {
    const TSpoolJobTexts texts{entryField(job, m_settings.column2, kDefaultUser),
                               entryField(job, m_settings.column3, kNoDescription),
                               entryField(job, m_settings.column1, QString())};
    m_information->ShowJob(&texts);
  }
  if (m_information->isHidden()) m_information->show();
}

QString TSpoolService::UptimeText(const QDateTime& now) const {
  return QStringLiteral("Uptime : ") + elapsedText(m_startTime, now);
}

QString TSpoolService::StatusText(const QDateTime& now) const {
  return QStringLiteral("  Jobs : %1, Uptime : ").arg(m_jobCount) + elapsedText(m_startTime, now);
}

void TSpoolService::RefreshUptime() {
  if (!m_running) return;
  const QDateTime now = QDateTime::currentDateTime();
  if (m_frame) m_frame->SetStatusText(StatusText(now));
  // The status text is updated regardless; the log is written only while the spool file exists.
  if (!cv::fileExists(m_settings.listFile)) return;
  // Written whole or not at all; a failure is ignored.
  cv::writeTextFile(cv::resolveOutputPath(UptimeLogOf(m_settings.listFile)),
                    {m_busy ? QStringLiteral("BUSY") : QStringLiteral("RUNNING"), now.toString(QStringLiteral("HH:mm:ss")),
                     UptimeText(now)});
}
