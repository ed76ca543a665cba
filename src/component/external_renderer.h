#pragma once
// Renderers provided by libraries outside the component (buffers, boundaries, database-linked
// classes, ...): created by class name from a registry, configured through named properties, and
// given the map view they draw into. The component calls draw() like for its own renderers.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "renderer.h"

namespace cv::mc {

class MapView;

class ExternalRenderer : public Renderer {
public:
  RendererKind kind() const override { return RendererKind::External; }

  // The class name it was created by, e.g. "MSSymbol.R_Buffer".
  virtual QString className() const = 0;
  virtual QStringList propertyNames() const = 0;
  // An invalid QVariant for an unknown name. Symbols and text symbols travel as
  // QVariant::fromValue(Symbol) and QVariant::fromValue(TextSymbol).
  virtual QVariant property(const QString& name) const = 0;
  // False for an unknown name or a value of the wrong kind.
  virtual bool setProperty(const QString& name, const QVariant& value) = 0;

  // Whether a copy (clone()) may draw on another thread than the map view's, as the map window's
  // drawing worker does. Renderers that reach the view or other objects of its thread while they
  // draw say no, and draw on the view's thread.
  virtual bool drawsInAnyThread() const { return false; }

  // The map view the renderer draws into.
  MapView* map() const;
  void setMap(MapView* view);

private:
  QPointer<QObject> map_;
};

class ExternalRendererRegistry {
public:
  using Factory = std::function<std::shared_ptr<ExternalRenderer>()>;

  static ExternalRendererRegistry& instance();

  // Registers (or replaces) a renderer class; names compare without regard to case.
  void add(const QString& className, Factory factory);
  void remove(const QString& className);
  QStringList classNames() const;
  // A new renderer, or null when the class is unknown.
  std::shared_ptr<ExternalRenderer> create(const QString& className) const;

private:
  std::vector<std::pair<QString, Factory>> entries_;
};

}  // namespace cv::mc
