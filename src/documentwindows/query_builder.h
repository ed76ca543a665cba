#pragma once
// The query builder ("Cartoveris Query Builder"): composes an attribute query over a theme's
// fields with sample values and a per-theme history, and says how its result should combine
// with the theme's selection. The query is checked and translated by TranslateQuery.

#include <QDialog>
#include <QStringList>

#include "document/query_selection.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TLayer;

class TfrmQueryBuilder : public QDialog {
  Q_OBJECT

public:
  TfrmQueryBuilder(TLayer& theme, const QString& expression, int mode, QWidget* parent = nullptr);

  // The query text: the memo's lines joined without separators.
  QString QueryText() const;
  int Mode() const;
  // Appends to the query text, as the field, value and operator buttons do.
  void Append(const QString& text);
  // Refills the sample values for the current field ("Load Values" and "All" decide how many).
  void LoadSampleValues();
  // The history buttons: << (back) and >> (forward).
  void HistoryBack();
  void HistoryForward();
  const QStringList& History() const { return history_; }
  void AddToHistory(const QString& query) { history_ << query; }

  QListWidget* lstFields = nullptr;
  QListWidget* lstValues = nullptr;
  QPlainTextEdit* memQuery = nullptr;
  QCheckBox* chkLoadValues = nullptr;
  QToolButton* btnAllValues = nullptr;
  QGroupBox* panelSelectionMode = nullptr;
  QButtonGroup* radiogroupMode = nullptr;

  void accept() override;

private:
  void HistoryMove(int step);
  TLayer& theme_;
  QStringList history_;
  int historyPosition_ = -1;
};

// Shows the builder with the expression and mode preset; on OK they are the new ones (the query
// joins the theme's saved queries) and true is returned.
bool RunQueryBuilder(TLayer& theme, QString& expression, int& mode, QWidget* parent = nullptr);
// Query Builder of a window: shows the builder for the theme and selects what the query finds,
// combined with the selection as chosen; a query that cannot be used is reported. True when the
// selection was made (the caller redraws).
bool SelectThroughQueryBuilder(TLayer& theme, QWidget* parent);
// The same without a selection mode: an expression only (filters, the Prompt for SQL option).
bool PromptExpression(TLayer& theme, QString& expression, QWidget* parent = nullptr);
