// The map window's selection and measuring: the Select Records tool with its search shapes and
// relations, the spatial overlay, select all and clear, and the Measure tool.
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "common/dialogs.h"
#include "component/geometry.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "documentwindows/layer_toc.h"
#include "documentwindows/query_builder.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "mapwindow/measure.h"
#include "mapwindow/spatial_overlay_dialog.h"
#include "script/feature_lookup.h"
#include "widgets/run_form.h"

namespace {

// The search shapes of the Select Records tool (menu item tags).
enum TSearchShape { searchPoint = 1, searchLine = 2, searchRectangle = 3, searchCircle = 4, searchPolygon = 5 };

// The checked item's tag of an exclusive group, or fallback when none is checked.
int checkedTag(const QActionGroup* group, int fallback) {
  // A null group and a group with nothing checked both give the fallback; otherwise the checked
  // action's "tag" property is returned as an int.
  const QAction* checked = group ? group->checkedAction() : nullptr;
  return checked ? checked->property("tag").toInt() : fallback;
}

}  // namespace

void TfrmMap::CreateSelectionMenus() {
  // Builds a checkable item and adds it to the group, so at most one item of each group is checked
  // at a time. The item is returned so the caller can check the default with a chained setChecked.
  auto exclusive = [this](QMenu* menu, QActionGroup* group, const char* name, const char* caption, int tag,
                          const char* hint) {
    QAction* item = AddMenuItem(menu, QLatin1String(name), QLatin1String(caption), tag);
    item->setCheckable(true);
    if (hint) SetHint(item, QLatin1String(hint));
    group->addAction(item);
    return item;
  };
  pmuSearchShapes = new QMenu(QStringLiteral("Search Shapes"), this);
  pmuSearchShapes->setObjectName(QStringLiteral("pmuSearchShapes"));
  pmuSearchShapes->setToolTipsVisible(true);
  searchShapes_ = new QActionGroup(this);
  // No circle item is added here, so the circle tag is never checked from this menu; SearchShape
  // also turns a circle tag into point.
  exclusive(pmuSearchShapes, searchShapes_, "mniSearchPoint", "Point", searchPoint, nullptr);
  exclusive(pmuSearchShapes, searchShapes_, "mniSearchLine", "Line", searchLine, nullptr);
  exclusive(pmuSearchShapes, searchShapes_, "mniSearchRectangle", "Rectangle", searchRectangle, nullptr)
      ->setChecked(true);
  exclusive(pmuSearchShapes, searchShapes_, "mniSearchPolygon", "Polygon", searchPolygon, nullptr);
  pmuSearchShapes->addSeparator();
  // Relations get a group of their own in the same menu, so one shape and one relation stay
  // checked side by side.
  searchRelations_ = new QActionGroup(this);
  exclusive(pmuSearchShapes, searchRelations_, "mniRelationExtentOverlap", "Extent Overlap",
            cv::mc::relationExtentOverlap, "Returns features whose extents overlap the extent of the search feature.");
  exclusive(pmuSearchShapes, searchRelations_, "mniRelationLineCross", "Line Cross", cv::mc::relationLineCross,
            "Returns features that intersect the search feature.");
  exclusive(pmuSearchShapes, searchRelations_, "mniRelationEdgeTouch", "Edge Touch / Area Intersect",
            cv::mc::relationEdgeTouchOrAreaIntersect,
            "Returns features that touch the search feature, are wholly or partially within the search feature, "
            "or wholly or partially contain the search feature(s).");
  // Containing is checked by default, which is also SearchRelation's fallback when nothing is
  // checked.
  exclusive(pmuSearchShapes, searchRelations_, "mniRelationContaining", "Containing", cv::mc::relationContaining,
            "Returns features that are wholly contained within the search feature.")
      ->setChecked(true);
  pmuSearchShapes->addSeparator();
  mniPromptForSQL = AddMenuItem(pmuSearchShapes, QStringLiteral("mniPromptForSQL"), QStringLiteral("Prompt for SQL"));
  mniPromptForSQL->setCheckable(true);
  SetHint(mniPromptForSQL, QStringLiteral("Prompt for an additional SQL statement after the selection has been made."));
  // Relations and the expression apply to dragged shapes only.
  auto followShape = [this] {
    const bool dragged = SearchShape() != searchPoint;
    for (QAction* item : searchRelations_->actions()) item->setEnabled(dragged);
    mniPromptForSQL->setEnabled(dragged);
  };
  connect(searchShapes_, &QActionGroup::triggered, this, followShape);
  followShape();
  // When the button is found, Qt's MenuButtonPopup lets a click on the button run the tool while
  // its arrow opens the menu.
  if (QToolButton* select = ToolButton(QStringLiteral("buttonSelectRecords"))) {
    select->setMenu(pmuSearchShapes);
    select->setPopupMode(QToolButton::MenuButtonPopup);
  }

  pmuMeasure = new QMenu(QStringLiteral("Measure"), this);
  pmuMeasure->setObjectName(QStringLiteral("pmuMeasure"));
  pmuMeasure->setToolTipsVisible(true);
  measureKinds_ = new QActionGroup(this);
  exclusive(pmuMeasure, measureKinds_, "mniMeasureDistance", "Distance", measureDistance,
            "Measure the length of a line (snapping enabled)")
      ->setChecked(true);
  exclusive(pmuMeasure, measureKinds_, "mniMeasureArea", "Area", measureArea,
            "Measure the area of a polygon (snapping enabled)");
  exclusive(pmuMeasure, measureKinds_, "mniMeasurePerimeter", "Perimeter", measurePerimeter,
            "Measure the perimeter of a polygon (snapping enabled)");
  if (QToolButton* measure = ToolButton(QStringLiteral("buttonMeasure"))) {
    measure->setMenu(pmuMeasure);
    measure->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // UpdateCommandStates enables a named component only when available_ contains that name; every
  // item built here, and the SQL prompt, is handed to Available under its object name.
  for (QActionGroup* group : {searchShapes_, searchRelations_, measureKinds_})
    for (QAction* item : group->actions()) Available({item->objectName()});
  Available({mniPromptForSQL->objectName()});
}

// Only line, rectangle and polygon pass through unchanged. Any other tag becomes point, including
// circle, an unknown tag and an empty group. For example, tag 4 (circle) gives 1.
int TfrmMap::SearchShape() const {
  const int shape = checkedTag(searchShapes_, searchPoint);
  return shape == searchLine || shape == searchRectangle || shape == searchPolygon ? shape : searchPoint;
}

int TfrmMap::SearchRelation() const { return checkedTag(searchRelations_, cv::mc::relationContaining); }

int TfrmMap::MeasureKind() const { return checkedTag(measureKinds_, measureDistance); }

// The current theme when it is a feature theme.
TLayer* TfrmMap::CurrentFeatureTheme() const {
  // Returns null when there is no current layer or it is not a map layer, so every selection
  // command returns early on such themes.
  TLayer* layer = layertocView->CurrentLayer();
  return layer && layer->IsMapLayer() ? layer : nullptr;
}

void TfrmMap::AfterSelecting() {
  // The refresh goes first, so the command states, such as those that need a non-empty selection,
  // are recomputed after the new selection is drawn.
  layermanagerMap->Refresh(true);
  UpdateCommandStates();
}

// A plain click or drag replaces the selection; with Shift it adds, with Ctrl it toggles.
void TfrmMap::SelectRecordsClick(Qt::KeyboardModifiers modifiers, const cv::mc::Point& at, int shape) {
  TLayer* layer = CurrentFeatureTheme();
  if (!layer) return;
  const bool shift = modifiers & Qt::ShiftModifier;
  // With neither Shift nor Ctrl the selection is cleared first, so the toggle below acts as a
  // plain replace. With both keys held, Shift wins and features are added.
  if (!shift && !(modifiers & Qt::ControlModifier)) layer->ClearSelection();
  const int mode = shift ? selectionAdd : selectionToggle;
  if (shape == searchPoint) {
    // When PointInLayer finds nothing, no feature is selected. AfterSelecting still runs because
    // the selection may already have been cleared.
    const std::optional<TLayerPoint> point = PointInLayer(*layermanagerMap, *layer, at, layer->IDTolerance);
    if (point) {
      cv::BusyCursor busy;
      layer->SelectNearPoint(mode, point->point.x, point->point.y, point->tolerance);
    }
    AfterSelecting();
    return;
  }
  // A rectangle is tracked as a Rect and wrapped into a Shape, so every branch yields the same
  // type. Circle has its own branch even though SearchShape never passes it.
  std::optional<cv::mc::Shape> drawn;
  switch (shape) {
    case searchLine: drawn = mapView->trackLine(); break;
    case searchPolygon: drawn = mapView->trackPolygon(); break;
    case searchCircle: drawn = mapView->trackCircle(); break;
    default:
      if (const std::optional<cv::mc::Rect> box = mapView->trackRectangle()) drawn = cv::mc::Shape::rectangle(*box);
      break;
  }
  // A cancelled or empty sketch selects nothing, but the clear above has already happened.
  if (!drawn || drawn->isNull()) {
    AfterSelecting();  // the selection may have been cleared
    return;
  }
  QString expression;
  // Cancelling the SQL box does not abort the search; the expression is emptied and the selection
  // runs unfiltered.
  if (mniPromptForSQL->isChecked() && !cv::dialogs().inputBox(QStringLiteral("Cartoveris Query"), QStringLiteral("SQL"), expression))
    expression.clear();
  repaint();
  {
    cv::BusyCursor busy;
    // The sketch is in map coordinates and is converted into the layer's own coordinate system
    // before the search. The expression is trimmed, so a blank entry becomes empty.
    layer->SelectByShapeRelation(layer->MapToLayer(*drawn, layermanagerMap->MapCoordinateSystem.get()),
                                 SearchRelation(), true, mode, expression.trimmed());
  }
  AfterSelecting();
}

void TfrmMap::SpatialOverlay() {
  TLayer* layer = CurrentFeatureTheme();
  if (!layer) return;
  TLayer* other = TLayerTOC::ChooseLayer(QStringLiteral("Select Records Using..."), layermanagerMap, layer, true);
  // Cancelling the choice, or choosing an SDE theme, ends the overlay without changing the
  // selection.
  if (!other || other->TypeOfLayer == layerSDE) return;
  TfrmSpatialOverlay options(this);
  options.setWindowTitle(QStringLiteral("Current Theme Selection Criteria..."));
  if (!cv::runForm(options)) return;
  QString expression;
  // Unlike the Select Records prompt, cancelling this box aborts the whole overlay.
  if (!cv::dialogs().inputBox(QStringLiteral("Optional SQL Statement..."), QStringLiteral("SQL"), expression)) return;
  {
    cv::BusyCursor busy;
    // The overlay always replaces the selection: it clears, then adds whatever matches the other
    // theme.
    layer->ClearSelection();
    layer->SelectByTheme(*other, options.Relation(), true, selectionAdd, expression.trimmed());
  }
  AfterSelecting();
}

void TfrmMap::QueryBuilderCommand() {
  TLayer* layer = CurrentFeatureTheme();
  // The map is only refreshed when SelectThroughQueryBuilder returns true.
  if (layer && SelectThroughQueryBuilder(*layer, this)) AfterSelecting();
}

void TfrmMap::SelectAllFeatures(bool all) {
  TLayer* layer = CurrentFeatureTheme();
  if (!layer) return;
  {
    cv::BusyCursor busy;
    if (all)
      layer->SelectAll();
    else
      layer->ClearSelection();
  }
  AfterSelecting();
}

void TfrmMap::MeasureClick() {
  const int kind = MeasureKind();
  // Distance is sketched as a line; area and perimeter are sketched as polygons.
  const std::optional<cv::mc::Shape> sketch = kind == measureDistance ? mapView->trackLine() : mapView->trackPolygon();
  // Command states are updated after tracking ends, even when the sketch was cancelled.
  UpdateCommandStates();
  if (!sketch || sketch->isNull()) return;
  QString text;
  {
    cv::BusyCursor busy;
    text = MeasureText(*sketch, kind, *layermanagerMap);
  }
  // An empty result leaves the panel's old text in place, while the tooltip is set to the new text
  // either way. The leading space pads the text away from the panel edge.
  if (!text.isEmpty()) panelGeneralInformation->setText(u' ' + text);
  panelGeneralInformation->setToolTip(text);
}
