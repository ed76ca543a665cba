#pragma once
// The "Feature Identity" window: the features the Identity tool found, one line each, and the
// attributes and measures of the chosen one in a grid that can be read and copied but not changed.

#include <QWidget>
#include <functional>

#include "mapwindow/identify_feature.h"

class QLabel;
class QListWidget;
class QTableWidget;
class QToolButton;
class TLayerManager;
class TMapNavigator;

class TfrmFeatureIdentity : public QWidget {
  Q_OBJECT

public:
  TfrmFeatureIdentity(TLayerManager& manager, TMapNavigator& navigator, QWidget* parent);

  // Adds the entry (replacing an earlier one of the same feature while Keep is down, else
  // replacing the whole list), selects it and shows the window.
  void ShowIdentity(const GIdentity& identity);
  void ShowEntry(int index);
  const GIdentityList& Entries() const { return identities_; }

  // The text of an entry's line in the list.
  static QString EntryLine(const GIdentity& identity);

  // Raised after Flash and Zoom (the map window brings its commands up to date).
  std::function<void()> OnChange;

  QListWidget* lstMain = nullptr;
  QToolButton* btnFlash = nullptr;
  QToolButton* btnZoom = nullptr;
  QToolButton* btnClear = nullptr;
  QToolButton* btnKeepSelection = nullptr;
  QToolButton* btnSizeUp = nullptr;
  QToolButton* btnSizeDown = nullptr;
  QTableWidget* grdMain = nullptr;
  QLabel* panelThemeType = nullptr;
  QLabel* panelThemeName = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void RebuildList(int selected);
  // The entry selected in the list; -1 (after the error box) when there is none.
  int SelectedEntry();
  void Flash();
  void Zoom();
  void Clear();
  void ChangeFontSize(int step);

  TLayerManager& manager_;
  TMapNavigator& navigator_;
  GIdentityList identities_;
};
