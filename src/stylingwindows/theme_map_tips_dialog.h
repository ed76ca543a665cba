#pragma once
// "Theme MapTips": chooses the fields a theme's map tips show (its Hints), in their order. "Theme
// Fields" lists the theme's attribute fields not yet used, "Used Fields" the tip fields; ">>", ">",
// "<" and "<<" move fields between them. Ok replaces the theme's Hints with the used list; Cancel
// keeps them.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
class TLayer;

class TformThemeMapTips : public QDialog {
  Q_OBJECT

public:
  explicit TformThemeMapTips(TLayer& layer, QWidget* parent = nullptr);

  // Shows the dialog through the dialog seam; true when Ok replaced the theme's Hints.
  bool Execute();

  // The buttons' handlers.
  void AddAllClick();
  void AddClick();
  void RemoveClick();
  void RemoveAllClick();

  QStringList UsedFields() const;

  QListWidget* lstThemeFields = nullptr;
  QListWidget* lstUsedFields = nullptr;
  QPushButton* btnAddAll = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnRemoveAll = nullptr;

private:
  // The theme fields that are not used, in the theme's field order.
  void ListThemeFields();

  TLayer& layer_;
  QStringList fields_;  // the theme's attribute fields of types 1 to 5
};
