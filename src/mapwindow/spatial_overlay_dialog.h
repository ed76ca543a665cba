#pragma once
// The overlay dialog: which spatial relation the features of the current theme must have to the
// shapes of another theme to be selected.

#include <QDialog>

class QButtonGroup;

class TfrmSpatialOverlay : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSpatialOverlay(QWidget* parent = nullptr);
  // The relation code (0 to 14) of the checked item.
  int Relation() const;
  void SetRelation(int relation);

  QButtonGroup* radiogroupMode = nullptr;
};
