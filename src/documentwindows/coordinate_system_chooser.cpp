/*
 * Searches a coordinate-system catalogue as the user types. On OK it writes the chosen system's
 * projection file into the settings' coordinate-system folder and records the system as a recent
 * choice. ShowSystems refills the list on every text change and ShowArea follows the current row;
 * both look entries up by the id stored under Qt::UserRole. The projection-file button skips the
 * list and accepts with the file the user picked. file_ is set only on these two accepting paths,
 * and ChooseCoordinateSystem treats an empty one as no choice.
 */
#include "documentwindows/coordinate_system_chooser.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/settings.h"
#include "component/coordinate_system_catalogue.h"
#include "documentwindows/projection_file_dialog.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

namespace {

// Enough to scroll through; a longer list asks for a more telling search.
constexpr int kMostShown = 500;

// Each row shows the id and the name, separated by two spaces, then "projected" or "geographic" in
// parentheses.
QString itemText(const cv::mc::CoordinateSystemEntry& entry) {
  return QStringLiteral("%1  %2  (%3)")
      .arg(entry.id(), entry.name, entry.projected ? QStringLiteral("projected") : QStringLiteral("geographic"));
}

}  // namespace

TfrmCoordinateSystemChooser::TfrmCoordinateSystemChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCoordinateSystemChooser"));
  setWindowTitle(QStringLiteral("Choose Coordinate System"));
  edtSearch = NamedEdit(QStringLiteral("edtSearch"), this);
  edtSearch->setPlaceholderText(QStringLiteral("EPSG:2193, 2193 or words of the name"));
  edtSearch->setClearButtonEnabled(true);
  lblFound = new QLabel(this);
  lblFound->setObjectName(QStringLiteral("lblFound"));
  lstSystems = new QListWidget(this);
  lstSystems->setObjectName(QStringLiteral("lstSystems"));
  lstSystems->setMinimumSize(560, 280);
  lblArea = new QLabel(this);
  lblArea->setObjectName(QStringLiteral("lblArea"));
  lblArea->setWordWrap(true);
  btnProjectionFile = NamedButton(QStringLiteral("Projection &File..."), QStringLiteral("btnProjectionFile"), this);
  btnProjectionFile->setToolTip(QStringLiteral("Use a projection file (.prj) instead."));

  auto* body = new QVBoxLayout;
  body->addWidget(BuddyLabel(QStringLiteral("&Search by code or name"), edtSearch, this));
  body->addWidget(edtSearch);
  body->addWidget(lblFound);
  body->addWidget(lstSystems, 1);
  body->addWidget(lblArea);
  body->addWidget(btnProjectionFile, 0, Qt::AlignLeft);
  LayOutWithOkCancel(this, body, btnOk, btnCancel);
  btnOk->setDefault(true);

  connect(edtSearch, &QLineEdit::textChanged, this, &TfrmCoordinateSystemChooser::ShowSystems);
  connect(lstSystems, &QListWidget::currentRowChanged, this, &TfrmCoordinateSystemChooser::ShowArea);
  // A double click goes through the overridden accept, so it passes the same checks as Ok.
  connect(lstSystems, &QListWidget::itemDoubleClicked, this, &TfrmCoordinateSystemChooser::accept);
  connect(btnOk, &QPushButton::clicked, this, &TfrmCoordinateSystemChooser::accept);
  connect(btnProjectionFile, &QPushButton::clicked, this, &TfrmCoordinateSystemChooser::BrowseProjectionFile);
  ShowSystems();
}

void TfrmCoordinateSystemChooser::ShowSystems() {
  const QString text = edtSearch->text().trimmed();
  QList<cv::mc::CoordinateSystemEntry> entries;
  if (text.isEmpty()) {
    // With no text, the recent ids are shown in stored order. An id the catalogue no longer knows
    // is dropped.
    for (const QString& id : ServerInitialize().recentCoordinateSystems())
      if (const cv::mc::CoordinateSystemEntry* entry = cv::mc::findCoordinateSystem(id)) entries << *entry;
    lblFound->setText(entries.isEmpty() ? QStringLiteral("Type a code or words of a name to find a system.")
                                        : QStringLiteral("Recently chosen:"));
  } else {
    entries = cv::mc::searchCoordinateSystems(text, kMostShown);
    // Reaching kMostShown means the search was cut off. For example, 500 results read "The first
    // 500 found:", while 37 read "37 found:".
    lblFound->setText(entries.isEmpty()                ? QStringLiteral("No coordinate system found.")
                      : entries.size() >= kMostShown ? QStringLiteral("The first %1 found:").arg(kMostShown)
                                                     : QStringLiteral("%1 found:").arg(entries.size()));
  }
  lstSystems->clear();
  for (const cv::mc::CoordinateSystemEntry& entry : entries) {
    auto* item = new QListWidgetItem(itemText(entry), lstSystems);
    item->setData(Qt::UserRole, entry.id());
  }
  // Selecting row 0 already signals ShowArea. The explicit call still matters when the list is
  // empty, since no row change is signalled then and the old area text would otherwise stay.
  if (lstSystems->count() > 0) lstSystems->setCurrentRow(0);
  ShowArea();
}

void TfrmCoordinateSystemChooser::ShowArea() {
  const QListWidgetItem* item = lstSystems->currentItem();
  // The entry is looked up again by its stored id instead of being parsed back from the row text.
  const cv::mc::CoordinateSystemEntry* entry =
      item ? cv::mc::findCoordinateSystem(item->data(Qt::UserRole).toString()) : nullptr;
  lblArea->setText(entry && !entry->area.isEmpty() ? QStringLiteral("Area of use: ") + entry->area : QString());
}

void TfrmCoordinateSystemChooser::BrowseProjectionFile() {
  QString file;
  // If the file chooser is cancelled, this dialog stays open.
  if (!ChooseProjectionFile(file)) return;
  file_ = file;
  QDialog::accept();
}

void TfrmCoordinateSystemChooser::accept() {
  const QListWidgetItem* item = lstSystems->currentItem();
  const cv::mc::CoordinateSystemEntry* entry =
      item ? cv::mc::findCoordinateSystem(item->data(Qt::UserRole).toString()) : nullptr;
  // With no row, or an id that no longer resolves, the dialog warns and stays open.
  if (!entry) {
    cv::dialogs().warning(QStringLiteral("Choose a coordinate system from the list."));
    return;
  }
  TServerInitialize& settings = ServerInitialize();
  QString error;
  const QString file = cv::mc::writeProjectionFile(*entry, settings.coordinateSystemDir(), &error);
  // A failed write shows the error and keeps the dialog open. The system is recorded as recent
  // only after the file has been written.
  if (file.isEmpty()) {
    cv::dialogs().error(error);
    return;
  }
  settings.addRecentCoordinateSystem(entry->id());
  file_ = file;
  QDialog::accept();
}

bool ChooseCoordinateSystem(QString& projectionFile) {
  TfrmCoordinateSystemChooser form;
  // The result counts only when the dialog ran and produced a file.
  if (!cv::runForm(form) || form.ProjectionFile().isEmpty()) return false;
  projectionFile = form.ProjectionFile();
  return true;
}
