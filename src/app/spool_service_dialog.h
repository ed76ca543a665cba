#pragma once

#include "app/frame.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// "Cartoveris Spool Service": the spool file, the field positions of the script, the user name and
// the description, the polling interval in seconds, whether scripts are deleted after they ran,
// and the longest time one job may run.
class TfrmSpoolService : public QDialog {
  Q_OBJECT

public:
  explicit TfrmSpoolService(QWidget* parent = nullptr);

  void SetValues(const TSpoolRequest& values);
  // The interval shown in seconds comes back in milliseconds.
  TSpoolRequest Values() const;
  // The file prompt of the "..." button.
  void BrowseSpoolFile();

  QLineEdit* editSpoolFile = nullptr;
  QSpinBox* editScriptIndex = nullptr;
  QSpinBox* editUserIndex = nullptr;
  QSpinBox* editDescriptionIndex = nullptr;
  QSpinBox* editInterval = nullptr;
  QSpinBox* editJobTimeLimit = nullptr;
  QCheckBox* chkDeleteScripts = nullptr;
};
