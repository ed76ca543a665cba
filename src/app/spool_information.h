#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QLabel;
class QTableWidget;

// One job as the information window shows it: user, description and script texts.
using TSpoolJobTexts = std::array<QString, 3>;

// "Spool Information": whether the service is idle or processing, the job in progress, the result
// of the previous job and the queue. Closing it (by the user) emits Closed.
class TfrmSpoolInformation : public QWidget {
  Q_OBJECT

public:
  explicit TfrmSpoolInformation(QWidget* parent = nullptr);

  // Idle when job is null: a lime circle and "Script Service Active" with empty job labels;
  // otherwise a red circle and "Script Service Processing Job" with the job's texts.
  void ShowJob(const TSpoolJobTexts* job);
  // One row per queued job; the grid hides when the queue is empty.
  void ShowQueue(const QList<TSpoolJobTexts>& queue);
  void ShowResult(bool succeeded);

  QLabel* shpStatus = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* lblUser = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblScript = nullptr;
  QLabel* lblResult = nullptr;
  QLabel* pnlQueue = nullptr;
  QTableWidget* grdQueue = nullptr;

signals:
  void Closed();

protected:
  void closeEvent(QCloseEvent* event) override;
};
