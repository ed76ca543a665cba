/*
 * Builds and updates the spool information window: a grid of labels for the current job above a
 * sunken panel that holds the queue table. The constructor lays out the widgets and starts the
 * window idle with an empty queue; ShowJob, ShowQueue and ShowResult are then called to refresh
 * it. Every close that reaches closeEvent is accepted and reported through Closed.
 */
#include "app/spool_information.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A 16-pixel antialiased disc with a black outline in the given colour on a transparent
// background, used as the status light.
QPixmap circle(const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(colour);
  painter.drawEllipse(1, 1, 14, 14);
  return pixmap;
}

QLabel* namedLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

TfrmSpoolInformation::TfrmSpoolInformation(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Tool) {
  setObjectName(QStringLiteral("frmSpoolInformation"));
  setWindowTitle(QStringLiteral("Spool Information"));
  resize(460, 300);
  auto* layout = new QVBoxLayout(this);
  auto* job = new QGridLayout;
  shpStatus = namedLabel(this, "shpStatus");
  lblStatus = namedLabel(this, "lblStatus");
  lblUser = namedLabel(this, "lblUser");
  lblDescription = namedLabel(this, "lblDescription");
  lblScript = namedLabel(this, "lblScript");
  lblResult = namedLabel(this, "lblResult");
  job->addWidget(shpStatus, 0, 0);
  job->addWidget(lblStatus, 0, 1);
  int row = 1;
  // Rows 1 to 3 pair a caption with its value label, so the result label ends up spanning both
  // columns of row 4.
  for (auto [caption, label] : {std::pair{"User :", lblUser}, {"Description :", lblDescription}, {"Script :", lblScript}}) {
    job->addWidget(new QLabel(QLatin1String(caption), this), row, 0);
    job->addWidget(label, row++, 1);
  }
  job->addWidget(lblResult, row, 0, 1, 2);
  job->setColumnStretch(1, 1);
  layout->addLayout(job);

  // The panel's own text shows only when the table laid over it is hidden, which ShowQueue does
  // for an empty queue.
  pnlQueue = namedLabel(this, "pnlQueue");
  pnlQueue->setText(QStringLiteral("No Jobs in the Spool"));
  pnlQueue->setAlignment(Qt::AlignCenter);
  pnlQueue->setFrameShape(QFrame::Panel);
  pnlQueue->setFrameShadow(QFrame::Sunken);
  grdQueue = new QTableWidget(0, 3, pnlQueue);
  grdQueue->setObjectName(QStringLiteral("grdQueue"));
  grdQueue->setHorizontalHeaderLabels({QStringLiteral("User"), QStringLiteral("Description"), QStringLiteral("Script")});
  grdQueue->horizontalHeader()->setStretchLastSection(true);
  grdQueue->verticalHeader()->hide();
  grdQueue->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* queueLayout = new QVBoxLayout(pnlQueue);
  queueLayout->setContentsMargins(0, 0, 0, 0);
  queueLayout->addWidget(grdQueue);
  layout->addWidget(pnlQueue, 1);
  // Starts idle with the grid hidden, so the window never shows blank job texts beside a status
  // light.
  ShowJob(nullptr);
  ShowQueue({});
}

void TfrmSpoolInformation::ShowJob(const TSpoolJobTexts* job) {
  shpStatus->setPixmap(circle(job ? QColor(Qt::red) : QColor(0, 255, 0)));
  lblStatus->setText(job ? QStringLiteral("Script Service Processing Job") : QStringLiteral("Script Service Active"));
  lblUser->setText(job ? (*job)[0] : QString());
  lblDescription->setText(job ? (*job)[1] : QString());
  lblScript->setText(job ? (*job)[2] : QString());
}

void TfrmSpoolInformation::ShowQueue(const QList<TSpoolJobTexts>& queue) {
  // Setting the count first drops rows beyond the new size, and every cell gets a fresh item; for
  // example a queue of two entries fills rows 0 and 1 with user, description and script in columns
  // 0 to 2.
  grdQueue->setRowCount(static_cast<int>(queue.size()));
  for (int row = 0; row < queue.size(); ++row)
    for (int column = 0; column < 3; ++column) grdQueue->setItem(row, column, new QTableWidgetItem(queue[row][column]));
  grdQueue->setVisible(!queue.isEmpty());
}

void TfrmSpoolInformation::ShowResult(bool succeeded) {
  lblResult->setText(succeeded ? QStringLiteral("Previous Script Succeeded") : QStringLiteral("Previous Script Failed"));
  lblResult->setStyleSheet(succeeded ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

void TfrmSpoolInformation::closeEvent(QCloseEvent* event) {
  event->accept();
  // Closed fires for any close, also one started by code, so a listener that closes the window
  // itself must disconnect first to avoid reacting twice.
  emit Closed();
}
