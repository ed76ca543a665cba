/*
 * Finds the attribute fields that a renderer tree draws by and that a layer's table lacks.
 * drawingField picks the field out of the classification and label families by trying each cast in
 * turn. missingFields walks the tree depth first through collectMissing. The walk goes into each
 * group member and into a label placer's background renderer, and lacksField tests each field
 * against the layer.
 */
#include "renderer_fields.h"

#include "class_breaks_renderer.h"
#include "dot_density_renderer.h"
#include "group_renderer.h"
#include "label_placer_renderer.h"
#include "label_renderer.h"
#include "map_layer.h"
#include "value_map_renderer.h"

namespace cv::mc {

// Any renderer that is not one of these five gives an empty name, and lacksField treats an empty
// name as lacking nothing.
QString drawingField(const Renderer& renderer) {
  if (const auto* r = dynamic_cast<const ClassBreaksRenderer*>(&renderer)) return r->field();
  if (const auto* r = dynamic_cast<const ValueMapRenderer*>(&renderer)) return r->field();
  if (const auto* r = dynamic_cast<const DotDensityRenderer*>(&renderer)) return r->field();
  if (const auto* r = dynamic_cast<const LabelRenderer*>(&renderer)) return r->field();
  if (const auto* r = dynamic_cast<const LabelPlacerRenderer*>(&renderer)) return r->field();
  return {};
}

namespace {

void collectMissing(const Renderer& renderer, const MapLayer& layer, QStringList& missing) {
  const QString field = drawingField(renderer);
  // Names compare without case, so "POP" after "Pop" is not added again, and the spelling met
  // first is kept.
  if (lacksField(layer, field) && !missing.contains(field, Qt::CaseInsensitive)) missing << field;
  if (const auto* group = dynamic_cast<const GroupRenderer*>(&renderer)) {
    // Null members are passed over; each member is checked in index order, after the group itself.
    for (int i = 0; i < group->count(); ++i)
      if (const auto member = group->renderer(i)) collectMissing(*member, layer, missing);
  } else if (const auto* placer = dynamic_cast<const LabelPlacerRenderer*>(&renderer)) {
    // The placer's own field has already been checked above, because it is one of the drawingField
    // families.
    if (const auto background = placer->backgroundRenderer()) collectMissing(*background, layer, missing);
  }
}

}  // namespace

bool lacksField(const MapLayer& layer, const QString& field) {
  // A name counts as present when the table has it or when the layer offers it as a related field.
  return !field.isEmpty() && layer.fieldIndex(field) < 0 && !layer.hasRelatedField(field);
}

QStringList missingFields(const Renderer& renderer, const MapLayer& layer) {
  QStringList missing;
  collectMissing(renderer, layer, missing);
  return missing;
}

}  // namespace cv::mc
