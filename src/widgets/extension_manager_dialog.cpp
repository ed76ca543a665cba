/*
 * Shows extensions as a check list backed by two parallel lists, names_ and entries_, where each
 * entry is a flag and a description. SetNames must come before SetEntries, since SetEntries fills
 * the list and falls back to names for rows without a description. ItemChanged rewrites a row's
 * flag when the user ticks it, and ImportExtension appends a name and a checked entry, then
 * refills the list. EditDefaultExtensions and EditMapExtensions read the installed extensions from
 * the settings, prepare the flags, run the dialog, and on OK either store the flags or update a
 * map's list.
 */
#include "widgets/extension_manager_dialog.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"
#include "widgets/run_form.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Each CR becomes a line break when the on-screen dialogs show the text.
const QString kOutsideStartupFolder =
    QStringLiteral("You can only specify the script\rfiles in the Cartoveris startup folder\ras valid extensions");

// For "1,Grid", entryFlag gives "1" and entryDescription gives "Grid".
QString entryFlag(const QString& entry) { return cv::field(entry, 1); }
QString entryDescription(const QString& entry) { return cv::field(entry, 2); }

// Compares absolute, cleaned paths, so "maps/../start/" and "start" match; the comparison is
// case-sensitive.
bool sameFolder(const QString& a, const QString& b) {
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace

TfrmExtensionManager::TfrmExtensionManager(const QString& importFolder, QWidget* parent)
    : QDialog(parent), importFolder_(importFolder) {
  setObjectName(QStringLiteral("frmExtensionManager"));
  setWindowTitle(QStringLiteral("Cartoveris Extension Manager"));
  setFixedSize(417, 272);

  auto* title = new QLabel(QStringLiteral("<b>Cartoveris Extensions</b>"), this);
  title->setObjectName(QStringLiteral("imgLogo"));
  lstExtensions = new QListWidget(this);
  lstExtensions->setObjectName(QStringLiteral("lstExtensions"));
  btnImport = new QPushButton(QStringLiteral("Import Cartoveris Extension"), this);
  btnImport->setObjectName(QStringLiteral("btnImport"));
  btnOk = new QPushButton(QStringLiteral("&Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnImport);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(lstExtensions, 1);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnImport, &QPushButton::clicked, this, &TfrmExtensionManager::ImportExtension);
  connect(lstExtensions, &QListWidget::itemChanged, this, &TfrmExtensionManager::ItemChanged);

  // Centres the dialog on the primary screen once, at construction.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmExtensionManager::SetEntries(const QStringList& entries) {
  entries_ = entries;
  FillCheckList();
}

// One line per entry: its description, or the extension's file name (always checked) when it has
// none.
void TfrmExtensionManager::FillCheckList() {
  // The setCheckState calls below emit itemChanged; the flag makes ItemChanged ignore them while
  // the rows are rebuilt.
  filling_ = true;
  lstExtensions->clear();
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    const QString description = entryDescription(entries_.at(i));
    // An entry without a description is rewritten as checked with an empty description, whatever
    // its flag was; for example "0," becomes "1,".
    if (description.isEmpty()) entries_[i] = QStringLiteral("1,");   // stored as shown
    // names_.value gives empty text for a missing index, so the row would be blank if SetNames was
    // not called first.
    auto* item = new QListWidgetItem(description.isEmpty() ? names_.value(i) : description, lstExtensions);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Only a flag of exactly "1" checks the row; any other flag leaves it unchecked.
    item->setCheckState(entryFlag(entries_.at(i)) == u"1" ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

void TfrmExtensionManager::ItemChanged(QListWidgetItem* item) {
  if (filling_) return;
  const int row = lstExtensions->row(item);
  if (row < 0 || row >= entries_.size()) return;
  const QString flag = item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
  // Only the flag changes; for example, unchecking "1,Grid" stores "0,Grid".
  entries_[row] = flag + u',' + entryDescription(entries_.at(row));
}

void TfrmExtensionManager::ImportExtension() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Cartoveris Extension...");
  options.defaultExt = QStringLiteral("scr");
  options.filter = QStringLiteral("Cartoveris Extension (*.scr)|*.scr|All Files (*.*)|*.*");
  options.initialDir = importFolder_;
  options.fileMustExist = true;
  options.pathMustExist = true;
  QString file;
  if (!cv::dialogs().openFile(options, file)) return;
  // Extensions run from the startup folder by name: a script elsewhere would be registered under
  // a name that names nothing there.
  if (!sameFolder(cv::extractFilePath(file), importFolder_)) {
    cv::dialogs().error(kOutsideStartupFolder);
    return;
  }
  const QString name = cv::extractFileName(file);
  // The duplicate test ignores case, so "GRID.SCR" matches "grid.scr", and the import quietly adds
  // nothing.
  for (const QString& known : names_)
    if (known.compare(name, Qt::CaseInsensitive) == 0) return;
  // The suggested description is the file name without its extension, for example "grid" for
  // "grid.scr". Cancelling the input box adds nothing.
  QString description = cv::changeFileExt(name, QString());
  if (!cv::dialogs().inputBox(QStringLiteral("Cartoveris Extension"), QStringLiteral("Description"), description))
    return;
  // Both lists grow together so they stay parallel. The refill then rebuilds every row from
  // entries_, which ItemChanged has kept up to date, so earlier ticks survive.
  names_.append(name);
  entries_.append(QStringLiteral("1,") + description);
  FillCheckList();
}

bool EditDefaultExtensions() {
  TServerInitialize& settings = ServerInitialize();
  QStringList names, entries;
  settings.ReadExtensions(names, &entries, false);
  TfrmExtensionManager dialog(settings.startupDir());
  dialog.SetNames(names);
  dialog.SetEntries(entries);
  if (!cv::runForm(dialog)) return false;
  // A failed write is reported, but the result stays true because the dialog was accepted.
  if (!settings.WriteExtensions(dialog.Names(), dialog.Entries()))
    cv::dialogs().error(QStringLiteral("Unable to store the default extensions."));
  return true;
}

QStringList EditMapExtensions(QStringList& mapExtensions) {
  TServerInitialize& settings = ServerInitialize();
  QStringList names, entries;
  settings.ReadExtensions(names, &entries, false);
  // Membership ignores case, both here and in the loop over the dialog's results.
  const auto inMap = [&mapExtensions](const QString& name) {
    return mapExtensions.contains(name, Qt::CaseInsensitive);
  };
  // Runs backwards so removeAt does not shift rows not yet visited. Default extensions (flag "1")
  // are dropped, and the rest take their flag from map membership. For example, names {a, b},
  // entries {"1,A", "0,B"} and map {"b"} give names {b} and entries {"1,B"}.
  for (qsizetype i = names.size() - 1; i >= 0; --i) {
    if (entryFlag(entries.at(i)) == u"1") {
      names.removeAt(i);
      entries.removeAt(i);
    } else {
      entries[i] = (inMap(names.at(i)) ? QStringLiteral("1,") : QStringLiteral("0,")) + entryDescription(entries.at(i));
    }
  }
  TfrmExtensionManager dialog(settings.startupDir());
  dialog.SetNames(names);
  dialog.SetEntries(entries);
  // Cancel leaves mapExtensions unchanged.
  if (!cv::runForm(dialog)) return {};
  QStringList added;
  for (qsizetype i = 0; i < dialog.Names().size(); ++i) {
    const QString& name = dialog.Names().at(i);
    // A missing entry reads as empty, which counts as unchecked.
    const bool checked = entryFlag(dialog.Entries().value(i)) == u"1";
    if (!checked && inMap(name)) {
      // Removes every entry that matches name, ignoring case.
      mapExtensions.removeIf([&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    } else if (checked && !inMap(name)) {
      // A name is appended with the dialog's spelling; this includes extensions imported during
      // this run and left checked.
      mapExtensions.append(name);
      added.append(name);
    }
  }
  return added;
}
