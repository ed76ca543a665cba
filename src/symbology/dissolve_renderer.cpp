#include "symbology/dissolve_renderer.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>

#include "component/map_layer.h"
#include "symbology/area_union.h"
#include "symbology/feature_geometry.h"

namespace cv::sym {

const RendererSchema& R_Dissolve::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Dissolve"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("DissolveField"), PropertyType::String},
        {QStringLiteral("LabelField"), PropertyType::String},
        {QStringLiteral("DissolveFieldType"), PropertyType::Integer},
        {QStringLiteral("TextSymbol"), PropertyType::TextSymbol},
        {QStringLiteral("LabelOnParts"), PropertyType::Boolean},
    });
    return s;
  }();
  return schema;
}

R_Dissolve::R_Dissolve() : LibraryRendererOf(Schema()) {}

namespace {

using cv::mc::Shape;

// Areas count by their size, lines by their length, points alike: the part a single label goes on.
double weightOf(const Shape& shape) {
  switch (shape.type()) {
    case cv::mc::shapePolygon: return shape.area();
    case cv::mc::shapeLine: return shape.length();
    default: return 0;
  }
}

// A thread merges groups of at least this many features between them; a dissolve takes at most
// kMostThreads.
constexpr std::size_t kFeaturesPerThread = 5000;
constexpr std::size_t kMostThreads = 8;

// Calls work(0) to work(count - 1), on threads threads (this one among them), each index once.
// False when cancel was set before every index was done.
bool runShared(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
               const std::atomic<bool>* cancel) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    while (!cancel || !*cancel) {
      const std::size_t i = next++;
      if (i >= count) return;
      work(i);
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(worker);
  } catch (const std::system_error&) {
    // No more threads to be had: those started and this one share the work.
  }
  worker();
  for (std::thread& helper : helpers) helper.join();
  return !cancel || !*cancel;
}

}  // namespace

QStringList R_Dissolve::requiredFields() const { return {dissolveField()}; }

bool R_Dissolve::derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
                        std::vector<DerivedShape>& out) const {
  QStringList fields;
  if (!dissolveField().isEmpty()) fields << dissolveField();
  const int valueAt = fields.isEmpty() ? -1 : 0;
  QString label = labelField();
  if (!label.isEmpty() && layer.fieldIndex(label) < 0) {
    reportOnce(layer, QStringLiteral("the label field \"%1\" of its dissolve renderer is not in its table; the "
                                     "dissolved shapes are drawn without labels.")
                          .arg(label));
    label.clear();
  }
  const int labelAt = label.isEmpty() ? -1 : int(fields.size());
  if (labelAt >= 0) fields << label;

  std::vector<SourceFeature> features;
  if (!readFeatures(layer, box, fields, features, cancel)) return false;

  // The groups in the order their first feature comes.
  struct Group {
    std::vector<std::size_t> members;
    QString label;
  };
  std::vector<Group> groups;
  QHash<QString, std::size_t> groupOf;
  const bool numeric = dissolveFieldType() != 0;
  for (std::size_t i = 0; i < features.size(); ++i) {
    const QVariant value = valueAt >= 0 ? features[i].values.value(valueAt) : QVariant();
    bool isNumber = false;
    const double number = numeric ? value.toDouble(&isNumber) : 0;
    const QString key = isNumber ? QString::number(number, 'g', 17) : value.toString();
    auto it = groupOf.constFind(key);
    if (it == groupOf.constEnd()) {
      it = groupOf.insert(key, groups.size());
      groups.push_back({{}, labelAt >= 0 ? features[i].values.value(labelAt).toString() : QString()});
    }
    groups[it.value()].members.push_back(i);
  }

  // Each group is merged on its own, the groups shared out among a few threads when there are many
  // features; the results are kept in the order of the groups.
  struct Merged {
    std::vector<Shape> parts, labels;
  };
  std::vector<Merged> merged(groups.size());
  auto mergeGroup = [&](std::size_t index) {
    const Group& group = groups[index];
    GEOSContextHandle_t h = cv::mc::geos::context();
    std::vector<GeometryPtr> members;
    members.reserve(group.members.size());
    for (std::size_t i : group.members) members.push_back(validGeometry(features[i].shape));
    GeometryPtr united = layer.shapeType() == cv::mc::shapePolygon ? uniteAreas(std::move(members)) : unite(std::move(members));
    if (united && GEOSGeom_getDimensions_r(h, united.get()) == 1)
      if (GeometryPtr lines{GEOSLineMerge_r(h, united.get())}) united = std::move(lines);
    std::vector<Shape> parts = singleShapes(united.get());
    // GEOS could not merge them even repaired: the features are drawn as they are.
    if (!united)
      for (std::size_t i : group.members) parts.push_back(features[i].shape);
    if (parts.empty() || group.label.isEmpty()) {
      merged[index].parts = std::move(parts);
      return;
    }
    std::vector<Shape> labelled;
    if (labelOnParts()) {
      labelled = parts;
    } else {
      auto largest = std::max_element(parts.begin(), parts.end(),
                                      [](const Shape& a, const Shape& b) { return weightOf(a) < weightOf(b); });
      labelled.push_back(*largest);
    }
    for (const Shape& part : labelled)
      if (Shape at = labelPoint(part); !at.isNull()) merged[index].labels.push_back(std::move(at));
    merged[index].parts = std::move(parts);
  };
  const unsigned threads = features.size() < kFeaturesPerThread
                               ? 1
                               : unsigned(std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()),
                                                                 features.size() / kFeaturesPerThread, kMostThreads}));
  if (!runShared(groups.size(), threads, mergeGroup, cancel)) return false;

  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (Shape& part : merged[g].parts) out.push_back({std::move(part), DerivedShape::Role::Shape, {}});
    for (Shape& at : merged[g].labels) out.push_back({std::move(at), DerivedShape::Role::Label, groups[g].label});
  }
  return true;
}

}  // namespace cv::sym
