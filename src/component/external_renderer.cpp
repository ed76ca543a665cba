/*
 * Holds the map view a renderer draws into as a QPointer, so map() gives null once the view is
 * gone. A single registry maps class names, compared without regard to case, to factories.
 */
#include "external_renderer.h"

#include "map_view.h"

namespace cv::mc {

MapView* ExternalRenderer::map() const { return qobject_cast<MapView*>(map_.data()); }

void ExternalRenderer::setMap(MapView* view) { map_ = view; }

ExternalRendererRegistry& ExternalRendererRegistry::instance() {
  static ExternalRendererRegistry registry;
  return registry;
}

void ExternalRendererRegistry::add(const QString& className, Factory factory) {
  for (auto& entry : entries_) {
    // Registering a name again in another case replaces the entry and keeps the new spelling.
    if (entry.first.compare(className, Qt::CaseInsensitive) == 0) {
      entry = {className, std::move(factory)};
      return;
    }
  }
  entries_.emplace_back(className, std::move(factory));
}

void ExternalRendererRegistry::remove(const QString& className) {
  std::erase_if(entries_, [&](const auto& e) { return e.first.compare(className, Qt::CaseInsensitive) == 0; });
}

QStringList ExternalRendererRegistry::classNames() const {
  QStringList names;
  for (const auto& e : entries_) names << e.first;
  return names;
}

std::shared_ptr<ExternalRenderer> ExternalRendererRegistry::create(const QString& className) const {
  for (const auto& e : entries_)
    if (e.first.compare(className, Qt::CaseInsensitive) == 0 && e.second) return e.second();
  return nullptr;
}

}  // namespace cv::mc
