#pragma once
// The "Geocode Index Manager" dialog: the indices loaded in the shared manager, checked when the
// map window searches them. The selected index can be renamed and given its zoom and case
// settings (Update), written back to its header file (Save) or unloaded (Delete); these take
// effect at once. Whoever shows it calls Accept when it was accepted (Ok): the checked indices
// become the map window's choice.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGeoIndex;
class TGeoIndexManager;
class TGeoIndexOptions;
class TGeocodeCheckListBox;

class TfrmGeocodeManager : public QDialog {
  Q_OBJECT
public:
  TfrmGeocodeManager(TGeoIndexManager& manager, TGeoIndexOptions& options, QWidget* parent = nullptr);

  // The index of the selected item, or none.
  TGeoIndex* Selected() const;
  void Select(int row);
  void DeleteSelected();
  void SaveSelected();
  void UpdateSelected();
  // The checked items, in list order, become the options' choice.
  void Accept();

  TGeocodeCheckListBox* checklistIndices = nullptr;
  QLineEdit* editName = nullptr;
  QRadioButton* radioZoomToScale = nullptr;
  QLineEdit* editScale = nullptr;
  QRadioButton* radioZoomToShape = nullptr;
  QCheckBox* checkCaseSensitive = nullptr;
  QPushButton* buttonDelete = nullptr;
  QPushButton* buttonSave = nullptr;
  QPushButton* buttonUpdate = nullptr;
  QPushButton* buttonOk = nullptr;
  QPushButton* buttonCancel = nullptr;

protected:
  // Starts at Ok, so that no index is selected before the user picks one.
  void showEvent(QShowEvent* event) override;

private:
  // Rebuilds the list, keeping the checks made so far and the selection when still there.
  void rebuild();
  void showFields(const TGeoIndex* index);
  QList<TGeoIndex*> checkedIndices() const;

  QPointer<TGeoIndexManager> manager_;
  TGeoIndexOptions& options_;
};

// The "Geocode Index Manager" dialog for the options' manager and choice; "No manager assigned to
// options!" without a manager. True when it was accepted (the choice is the checked indices).
bool ShowGeocodeOptions(TGeoIndexOptions& options, QWidget* parent);
