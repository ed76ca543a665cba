/*
 * Builds and runs the dialog that edits the geocode indices of one manager and picks which of them
 * the options use. The check list is filled from the manager with the options' current choice
 * checked, and each change of its current row calls Select, which copies that index's settings
 * into the fields through showFields. Delete, Save and Update act on the selected index at once,
 * and Delete and Update then rebuild the list, keeping checks and selection. Only Accept, which
 * ShowGeocodeOptions calls once the dialog was accepted, writes the checked indices back into the
 * options.
 */
#include "geocodingwindows/geocode_manager_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_index_options.h"
#include "geocodingwindows/geocode_check_list_box.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

namespace {

// Sets a button's tooltip and hands the same button back, so it can wrap the call that creates it.
QPushButton* hinted(QPushButton* button, const char* hint) {
  button->setToolTip(QLatin1String(hint));
  return button;
}

// A scale typed by the user: the locale's decimals, else ".", else 1000.
double scaleOf(const QString& text) {
  bool ok = false;
  // The locale's parse comes first, so "1234,5" reads as 1234.5 in a locale with a decimal comma;
  // text neither parse accepts, such as an empty field, gives 1000.
  double scale = QLocale().toDouble(text.trimmed(), &ok);
  if (!ok) scale = text.trimmed().toDouble(&ok);
  return ok ? scale : 1000;
}

}  // namespace

TfrmGeocodeManager::TfrmGeocodeManager(TGeoIndexManager& manager, TGeoIndexOptions& options, QWidget* parent)
    : QDialog(parent), manager_(&manager), options_(options) {
  setObjectName(QStringLiteral("frmGeocodeManager"));
  setWindowTitle(QStringLiteral("Geocode Index Manager"));

  checklistIndices = new TGeocodeCheckListBox(this);
  checklistIndices->setObjectName(QStringLiteral("checklistIndices"));
  checklistIndices->setToolTip(QStringLiteral("Available indices in the manager."));
  editName = NamedEdit(QStringLiteral("editName"), this);
  editName->setToolTip(QStringLiteral("The display name for the geocode index."));

  auto* zoomGroup = new QGroupBox(QStringLiteral("Geocode Zoom Mode"), this);
  radioZoomToScale = new QRadioButton(QStringLiteral("&Zoom to Scale"), zoomGroup);
  radioZoomToScale->setObjectName(QStringLiteral("radioZoomToScale"));
  editScale = NamedEdit(QStringLiteral("editScale"), zoomGroup);
  editScale->setToolTip(QStringLiteral("The scale to zoom when the geocode index is resolved."));
  radioZoomToShape = new QRadioButton(QStringLiteral("Zoom &to Shape"), zoomGroup);
  radioZoomToShape->setObjectName(QStringLiteral("radioZoomToShape"));
  auto* zoomLayout = new QGridLayout(zoomGroup);
  zoomLayout->addWidget(radioZoomToScale, 0, 0, 1, 2);
  zoomLayout->addWidget(BuddyLabel(QStringLiteral("&1 : "), editScale, zoomGroup), 1, 0, Qt::AlignRight);
  zoomLayout->addWidget(editScale, 1, 1);
  zoomLayout->addWidget(radioZoomToShape, 2, 0, 1, 2);

  checkCaseSensitive = NamedCheck(QStringLiteral("C&ase-sensitive Geocode Searches"), QStringLiteral("checkCaseSensitive"), this);
  checkCaseSensitive->setToolTip(QStringLiteral("Adjusts the case sensitivity of the geocode searches."));

  buttonDelete = hinted(NamedButton(QStringLiteral("&Delete"), QStringLiteral("buttonDelete"), this),
                        "Delete the selected geocode index.");
  buttonSave = hinted(NamedButton(QStringLiteral("&Save"), QStringLiteral("buttonSave"), this),
                      "Save the current setting back to the geocode file.");
  buttonUpdate = hinted(NamedButton(QStringLiteral("&Update"), QStringLiteral("buttonUpdate"), this),
                        "Update the settings of the current geocode index.");
  buttonOk = hinted(NamedButton(QStringLiteral("&Ok"), QStringLiteral("buttonOk"), this), "Accept the new geocode options.");
  buttonCancel = hinted(NamedButton(QStringLiteral("&Cancel"), QStringLiteral("buttonCancel"), this),
                        "Cancel changes made to the options.");
  buttonOk->setDefault(true);

  auto* fields = new QVBoxLayout;
  fields->addWidget(BuddyLabel(QStringLiteral("&Geocode Name"), editName, this));
  fields->addWidget(editName);
  fields->addWidget(zoomGroup);
  fields->addWidget(checkCaseSensitive);
  fields->addStretch();
  auto* upper = new QHBoxLayout;
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(BuddyLabel(QStringLiteral("Current &Geocode Indices"), checklistIndices, this));
  listColumn->addWidget(checklistIndices);
  upper->addLayout(listColumn, 1);
  upper->addLayout(fields, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {buttonDelete, buttonSave, buttonUpdate}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(buttonOk);
  buttons->addWidget(buttonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(upper);
  layout->addLayout(buttons);

  connect(checklistIndices, &QListWidget::currentRowChanged, this, &TfrmGeocodeManager::Select);
  connect(buttonDelete, &QPushButton::clicked, this, &TfrmGeocodeManager::DeleteSelected);
  connect(buttonSave, &QPushButton::clicked, this, &TfrmGeocodeManager::SaveSelected);
  connect(buttonUpdate, &QPushButton::clicked, this, &TfrmGeocodeManager::UpdateSelected);
  connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

  // An index starts checked when the options name one with the same name; the match is by name
  // alone.
  checklistIndices->Fill(manager_, [&](const TGeoIndex* index) {
    for (const TGeoIndexOptions::Entry& entry : options_.Indices())
      if (entry.Name == index->IndexName()) return true;
    return false;
  });
  // No row is current yet, so the fields start empty and disabled until one is picked.
  showFields(nullptr);
}

void TfrmGeocodeManager::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  buttonOk->setFocus();
}

TGeoIndex* TfrmGeocodeManager::Selected() const { return checklistIndices->IndexAt(checklistIndices->currentRow()); }

void TfrmGeocodeManager::Select(int row) {
  // Select is also the slot for currentRowChanged, where the row is already current; the check
  // avoids setting it again.
  if (row != checklistIndices->currentRow()) checklistIndices->setCurrentRow(row);
  showFields(Selected());
}

void TfrmGeocodeManager::showFields(const TGeoIndex* index) {
  editName->setText(index ? index->IndexName() : QString());
  // The scale shows with no decimals, so 2500.6 appears as "2501".
  editScale->setText(index ? QString::number(index->ZoomScale, 'f', 0) : QString());
  checkCaseSensitive->setChecked(index && index->CaseSensitive);
  (index && index->ZoomMode == geoToShape ? radioZoomToShape : radioZoomToScale)->setChecked(true);
  // Delete stays enabled even with nothing selected; DeleteSelected reports that case instead.
  for (QWidget* field : std::initializer_list<QWidget*>{editName, radioZoomToScale, editScale, radioZoomToShape,
                                                        checkCaseSensitive, buttonSave, buttonUpdate})
    field->setEnabled(index != nullptr);
}

QList<TGeoIndex*> TfrmGeocodeManager::checkedIndices() const {
  QList<TGeoIndex*> checked;
  for (int row = 0; row < checklistIndices->count(); ++row)
    if (checklistIndices->item(row)->checkState() == Qt::Checked) checked << checklistIndices->IndexAt(row);
  return checked;
}

void TfrmGeocodeManager::rebuild() {
  // Checks and selection are read before Fill replaces the items, since they live only in the
  // widget.
  const QList<TGeoIndex*> checked = checkedIndices();
  const TGeoIndex* selected = Selected();
  checklistIndices->Fill(manager_, [&](TGeoIndex* index) { return checked.contains(index); });
  // Searches from the end for the old selected index; when it is gone, for instance just deleted,
  // row ends at -1 and Select clears the fields.
  int row = checklistIndices->count() - 1;
  while (row >= 0 && checklistIndices->IndexAt(row) != selected) --row;
  Select(row);
}

void TfrmGeocodeManager::DeleteSelected() {
  TGeoIndex* index = Selected();
  // manager_ is a QPointer, so it reads null once the manager object has been destroyed.
  if (!index || !manager_) {
    cv::dialogs().error(QStringLiteral("You must select the index that you want to delete!"));
    return;
  }
  {
    cv::BusyCursor wait;
    // The selection is cleared before the item and the index go, so the fields stop showing the
    // index being freed.
    checklistIndices->setCurrentRow(-1);
    checklistIndices->RemoveIndex(index);  // before the index is freed
    // The index is looked up by identity in the manager and deleted at the position found.
    for (int i = 0; i < manager_->Count(); ++i)
      if (manager_->Index(i) == index) manager_->DeleteIndex(i);
  }
  rebuild();
}

void TfrmGeocodeManager::SaveSelected() {
  TGeoIndex* index = Selected();
  // With nothing selected this does nothing; a failed write shows the index's own error text.
  if (index && !index->SaveToFile(index->HeaderName)) cv::dialogs().error(index->Error());
}

void TfrmGeocodeManager::UpdateSelected() {
  TGeoIndex* index = Selected();
  // Unlike Delete, Update with no selection or no manager returns without a message.
  if (!index || !manager_) return;
  const QString name = editName->text();
  // The options are renamed using the name read before the manager renames the index.
  options_.RenameIndex(index->IndexName(), name);
  manager_->RenameIndex(index, name);
  // An unreadable scale becomes 1000, as scaleOf decides.
  index->ZoomScale = scaleOf(editScale->text());
  index->CaseSensitive = checkCaseSensitive->isChecked();
  index->ZoomMode = radioZoomToShape->isChecked() ? geoToShape : geoToScale;
  // The refilled list shows the new name, with checks and selection kept.
  rebuild();
}

void TfrmGeocodeManager::Accept() {
  QList<TGeoIndexOptions::Entry> chosen;
  // Each checked index is stored under its current name, in list order.
  for (TGeoIndex* index : checkedIndices()) chosen.append({index->IndexName(), index});
  options_.SetIndices(chosen);
}

bool ShowGeocodeOptions(TGeoIndexOptions& options, QWidget* parent) {
  // Without a manager there is nothing to list, so the dialog is not shown.
  if (!options.Manager()) {
    cv::dialogs().error(QStringLiteral("No manager assigned to options!"));
    return false;
  }
  TfrmGeocodeManager dialog(*options.Manager(), options, parent);
  // Cancel or closing leaves the options untouched; only the accepted path reaches Accept.
  if (!cv::runForm(dialog)) return false;
  dialog.Accept();
  return true;
}
