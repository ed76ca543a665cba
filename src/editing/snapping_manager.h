#pragma once
// The snapping engine of a map window: the sketch the user draws with a snapping tool (a point,
// polyline, arrow, polygon, rectangle, ellipse or circle), the candidates offered around the
// mouse from the snapping themes, the sketch and its rubber band on the view's tracking layer,
// and hover tracing, which snaps by itself when the mouse rests.

#include <Qt>
#include <QString>
#include <memory>

#include "editing/snapping_coordinates.h"

class QTimer;
class TLayerManager;
namespace cv::mc {
class MapView;
}

enum GSketchKind : unsigned char {
  sketchPoint,
  sketchPolyline,
  sketchPolygon,
  sketchArrow,
  sketchRectangle,
  sketchEllipse,
  sketchCircle
};

// The tags of the tracking-layer events the engine draws.
inline constexpr char kSnappingLineTag[] = "Snapping Line";
inline constexpr char kSnappingPointTag[] = "Snapping Point";
inline constexpr char kSnappingTailTag[] = "Snapping Tail";

class GSnappingManager {
public:
  GSnappingManager();
  ~GSnappingManager();
  GSnappingManager(const GSnappingManager&) = delete;
  GSnappingManager& operator=(const GSnappingManager&) = delete;

  GSnappingCoordinateList Candidates;
  GSnappingCoordinateList Vertices;
  bool CandidateActive = false;
  int CandidateIndex = 0;
  GSketchKind SketchKind = sketchPoint;
  GSnappingCoordinate Current;
  GSnappingCoordinate Reference;
  bool Complete = false;
  bool Tracing = false;
  bool HoverElapsed = false;
  int HoverX = -100;
  int HoverY = -100;
  int TraceTolerance = 5;    // pixels
  int TraceInterval = 250;   // milliseconds
  QTimer& HoverTimer() const { return *hoverTimer_; }

  // view may be null (no drawing then).
  void StartSketch(cv::mc::MapView* view, GSketchKind kind);
  void ResetSketch(cv::mc::MapView* view);
  void AddVertex(const QString& name, double x, double y);
  void AcceptCandidate();
  void FinishSketch() { Complete = true; }
  void UndoLast();
  void NextCandidate();
  void UseOwnVertices();
  bool SelectNearest(double x, double y);
  bool IsEmpty() const { return !CandidateActive && Vertices.IsEmpty(); }

  void DrawSketch(cv::mc::MapView* view) const;
  void DrawTail(cv::mc::MapView* view, double x, double y) const;
  // The completed sketch as shape text; empty while it is incomplete.
  QString SketchText() const;

  // A click of a snapping tool at the map point (x, y). An empty sketch starts as startKind.
  // Returns whether the sketch is complete.
  bool Click(cv::mc::MapView* view, const TLayerManager& layers, GSketchKind startKind, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers, double x, double y);
  // Offers the candidate nearest to (x, y) among the snapping themes' points and the sketch's
  // own vertices (a middle click).
  bool GatherAndSelect(const TLayerManager& layers, double x, double y);

  void SetTracing(bool on);
  void StartHover(int pixelX, int pixelY, int interval, int tolerance);
  void StopHover();
  // Hover tracing at a mouse move to pixel (px, py), map point (x, y): a move beyond the hover
  // tolerance restarts the hover; a rest past the interval snaps to the nearest candidate.
  // Returns whether a vertex was added.
  bool HoverMove(cv::mc::MapView* view, const TLayerManager& layers, int px, int py, double x, double y, int interval,
                 int tolerance);

private:
  void ClearSketch(GSketchKind kind);
  void UpdateCompletion();
  std::unique_ptr<QTimer> hoverTimer_;
};

// A map window that owns a snapping engine (the script commands reach it through their
// interpreter's parent window).
class TSnappingHost {
public:
  virtual ~TSnappingHost() = default;
  virtual GSnappingManager& SnappingManager() = 0;
};
