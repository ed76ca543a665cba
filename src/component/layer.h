#pragma once
// Base of every layer in the map view's layer collection.

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <memory>

#include "geometry_types.h"

namespace cv::mc {

class CoordinateSystem;
class Renderer;
class Symbol;

enum class LayerKind { Map, Image };

// True when a cancel flag is given and set. Reads and drawings check it at every feature or block.
inline bool cancelRequested(const std::atomic<bool>* flag) { return flag && flag->load(std::memory_order_relaxed); }

class Layer {
public:
  virtual ~Layer();
  virtual LayerKind kind() const = 0;

  QString name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  // In the layer's own coordinates.
  virtual Rect extent() const = 0;
  std::shared_ptr<CoordinateSystem> coordinateSystem() const { return coordinateSystem_; }
  void setCoordinateSystem(std::shared_ptr<CoordinateSystem> cs) { coordinateSystem_ = std::move(cs); }
  // Text of the last failure of an operation on this layer; empty after success.
  QString lastError() const { return lastError_; }

  // Never reused within the process: tells this layer from one made later at the same address.
  quint64 id() const { return id_; }
  // Grows whenever the layer's data change (edits), so that copies of the layer know they are stale.
  virtual quint64 dataRevision() const { return revision_; }
  void noteDataChanged() { ++revision_; }

protected:
  Layer();
  void setLastError(const QString& text) const { lastError_ = text; }

private:
  const quint64 id_;
  quint64 revision_ = 0;
  QString name_;
  bool visible_ = true;
  std::shared_ptr<CoordinateSystem> coordinateSystem_;
  mutable QString lastError_;
};

}  // namespace cv::mc
