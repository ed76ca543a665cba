// The relates of a map layer and the reading of their fields beside the layer's own: features
// are held a batch at a time, the rows of the batch's keys are asked of each table at once, and
// the features are then passed on in the order they were read.
#include <QHash>
#include <algorithm>

#include "component/layer_relate.h"
#include "component/map_layer.h"
#include "component/map_layer_impl.h"

namespace cv::mc {

namespace {

constexpr int kBatch = 512;  // features held before their related rows are read

bool holdsNumbers(FieldType type) { return type == fieldInteger || type == fieldDouble; }

QString qualified(const LayerRelate& relate, const QString& field) { return relate.tableName() + u'.' + field; }

// Where each wanted value comes from: a field read from the layer, or a field of a relate.
struct ValuePlan {
  struct Source {
    int own = -1;     // index into ownNames
    int relate = -1;  // index into relates
    int field = -1;   // the relate's field
  };
  QStringList ownNames;
  std::vector<Source> sources;                             // one per wanted name
  std::vector<const LayerRelate*> relates;                 // those used, in first use
  std::vector<int> keySlots;                               // per used relate: its key in ownNames

  int ownSlot(const QString& name) {
    for (int i = 0; i < ownNames.size(); ++i)
      if (ownNames[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    ownNames << name;
    return int(ownNames.size()) - 1;
  }
};

// The relate and field a related name stands for; false for the layer's own and unknown names.
bool findRelated(const MapLayer& layer, const QString& name, const LayerRelate*& relate, int& field) {
  if (layer.fieldIndex(name) >= 0) return false;
  for (const auto& r : layer.relates()) {
    const QList<FieldInfo> fields = r->fields();
    for (int i = 0; i < fields.size(); ++i)
      if (qualified(*r, fields[i].name).compare(name, Qt::CaseInsensitive) == 0) {
        relate = r.get();
        field = i;
        return true;
      }
  }
  return false;
}

bool isRelated(const MapLayer& layer, const QStringList& fieldNames) {
  const LayerRelate* relate = nullptr;
  int field = -1;
  for (const QString& name : fieldNames)
    if (findRelated(layer, name, relate, field)) return true;
  return false;
}

ValuePlan planValues(const MapLayer& layer, const QStringList& fieldNames) {
  ValuePlan plan;
  for (const QString& name : fieldNames) {
    ValuePlan::Source source;
    const LayerRelate* relate = nullptr;
    if (findRelated(layer, name, relate, source.field)) {
      auto used = std::find(plan.relates.begin(), plan.relates.end(), relate);
      if (used == plan.relates.end()) {
        plan.relates.push_back(relate);
        plan.keySlots.push_back(-1);
        used = plan.relates.end() - 1;
      }
      source.relate = int(used - plan.relates.begin());
    } else {
      source.own = plan.ownSlot(name);
    }
    plan.sources.push_back(source);
  }
  // Keys are read after the wanted fields, so that the own values keep their places.
  for (size_t r = 0; r < plan.relates.size(); ++r) {
    const QString key = layer.relateKeyField(*plan.relates[r]);
    plan.keySlots[r] = key.isEmpty() ? -1 : plan.ownSlot(key);
  }
  return plan;
}

// A feature read from the layer, kept until the rows of its batch are known.
struct HeldFeature {
  qint64 fid = -1;
  ShapeType type = shapeNone;
  std::vector<double> xy;
  std::vector<int> starts;
  QVariantList own;
};

bool visitRelated(const MapLayer& layer, const Rect& box, const QStringList& fieldNames, const FeatureVisitor& visit,
                  const std::atomic<bool>* cancel, QString& relateError) {
  const ValuePlan plan = planValues(layer, fieldNames);
  std::vector<HeldFeature> held;
  held.reserve(kBatch);
  std::vector<std::vector<QVariantList>> rows(plan.relates.size());

  auto flush = [&] {
    for (size_t r = 0; r < plan.relates.size(); ++r) {
      rows[r].clear();
      const int slot = plan.keySlots[r];
      if (slot < 0) continue;
      QVariantList keys;
      keys.reserve(qsizetype(held.size()));
      for (const HeldFeature& f : held) keys << f.own.value(slot);
      QString error;
      if (!plan.relates[r]->rows(keys, rows[r], &error)) {
        rows[r].clear();
        if (relateError.isEmpty()) relateError = error;
      }
    }
    QVariantList values;
    for (size_t i = 0; i < held.size() && !cancelRequested(cancel); ++i) {
      const HeldFeature& f = held[i];
      values.clear();
      for (const ValuePlan::Source& s : plan.sources) {
        if (s.own >= 0) values << f.own.value(s.own);
        else if (i < rows[size_t(s.relate)].size()) values << rows[size_t(s.relate)][i].value(s.field);
        else values << QVariant();
      }
      FeatureGeometry g;
      g.fid = f.fid;
      g.type = f.type;
      g.xy = f.xy.data();
      g.pointCount = int(f.xy.size() / 2);
      g.partStarts = f.starts.empty() ? nullptr : f.starts.data();
      g.partCount = int(f.starts.size());
      visit(g, values);
    }
    held.clear();
  };

  const bool read = layer.visitFeatures(
      box, plan.ownNames,
      [&](const FeatureGeometry& g, const QVariantList& own) {
        HeldFeature f;
        f.fid = g.fid;
        f.type = g.type;
        f.xy.assign(g.xy, g.xy + 2 * size_t(g.pointCount));
        if (g.partStarts) f.starts.assign(g.partStarts, g.partStarts + g.partCount);
        f.own = own;
        held.push_back(std::move(f));
        if (held.size() >= kBatch) flush();
      },
      cancel);
  if (!read) return false;
  flush();
  return !cancelRequested(cancel);
}

const RelatedReads relatedFieldReads{&isRelated, &visitRelated};
// Runs when this file is part of the program, before main.
const bool relatedFieldReadsInstalled = (relatedReads = &relatedFieldReads, true);

}  // namespace

bool MapLayer::addRelate(std::shared_ptr<const LayerRelate> relate, bool checkFields) {
  if (!relate) {
    setLastError(QStringLiteral("No table is given to relate to %1.").arg(name()));
    return false;
  }
  if (checkFields) {
    const QString key = relateKeyField(*relate);
    if (key.isEmpty()) {
      setLastError(QStringLiteral("%1 has no field %2 to relate by.").arg(name(), relate->themeField()));
      return false;
    }
    const FieldType themeType = fields().value(fieldIndex(key)).type;
    const FieldType tableType = relate->tableFieldType();
    if (themeType != fieldUnknown && tableType != fieldUnknown && holdsNumbers(themeType) != holdsNumbers(tableType)) {
      setLastError(QStringLiteral("The field %1 of %2 and the field %3 of %4 hold different kinds of values.")
                       .arg(key, name(), relate->tableField(), relate->tableName()));
      return false;
    }
  }
  impl_->relates.push_back(std::move(relate));
  setLastError({});
  return true;
}

void MapLayer::removeRelates() { impl_->relates.clear(); }

std::vector<std::shared_ptr<const LayerRelate>> MapLayer::relates() const { return impl_->relates; }

void MapLayer::setRelates(std::vector<std::shared_ptr<const LayerRelate>> relates) { impl_->relates = std::move(relates); }

QList<FieldInfo> MapLayer::relatedFields() const {
  QList<FieldInfo> out;
  for (const auto& relate : impl_->relates)
    for (FieldInfo field : relate->fields()) {
      field.name = qualified(*relate, field.name);
      out << field;
    }
  return out;
}

bool MapLayer::hasRelatedField(const QString& name) const {
  const LayerRelate* relate = nullptr;
  int field = -1;
  return !impl_->relates.empty() && findRelated(*this, name, relate, field);
}

QString MapLayer::relateKeyField(const LayerRelate& relate) const {
  QStringList names;
  for (const FieldInfo& field : fields()) names << field.name;
  const int at = keyFieldIndex(names, relate.themeField());
  return at < 0 ? QString() : names[at];
}

int keyFieldIndex(const QStringList& names, const QString& key) {
  for (const QString& wanted : {key, key.section(u'.', -1)})
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace cv::mc
