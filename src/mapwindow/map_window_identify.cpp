// The map window's identification and finding: the Identity tool with its Feature Identity
// window, the Hot Link tool, the Map Tips button and the Theme Search window.
#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include "common/dialogs.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "mapwindow/hot_links.h"
#include "mapwindow/identify_feature.h"
#include "mapwindow/identity_window.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "mapwindow/theme_search_window.h"
#include "records/record_set_window.h"
#include "script/feature_lookup.h"

// Built on first use and kept; its changes recompute the window's command states.
TfrmFeatureIdentity& TfrmMap::FeatureIdentity() {
  if (!featureIdentity_) {
    featureIdentity_ = new TfrmFeatureIdentity(*layermanagerMap, *navigator_, this);
    featureIdentity_->OnChange = [this] { UpdateCommandStates(); };
  }
  return *featureIdentity_;
}

TformLayerSearch& TfrmMap::ThemeSearch() {
  if (!themeSearch_) themeSearch_ = new TformLayerSearch(*layermanagerMap, *navigator_, this);
  return *themeSearch_;
}

void TfrmMap::SearchThemeCommand() {
  // Nothing happens while no feature theme is current.
  if (TLayer* theme = CurrentFeatureTheme()) ThemeSearch().ShowFor(*theme);
}

void TfrmMap::IdentityClick(const cv::mc::Point& at) {
  TLayer* theme = CurrentFeatureTheme();
  if (!theme) return;
  GIdentity found;
  bool identified = false;
  {
    cv::BusyCursor busy;
    // The click becomes a point in the theme, using the theme's identify tolerance. If no point is
    // found, or no feature lies there, the user hears a beep.
    if (const std::optional<TLayerPoint> point = PointInLayer(*layermanagerMap, *theme, at, theme->IDTolerance))
      identified = IdentifyFeature({*layermanagerMap, *theme, point->point, point->tolerance, true, readout_.get()}, found);
  }
  if (!identified) {
    QApplication::beep();
    return;
  }
  // The busy cursor has already ended here, so the flash and the window appear with the normal
  // cursor.
  mapView->flashShape(found.Shape, 1);
  // The theme's open attribute window shows the feature when it has a row for it.
  auto* records = qobject_cast<TRecordSetWindow*>(theme->RecordSetWindow.data());
  // The Feature Identity window opens only when the theme has no open attribute window, or that
  // window cannot find the feature's shape.
  if (records && records->FindShape(found.ThemeShape)) return;
  FeatureIdentity().ShowIdentity(found);
}

void TfrmMap::HotLinkClick(const cv::mc::Point& at) {
  TLayer* theme = CurrentFeatureTheme();
  if (!theme) return;
  cv::mc::Shape shape;
  bool started = false;
  {
    cv::BusyCursor busy;
    if (const std::optional<TLayerPoint> point = PointInLayer(*layermanagerMap, *theme, at, theme->IDTolerance))
      started = ExecuteHotLink(*layermanagerMap, *theme, point->point, point->tolerance, shape);
  }
  // The shape is flashed whenever one was filled in, even if the hot link then failed to start.
  if (!shape.isNull()) mapView->flashShape(shape, 1);
  if (!started) QApplication::beep();
}

void TfrmMap::MapTipsClick() {
  // Clearing the fields first makes the tips pick up the current theme's fields anew.
  mapTips_.ClearFields();
  FollowThemeWithMapTips();
}

void TfrmMap::FollowThemeWithMapTips() {
  TLayer* theme = CurrentFeatureTheme();
  if (theme)
    mapTips_.SetFields(theme, theme->Hints);
  else
    mapTips_.Reset();
  const QToolButton* button = ToolButton(QStringLiteral("buttonMapTips"));
  // Tips are enabled only with a current theme and a Map Tips button that exists, is checked, and
  // is enabled.
  const bool on = theme && button && button->isChecked() && button->isEnabled();
  mapTips_.SetEnabled(on);
  // Tips show the fields chosen for the theme; without any they would show nothing, unexplained.
  if (on && theme->Hints.isEmpty())
    panelGeneralInformation->setText(QStringLiteral(" Map tips of ") + theme->Name() +
                                     QStringLiteral(" show no fields yet: choose them under Theme Properties, Map Tips."));
}
