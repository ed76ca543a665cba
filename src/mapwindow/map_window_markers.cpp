// The map window's drawing objects: the Drawing tools and menu items acting on its marker list.
#include <QAction>

#include "common/dialogs.h"
#include "component/map_view.h"
#include "document/layer_manager.h"
#include "editing/marker_list.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"

namespace {

// The "Marker Text" dialog: the object's lines, one per line of the box. True for Ok.
bool editText(TMarker& marker) {
  QString text = marker.Lines.join(u'\n');
  if (!cv::dialogs().inputBox(QStringLiteral("Marker Text"), QStringLiteral("Text:"), text)) return false;
  marker.Lines = text.split(u'\n');
  marker.LayoutDirty = true;
  return true;
}

}  // namespace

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
    markers_->Delete(markers_->Count() - 1);
  } else if (tag == 19) {
    if (markers_->Count() == 0 ||
        !cv::dialogs().confirm(QStringLiteral("Are you sure that you want to clear\rall of the drawing markers?")))
      return;
    markers_->Clear();
  } else {
    return;
  }
  MarkersChanged(true);
}

void TfrmMap::MarkerToolClick(TToolbarCommand command, const cv::mc::Point& at) {
  TMarkerList& list = *markers_;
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
      if (editText(*marker)) added(std::move(marker));
      return;
    }
    default: break;
  }

  int index = -1;
  TMarker* nearest = list.FindNearest(at, command == commandEditTextMarker, &index);
  if (!nearest) return;
  switch (command) {
    case commandEditTextMarker:
      nearest->SetFontSize(FontSizeForScale(nearest->TextSymbol.height(), layermanagerMap->CurrentScale()));
      if (editText(*nearest)) MarkersChanged(true);
      break;
    case commandMarkerToFront:
      list.BringToFront(index);
      MarkersChanged(false);
      break;
    case commandDeleteMarker:
      mapView->flashShape(nearest->OutlineShape(), 2);
      if (!cv::dialogs().confirm(QStringLiteral("Delete this marker?"))) return;
      list.Delete(index);
      MarkersChanged(true);
      break;
    case commandShiftMarker: {
      mapView->flashShape(nearest->OutlineShape(), 1);
      const std::optional<cv::mc::Shape> line = mapView->trackLine();
      if (!line || line->isNull()) return;
      nearest->MoveAlong(*line);
      MarkersChanged(false);
      break;
    }
    default: break;
  }
}
