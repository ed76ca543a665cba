#pragma once
// The drawing objects of a map in drawing order (the last on top), the templates new objects copy
// their symbols from, and their drawing over the map.

#include <memory>
#include <vector>

#include "editing/marker.h"

class QPainter;

namespace cv::mc {
class ViewTransform;
}

class TMarkerList {
public:
  TMarkerList();

  // Templates of new objects; always copied into an object, never shared.
  cv::mc::Symbol LineSymbol;
  cv::mc::Symbol PointSymbol;
  cv::mc::TextSymbol DefaultTextSymbol;
  // Unset, no object is drawn.
  bool ShowObjects = true;

  int Count() const { return int(markers_.size()); }
  TMarker* Marker(int index) const;
  TMarker* Add(std::unique_ptr<TMarker> marker);
  void Delete(int index);
  // Frees every object whose group equals name exactly; the empty name takes those made by hand.
  void DeleteGroup(const QString& name);
  void Clear() { markers_.clear(); }
  // Moves the object to the end of the list (on top).
  void BringToFront(int index);

  // The object nearest the point (of text objects only with textOnly), the first of equal
  // distances; null and index -1 when there is none.
  TMarker* FindNearest(const cv::mc::Point& point, bool textOnly, int* index = nullptr) const;

  // Presets 1 to 5 of the template, keeping its colour.
  void SetPointStyle(int preset);
  void SetLineStyle(int preset);

  // Symbol sizes for drawing at another resolution: remember, scale by the metafile rules, restore.
  void SaveSizes();
  void ScaleSizes(double symbolFactor, double lineFactor, double markerFactor);
  void RestoreSizes();

  // Draws every object in order (nothing when ShowObjects is unset); text is measured first where
  // its layout is out of date.
  void Draw(QPainter& painter, const cv::mc::ViewTransform& transform, double symbolScale);

private:
  std::vector<std::unique_ptr<TMarker>> markers_;
};
