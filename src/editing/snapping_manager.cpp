/*
 * Drives a snapping sketch from clicks and mouse rests and draws it on the view's tracking layer.
 * Click and HoverMove are the entry points: they gather candidates through GatherAndSelect, cycle
 * or accept them, add raw vertices, undo or finish, and then redraw through DrawSketch.
 * Candidates, Vertices, CandidateActive, CandidateIndex and Current form the shared state: while
 * CandidateActive is set, Current is Candidates[CandidateIndex] and is drawn as a cross after the
 * last vertex. Drawing uses tracking symbols 0 to 3, which StartSketch sets up and Click calls for
 * an empty sketch.
 */
#include "editing/snapping_manager.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "component/custom_symbol.h"
#include "component/geometry.h"
#include "component/map_view.h"
#include "document/text_encodings.h"
#include "editing/snapping_gather.h"

namespace {

using cv::mc::Point;

// Uses fixed 15 decimals, so 2 becomes 2.000000000000000.
QString number(double value) { return QString::asprintf("%.15f", value); }

// The polygon of a rectangle, ellipse or circle sketch spanned by its first two vertices.
std::vector<Point> areaOutline(GSketchKind kind, const GSnappingCoordinate& s, const GSnappingCoordinate& p) {
  // The rectangle is spanned by the two points in either order and returned closed, starting at
  // the top-left corner and running clockwise.
  if (kind == sketchRectangle) {
    const double left = std::min(s.X, p.X), right = std::max(s.X, p.X);
    const double bottom = std::min(s.Y, p.Y), top = std::max(s.Y, p.Y);
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  }
  // s is the centre and p a corner of the bounding box. For s (0,0) and p (3,4), the ellipse has
  // radii 3 and 4, while the circle takes the distance 5 as its radius.
  double rx = std::abs(p.X - s.X), ry = std::abs(p.Y - s.Y);
  if (kind == sketchCircle) rx = ry = std::hypot(p.X - s.X, p.Y - s.Y);
  return cv::mc::geometry::ellipseRing(cv::mc::Rect{s.X - rx, s.Y + ry, s.X + rx, s.Y - ry});
}

cv::mc::Symbol lineSymbol(int style, int size) {
  cv::mc::Symbol symbol(cv::mc::symbolLine);
  symbol.setStyle(style);
  symbol.setSize(size);
  symbol.setColour(Qt::black);
  return symbol;
}

}  // namespace

// The single-shot timer marks a rest: HoverElapsed becomes true once the interval passes without a
// restart, and HoverMove reads it on the next move.
GSnappingManager::GSnappingManager() : hoverTimer_(std::make_unique<QTimer>()) {
  hoverTimer_->setSingleShot(true);
  QObject::connect(hoverTimer_.get(), &QTimer::timeout, [this] { HoverElapsed = true; });
}

GSnappingManager::~GSnappingManager() = default;

// Resets the sketch to empty with the given kind; the hover state and Current are left untouched.
void GSnappingManager::ClearSketch(GSketchKind kind) {
  Candidates.Clear();
  Vertices.Clear();
  CandidateActive = false;
  CandidateIndex = 0;
  Complete = false;
  SketchKind = kind;
}

void GSnappingManager::StartSketch(cv::mc::MapView* view, GSketchKind kind) {
  ClearSketch(kind);
  if (!view) return;
  cv::mc::TrackingLayer& tracking = view->trackingLayer();
  // The tracking layer gets at least four symbol slots: 0 draws the sketch line, 1 the candidate
  // cross, 2 the dotted tail and 3 the arrow tail. These are the indices DrawSketch and DrawTail
  // pass.
  if (tracking.symbolCount() < 4) tracking.setSymbolCount(4);
  tracking.setSymbol(0, lineSymbol(cv::mc::lineSolid, 1));
  cv::mc::Symbol candidate(cv::mc::symbolMarker);
  candidate.setStyle(cv::mc::markerCross);
  candidate.setSize(10);
  candidate.setColour(Qt::black);
  tracking.setSymbol(1, candidate);
  tracking.setSymbol(2, lineSymbol(cv::mc::lineDot, 1));
  cv::mc::Symbol arrows = lineSymbol(cv::mc::lineSolid, 5);
  arrows.setCustomSymbol(cv::mc::CustomSymbolRegistry::instance().create(QStringLiteral("MSSymbol.LS_Arrows")));
  tracking.setSymbol(3, arrows);
}

// The kind falls back to a point sketch, and the cleared sketch is drawn at once so the old line
// and marker leave the view.
void GSnappingManager::ResetSketch(cv::mc::MapView* view) {
  StopHover();
  ClearSketch(sketchPoint);
  DrawSketch(view);
}

// A point sketch completes at exactly one vertex. Arrows, rectangles, ellipses and circles (the
// kinds from sketchArrow on) complete at exactly two. Polylines and polygons complete only through
// FinishSketch, so their Complete is left alone here.
void GSnappingManager::UpdateCompletion() {
  if (SketchKind == sketchPoint)
    Complete = Vertices.Count() == 1;
  else if (SketchKind >= sketchArrow)
    Complete = Vertices.Count() == 2;
}

void GSnappingManager::AddVertex(const QString& name, double x, double y) {
  StopHover();
  const GSnappingCoordinate vertex{name, x, y};
  // A vertex at the same place as the last one is not added again, but completion is still
  // re-evaluated.
  if (!Vertices.EndsWith(vertex)) Vertices.Add(vertex);
  UpdateCompletion();
}

void GSnappingManager::AcceptCandidate() {
  StopHover();
  if (!Vertices.EndsWith(Current)) Vertices.Add(Current);
  UpdateCompletion();
  CandidateActive = false;
  CandidateIndex = 0;
}

// Undo steps back one stage: an offered candidate is dropped first, and the last vertex is removed
// only when no candidate is offered. Complete is not recomputed.
void GSnappingManager::UndoLast() {
  if (CandidateActive) {
    CandidateActive = false;
    Candidates.Clear();
  } else if (!Vertices.IsEmpty()) {
    Vertices.RemoveLast();
  }
}

void GSnappingManager::NextCandidate() {
  if (!CandidateActive || Candidates.IsEmpty()) return;
  // Cycles through the candidates nearest first and wraps around, so with 3 candidates the index
  // goes 0, 1, 2, 0.
  CandidateIndex = (CandidateIndex + 1) % Candidates.Count();
  Current = Candidates[CandidateIndex];
}

// The sketch's vertices become the first candidates, so the sketch can also snap to its own
// points.
void GSnappingManager::UseOwnVertices() {
  Candidates.Clear();
  Candidates.AddCopies(Vertices);
}

bool GSnappingManager::SelectNearest(double x, double y) {
  StopHover();
  Reference = {QString(), x, y};
  CandidateIndex = 0;
  // Candidates must already be sorted nearest first, as GatherSnappingPoints leaves them, so index
  // 0 is the one offered. An empty list leaves no candidate active and returns false. The hover
  // was stopped above, so the next mouse move begins a fresh rest.
  CandidateActive = !Candidates.IsEmpty();
  if (CandidateActive) Current = Candidates[0];
  return CandidateActive;
}

bool GSnappingManager::GatherAndSelect(const TLayerManager& layers, double x, double y) {
  UseOwnVertices();
  // The sketch's own vertices compete at any distance; the themes' points within their tolerance.
  GatherSnappingPoints(layers, Candidates, nullptr, true, 0, x, y);
  return SelectNearest(x, y);
}

void GSnappingManager::DrawSketch(cv::mc::MapView* view) const {
  if (!view) return;
  cv::mc::TrackingLayer& tracking = view->trackingLayer();
  // Every engine tag is cleared, the tail included, so a caller showing the rubber band must call
  // DrawTail again after this.
  for (const char* tag : {kSnappingLineTag, kSnappingPointTag, kSnappingTailTag})
    tracking.removeEvents(QLatin1String(tag));
  // A single vertex draws no line; when a candidate is offered, the line runs on to it as a
  // preview.
  if (Vertices.Count() >= 2) {
    std::vector<Point> line;
    for (const GSnappingCoordinate& v : Vertices.Items()) line.push_back({v.X, v.Y});
    if (CandidateActive) line.push_back({Current.X, Current.Y});
    tracking.addEvent(cv::mc::Shape::line({line}), 0, QLatin1String(kSnappingLineTag));
  }
  if (CandidateActive) tracking.addEvent(cv::mc::Shape::point(Current.X, Current.Y), 1, QLatin1String(kSnappingPointTag));
  view->refreshTrackingLayer();
}

void GSnappingManager::DrawTail(cv::mc::MapView* view, double x, double y) const {
  if (!view) return;
  cv::mc::TrackingLayer& tracking = view->trackingLayer();
  tracking.removeEvents(QLatin1String(kSnappingTailTag));
  // The tail runs from the last vertex to the offered candidate, or else to the mouse. A point
  // sketch draws no tail, but the layer is still refreshed so an old tail disappears.
  if (SketchKind != sketchPoint && !Vertices.IsEmpty()) {
    const GSnappingCoordinate p = CandidateActive ? Current : GSnappingCoordinate{QString(), x, y};
    const GSnappingCoordinate& s = Vertices[0];
    const GSnappingCoordinate& last = Vertices.Last();
    std::vector<Point> tail{{last.X, last.Y}};
    switch (SketchKind) {
      case sketchPolygon: tail.insert(tail.end(), {{p.X, p.Y}, {s.X, s.Y}}); break;
      // With one vertex, last is s, and the tail outlines the whole rectangle s, (s.X,p.Y), p,
      // (p.X,s.Y), s.
      case sketchRectangle: tail.insert(tail.end(), {{s.X, p.Y}, {p.X, p.Y}, {p.X, s.Y}, {s.X, s.Y}}); break;
      case sketchEllipse:
      case sketchCircle: {
        const std::vector<Point> outline = areaOutline(SketchKind, s, p);
        tail.clear();
        // Here the tail is the outline alone, thinned to every 12th point plus the closing last
        // one.
        for (size_t i = 0; i < outline.size(); i += 12) tail.push_back(outline[i]);
        tail.push_back(outline.back());
        break;
      }
      // Polylines and arrows stretch one segment from the last vertex to p, and arrows draw it
      // with the arrow symbol 3.
      default: tail.push_back({p.X, p.Y}); break;
    }
    tracking.addEvent(cv::mc::Shape::line({tail}), SketchKind == sketchArrow ? 3 : 2, QLatin1String(kSnappingTailTag));
  }
  view->refreshTrackingLayer();
}

QString GSnappingManager::SketchText() const {
  if (!Complete || Vertices.IsEmpty()) return {};
  QString text;
  switch (SketchKind) {
    case sketchPoint: return QStringLiteral("21@") + number(Vertices[0].X) + u'@' + number(Vertices[0].Y);
    case sketchPolyline:
    case sketchArrow:
    case sketchPolygon:
      text = (SketchKind == sketchPolygon ? QStringLiteral("23@1@") : QStringLiteral("22@1@")) +
             QString::number(Vertices.Count());
      for (const GSnappingCoordinate& v : Vertices.Items()) text += u'@' + number(v.X) + u'@' + number(v.Y);
      return text;
    default:
      // Rectangles, ellipses and circles are built from their first two vertices into the closed
      // outline areaOutline gives, then written by ShapeToText.
      if (Vertices.Count() < 2) return {};
      return ShapeToText(cv::mc::Shape::polygon({areaOutline(SketchKind, Vertices[0], Vertices[1])}));
  }
}

bool GSnappingManager::Click(cv::mc::MapView* view, const TLayerManager& layers, GSketchKind startKind,
                             Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y) {
  // An empty sketch (no vertices and no candidate) restarts as startKind, which also resets the
  // tracking symbols.
  if (IsEmpty()) StartSketch(view, startKind);
  const bool left = button == Qt::LeftButton;
  // The branches are tested in order, so on a left click Alt wins over Ctrl and Shift. A middle or
  // Alt+left click offers the nearest candidate, or the next one when a candidate is already
  // offered.
  if (button == Qt::MiddleButton || (left && modifiers & Qt::AltModifier)) {
    if (CandidateActive)
      NextCandidate();
    else
      GatherAndSelect(layers, x, y);
  } else if (left && modifiers & Qt::ControlModifier) {
    UndoLast();
  } else if (left && modifiers & Qt::ShiftModifier) {
    // Shift+left snaps in one click: it gathers candidates and accepts the nearest, and adds
    // nothing when none is found.
    if (GatherAndSelect(layers, x, y)) AcceptCandidate();
  } else if (left) {
    // A plain left click accepts the offered candidate, or else places an unnamed vertex at the
    // mouse.
    if (CandidateActive)
      AcceptCandidate();
    else
      AddVertex(QString(), x, y);
  } else if (button == Qt::RightButton) {
    // A right click sets Complete for any kind, whatever its vertex count.
    if (!IsEmpty()) FinishSketch();
  }
  DrawSketch(view);
  return Complete;
}

void GSnappingManager::SetTracing(bool on) {
  Tracing = on;
  if (!on) StopHover();
}

// Records the pixel the rest is measured from and restarts the timer; a negative interval starts
// it at 0.
void GSnappingManager::StartHover(int pixelX, int pixelY, int interval, int tolerance) {
  HoverX = pixelX;
  HoverY = pixelY;
  TraceInterval = interval;
  TraceTolerance = tolerance;
  HoverElapsed = false;
  hoverTimer_->start(std::max(0, interval));
}

void GSnappingManager::StopHover() {
  hoverTimer_->stop();
  HoverElapsed = false;
  // -100 marks no rest position. With the timer stopped and HoverElapsed false, the next HoverMove
  // restarts the hover whatever the distance.
  HoverX = HoverY = -100;
}

bool GSnappingManager::HoverMove(cv::mc::MapView* view, const TLayerManager& layers, int px, int py, double x,
                                 double y, int interval, int tolerance) {
  // Tracing does nothing while a candidate is offered, so a rest never replaces the offered
  // choice; it also does nothing for an empty sketch.
  if (!Tracing || IsEmpty() || CandidateActive) return false;
  const bool running = hoverTimer_->isActive() || HoverElapsed;
  // The distance is checked against the tolerance stored by the last StartHover, and the new one
  // takes effect only on a restart. With anchor (100,100) and tolerance 5, a move to (103,104) is
  // 5 away and keeps the rest, while (104,104) is 5.66 away and restarts it.
  if (!running || std::hypot(px - HoverX, py - HoverY) > TraceTolerance) {
    StartHover(px, py, interval, tolerance);
    return false;
  }
  if (!HoverElapsed) return false;
  const int before = Vertices.Count();
  // SelectNearest and AcceptCandidate both stop the hover, so after a snap, or a rest that found
  // nothing, the next move starts a new rest. The vertex count tells whether a vertex was added,
  // since a candidate equal to the last vertex adds none.
  if (GatherAndSelect(layers, x, y)) AcceptCandidate();
  DrawSketch(view);
  return Vertices.Count() > before;
}
