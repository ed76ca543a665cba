#pragma once
// The item chooser ("Select Item"): a modal list of texts in the given order, nothing chosen at
// first; with several allowed, any rows may be chosen. The on-screen dialog seam asks through it.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TfrmSelect : public QDialog {
  Q_OBJECT
public:
  // caption replaces "Select Item" when it is not empty.
  TfrmSelect(const QStringList& items, const QString& caption, bool multiSelect, QWidget* parent = nullptr);

  // The chosen row's text (empty when none is chosen) or, with several allowed, the chosen rows'
  // texts in list order joined by "@".
  QString Chosen() const;

  QListWidget* lstItems = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Shows the chooser; true on "&Ok" with the choice in chosen, false on "&Cancel" or closing.
bool SelectItem(const QStringList& items, const QString& caption, bool multiSelect, QString& chosen,
                QWidget* parent = nullptr);
