/*
 * Builds a fixed-size list dialog for picking items. Chosen reads the selection: in single mode it
 * gives the one selected text or empty, and in multi mode it joins the texts with '@'. SelectItem
 * runs the dialog through the dialog seam and writes chosen only when accepted.
 */
#include "widgets/select_item_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

TfrmSelect::TfrmSelect(const QStringList& items, const QString& caption, bool multiSelect, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelect"));
  setWindowTitle(caption.isEmpty() ? QStringLiteral("Select Item") : caption);
  lstItems = new QListWidget(this);
  lstItems->setObjectName(QStringLiteral("lstItems"));
  lstItems->addItems(items);
  // Extended selection allows ctrl- and shift-clicks.
  lstItems->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // Clears the current row and any selection, so nothing starts chosen and Ok without a pick gives
  // empty text.
  lstItems->setCurrentRow(-1, QItemSelectionModel::Clear);
  auto* body = new QVBoxLayout;
  body->addWidget(lstItems);
  LayOutWithOkCancel(this, body, btnOk, btnCancel);
  btnOk->setDefault(true);
  btnOk->setToolTip(QStringLiteral("Accept and continue."));
  btnCancel->setToolTip(QStringLiteral("Cancel the operation."));
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  // A double click chooses the row and accepts, as Ok would.
  connect(lstItems, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  setFixedSize(320, 300);
}

QString TfrmSelect::Chosen() const {
  QStringList texts;
  for (int row = 0; row < lstItems->count(); ++row)
    if (lstItems->item(row)->isSelected()) texts << lstItems->item(row)->text();
  // Texts follow row order, not click order; for example, selecting rows "C" and "A" in multi mode
  // gives "A@C".
  return lstItems->selectionMode() == QAbstractItemView::SingleSelection ? texts.value(0) : texts.join(u'@');
}

bool SelectItem(const QStringList& items, const QString& caption, bool multiSelect, QString& chosen, QWidget* parent) {
  TfrmSelect form(items, caption, multiSelect, parent);
  // Cancel leaves chosen unchanged.
  if (!cv::runForm(form)) return false;
  chosen = form.Chosen();
  return true;
}
