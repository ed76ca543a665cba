// The map window's drawing objects: the Drawing tools and menu items acting on its marker list.
#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

#include <tuple>

#include "common/dialogs.h"
#include "component/map_view.h"
#include "document/layer_manager.h"
#include "editing/marker_list.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "mapwindow/marker_templates.h"
#include "mapwindow/marker_text_dialog.h"

// Callers pass false when only the drawing order or position changed, so the command states are
// not recomputed.
void TfrmMap::MarkersChanged(bool states) {
  mapView->refreshTrackingLayer();
  if (states) UpdateCommandStates();
}

void TfrmMap::ShowDrawingObjects(bool on) {
  markers_->ShowObjects = on;
  MarkersChanged(true);
}

void TfrmMap::MarkerMenuClick(int tag) {
  if (tag == 18) {  // Undo Last Add: the object on top, however it got there
    // The list's last marker is the one on top, whatever tool added it.
    markers_->Delete(markers_->Count() - 1);
  } else if (tag == 19) {
    // An empty list, or a declined confirmation, leaves the markers and the view as they were.
    if (markers_->Count() == 0 ||
        !cv::dialogs().confirm(QStringLiteral("Are you sure that you want to clear\rall of the drawing markers?")))
      return;
    markers_->Clear();
  } else {
    // Any other tag is ignored, with no refresh.
    return;
  }
  MarkersChanged(true);
}

void TfrmMap::MarkerToolClick(TToolbarCommand command, const cv::mc::Point& at) {
  TMarkerList& list = *markers_;
  // The list takes ownership of the new marker, then the tracking layer and command states are
  // refreshed.
  auto added = [&](std::unique_ptr<TMarker> marker) {
    list.Add(std::move(marker));
    MarkersChanged(true);
  };
  switch (command) {
    case commandAddPointMarker: {
      auto marker = std::make_unique<TMarker>();
      marker->Shape = cv::mc::Shape::point(at.x, at.y);
      marker->SetSymbol(list.PointSymbol);
      marker->Kind = markerPoint;
      added(std::move(marker));
      return;
    }
    case commandAddLineMarker: {
      // The user traces the line now; a cancelled or empty trace adds nothing.
      const std::optional<cv::mc::Shape> line = mapView->trackLine();
      if (!line || line->isNull()) return;
      auto marker = std::make_unique<TMarker>();
      marker->Shape = *line;
      marker->SetSymbol(list.LineSymbol);
      marker->Kind = markerLine;
      added(std::move(marker));
      return;
    }
    case commandAddTextMarker: {
      auto marker = std::make_unique<TMarker>();
      marker->IsText = true;
      marker->SetTextSymbol(list.DefaultTextSymbol);
      // Mode 0 places point text and mode 2 block text, both at the click.
      if (TextMarkerMode == 1) {  // linear text along a tracked line
        const std::optional<cv::mc::Shape> line = mapView->trackLine();
        if (!line || line->isNull()) return;
        marker->Shape = *line;
        marker->Kind = markerLine;
      } else {
        marker->Shape = cv::mc::Shape::point(at.x, at.y);
        marker->Kind = markerPoint;
        marker->IsBlock = TextMarkerMode == 2;
      }
      // An unconfirmed text dialog discards the new marker, which is never added.
      if (EditMarkerText(*marker, this)) added(std::move(marker));
      return;
    }
    default: break;
  }

  int index = -1;
  // The remaining commands act on the marker nearest the click, and index receives its place in
  // the list. The second argument is true only for Edit Text.
  TMarker* nearest = list.FindNearest(at, command == commandEditTextMarker, &index);
  if (!nearest) return;
  switch (command) {
    case commandEditTextMarker:
      // The font size is set from the text symbol's height and the map's current scale before the
      // dialog opens.
      nearest->SetFontSize(FontSizeForScale(nearest->TextSymbol.height(), layermanagerMap->CurrentScale()));
      if (EditMarkerText(*nearest, this)) MarkersChanged(true);
      break;
    case commandMarkerToFront:
      list.BringToFront(index);
      MarkersChanged(false);
      break;
    case commandDeleteMarker:
      // The marker is flashed before the question so the user can see which one would be deleted.
      mapView->flashShape(nearest->OutlineShape(), 2);
      if (!cv::dialogs().confirm(QStringLiteral("Delete this marker?"))) return;
      list.Delete(index);
      MarkersChanged(true);
      break;
    case commandShiftMarker: {
      mapView->flashShape(nearest->OutlineShape(), 1);
      // The marker moves along a line traced after the flash; a cancelled trace leaves it where it
      // was.
      const std::optional<cv::mc::Shape> line = mapView->trackLine();
      if (!line || line->isNull()) return;
      nearest->MoveAlong(*line);
      MarkersChanged(false);
      break;
    }
    default: break;
  }
}

void TfrmMap::CreateMarkerMenus() {
  // Point and line templates: sizes step between 1 and 20; presets are the tags 4 to 8.
  const struct {
    const char* button;
    // Member pointers let one loop build the same menu for both the point symbol and the line
    // symbol.
    cv::mc::Symbol TMarkerList::*symbol;
    void (TMarkerList::*preset)(int);
    bool (*edit)(TMarkerList&, QWidget*);
    QStringList presets;
  } templates[] = {
      {"buttonAddPointMarker", &TMarkerList::PointSymbol, &TMarkerList::SetPointStyle, &EditPointSymbol,
       {"Small Dot", "Large Dot", "Cross", "Tick Mark", "Happy Face"}},
      {"buttonAddLineMarker", &TMarkerList::LineSymbol, &TMarkerList::SetLineStyle, &EditLineSymbol,
       {"Thin Line", "Thick Line", "Small Arrow", "Medium Arrow", "Large Arrow"}},
  };
  for (const auto& t : templates) {
    QToolButton* button = ToolButton(QLatin1String(t.button));
    if (!button) continue;
    auto* menu = new QMenu(button);
    // These are copied into locals so the lambdas capture values rather than the loop's entry.
    const auto edit = t.edit;
    connect(menu->addAction(QStringLiteral("Edit Symbol...")), &QAction::triggered, this, [this, edit] {
      if (edit(*markers_, this)) ShowMarkerSwatches();
    });
    const auto symbol = t.symbol;
    connect(menu->addAction(QStringLiteral("Increase Size")), &QAction::triggered, this, [this, symbol] {
      cv::mc::Symbol& s = markers_.get()->*symbol;
      // Sizes stay between 1 and 20: Increase at 20 leaves 20, and Decrease at 1 leaves 1.
      s.setSize(std::min(s.size() + 1, 20));
      ShowMarkerSwatches();
    });
    connect(menu->addAction(QStringLiteral("Decrease Size")), &QAction::triggered, this, [this, symbol] {
      cv::mc::Symbol& s = markers_.get()->*symbol;
      s.setSize(std::max(s.size() - 1, 1));
      ShowMarkerSwatches();
    });
    menu->addSeparator();
    for (int i = 0; i < t.presets.size(); ++i) {
      const auto preset = t.preset;
      connect(menu->addAction(t.presets[i]), &QAction::triggered, this, [this, preset, i] {
        (markers_.get()->*preset)(i + 1);
        ShowMarkerSwatches();
      });
    }
    button->setMenu(menu);
    // In this popup mode a click on the button still picks the tool, and only its arrow opens the
    // menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }

  // Text modes: 0 point text, 1 linear text, 2 block text; only the chosen one is checked.
  if (QToolButton* button = ToolButton(QStringLiteral("buttonAddTextMarker"))) {
    auto* menu = new QMenu(button);
    connect(menu->addAction(QStringLiteral("Edit Symbol...")), &QAction::triggered, this,
            [this] { EditTextSymbol(*markers_, this); });
    menu->addSeparator();
    // A QActionGroup is exclusive by default, so checking one mode unchecks the others.
    auto* modes = new QActionGroup(menu);
    const QStringList names = {QStringLiteral("Point Text"), QStringLiteral("Linear Text"), QStringLiteral("Block Text")};
    for (int mode = 0; mode < names.size(); ++mode) {
      QAction* item = menu->addAction(names[mode]);
      item->setCheckable(true);
      // The initial check follows the current TextMarkerMode.
      item->setChecked(mode == TextMarkerMode);
      modes->addAction(item);
      connect(item, &QAction::triggered, this, [this, mode] { TextMarkerMode = mode; });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

void TfrmMap::ShowMarkerSwatches() {
  const QIcon point(PointSwatch(*markers_)), line(LineSwatch(*markers_));
  // Each swatch is drawn from the current symbols and goes on both the toolbar button and the menu
  // item of the same tool. A button or item that is not found is skipped.
  for (const auto& [button, item, icon] : {std::tuple{"buttonAddPointMarker", "mniAddPointMarker", &point},
                                           std::tuple{"buttonAddLineMarker", "mniAddLineMarker", &line}}) {
    if (QToolButton* b = ToolButton(QLatin1String(button))) b->setIcon(*icon);
    if (QAction* a = findChild<QAction*>(QLatin1String(item))) a->setIcon(*icon);
  }
}
