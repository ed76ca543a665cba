// Long seeded random sequences of adds, edits, deletes, selections, deletes of the selection and
// undos through three themes on one shapefile (two in one map, one in a second map), each step
// checked against a simple model of what the file must hold, read back with OGR. Every theme keeps
// its own undo log and selection; whatever one theme changes, the others' selections and logs
// follow. CARTOVERIS_MODEL_STEPS sets the length (a long form run by hand); the suite runs a short
// one.
#include "editing_test_support.h"

#include <random>

namespace {

// A record as the model knows it: its place on a grid and its CODE; its NAME is its key.
struct ModelRecord {
  int x = 0, y = 0;
  int code = 0;
  bool operator==(const ModelRecord&) const = default;
};
using Model = std::map<std::string, ModelRecord>;

void PrintTo(const ModelRecord& r, std::ostream* out) { *out << "(" << r.x << " " << r.y << ": " << r.code << ")"; }

// One logged change of a theme, as its undo must reverse it.
struct ModelChange {
  enum Kind { Added, Edited, Deleted } kind;
  std::string name;
  ModelRecord record;  // Edited: the record before; Deleted: the record deleted
};

struct ModelTheme {
  QString name;
  TLayerManager* map = nullptr;
  std::vector<ModelChange> log;
  std::set<std::string> selected;
};

class EditModelTest : public EditingTest {
protected:
  // The records of the shapefile as OGR reads them, by NAME; false when two share a name.
  static bool readBack(const QString& shp, Model& out) {
    out.clear();
    GDALDatasetUniquePtr data(GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!data) return false;
    for (auto& feature : *data->GetLayer(0)) {
      const OGRPoint* point = feature->GetGeometryRef() ? feature->GetGeometryRef()->toPoint() : nullptr;
      if (!point) return false;
      const ModelRecord record{int(point->getX()), int(point->getY()), feature->GetFieldAsInteger("CODE")};
      if (!out.emplace(feature->GetFieldAsString("NAME"), record).second) return false;
    }
    return true;
  }

  void runIn(ModelTheme& theme, const QStringList& lines) {
    interpreter.Manager = theme.map;
    run(lines);
    interpreter.Manager = &manager;
  }

  QString values(const std::string& name, int code) {
    return writeLines("values.txt", {"NAME=" + QString::fromStdString(name), "CODE=" + QString::number(code)});
  }
};

TEST_F(EditModelTest, RandomEditsThroughThreeThemesAlwaysLeaveWhatTheModelHolds) {
  const QString shp = makeShapefile("shared", wkbPoint, {{"r0", 0, "POINT (0 0)"}, {"r1", 1, "POINT (10 0)"}});
  TLayerManager secondMap;
  std::vector<ModelTheme> themes = {{"A", &manager, {}, {}}, {"B", &manager, {}, {}}, {"C", &secondMap, {}, {}}};
  for (ModelTheme& theme : themes) {
    ASSERT_TRUE(theme.map->AddLayerFile(shp, false, false, false, 0, QString(), theme.name, false, false, shapeArc, true));
    theme.map->FindLayer(theme.name, false)->AllowEditing = true;
  }
  Model model{{"r0", {0, 0, 0}}, {"r1", {10, 0, 1}}};
  std::set<std::pair<int, int>> used{{0, 0}, {10, 0}};

  const int steps = qEnvironmentVariableIsSet("CARTOVERIS_MODEL_STEPS") ? qEnvironmentVariableIntValue("CARTOVERIS_MODEL_STEPS") : 400;
  std::mt19937 random(22);
  auto pick = [&](int n) { return int(random() % std::uint32_t(n)); };
  auto anyRecord = [&]() { return std::next(model.begin(), pick(int(model.size()))); };
  int nextName = 2;
  std::map<std::string, int> counts;
  std::vector<std::string> history;  // the steps so far, for a failure's message
  auto lastSteps = [&history] {
    std::string text;
    for (std::size_t i = history.size() > 40 ? history.size() - 40 : 0; i < history.size(); ++i) text += "\n  " + history[i];
    return text;
  };
  for (int step = 0; step < steps; ++step) {
    ModelTheme& theme = themes[std::size_t(pick(int(themes.size())))];
    const QString t = theme.name;
    int action = pick(10);
    if (model.size() < 3) action = 0;
    std::string what, detail;
    if (action <= 2) {  // add at a free place of a 10-unit grid
      int x = 0, y = 0;
      do {
        x = 10 * pick(100);
        y = 10 * pick(100);
      } while (used.count({x, y}));
      used.insert({x, y});
      const std::string name = "r" + std::to_string(nextName++);
      const int code = pick(1000);
      runIn(theme, {QString("add_feature shape,%1,21@%2@%3,%4").arg(t).arg(x).arg(y).arg(values(name, code))});
      model[name] = {x, y, code};
      theme.log.push_back({ModelChange::Added, name, {}});
      what = "add";
      detail = name + " code " + std::to_string(code);
    } else if (action <= 4) {  // edit a record's CODE
      const auto it = anyRecord();
      const int code = pick(1000);
      runIn(theme, {QString("edit_feature %1,%2,%3,,false,%4,false")
                        .arg(t)
                        .arg(it->second.x)
                        .arg(it->second.y)
                        .arg(values(it->first, code))});
      theme.log.push_back({ModelChange::Edited, it->first, it->second});
      it->second.code = code;
      what = "edit";
      detail = it->first + " code " + std::to_string(code);
    } else if (action == 5) {  // delete at a point
      const auto it = anyRecord();
      runIn(theme, {QString("delete_feature %1,%2,%3,,false").arg(t).arg(it->second.x).arg(it->second.y)});
      theme.log.push_back({ModelChange::Deleted, it->first, it->second});
      detail = it->first;
      model.erase(it);
      what = "delete";
    } else if (action == 6) {  // select one record by its name
      const auto it = anyRecord();
      runIn(theme, {QString("select sql,%1,NAME='%2'").arg(t, QString::fromStdString(it->first))});
      theme.selected = {it->first};
      what = "select";
      detail = it->first;
    } else if (action == 7) {  // delete the selection, which another theme may have changed since
      runIn(theme, {QString("delete_selected_features %1,false").arg(t)});
      for (const std::string& name : theme.selected)
        if (const auto it = model.find(name); it != model.end()) {
          theme.log.push_back({ModelChange::Deleted, name, it->second});
          model.erase(it);
        }
      theme.selected.clear();
      what = "delete selected";
    } else {  // undo the theme's last change, wherever other themes have moved its record
      runIn(theme, {"undo " + t});
      theme.selected.clear();
      if (!theme.log.empty()) {
        const ModelChange change = theme.log.back();
        theme.log.pop_back();
        const auto it = model.find(change.name);
        if (change.kind == ModelChange::Added && it != model.end()) model.erase(it);
        if (change.kind == ModelChange::Edited && it != model.end()) it->second.code = change.record.code;
        if (change.kind == ModelChange::Deleted) model[change.name] = change.record;
      }
      what = "undo";
    }
    ++counts[what];
    history.push_back(std::to_string(step) + " " + what + " " + t.toStdString() + " " + detail);
    Model stored;
    ASSERT_TRUE(readBack(shp, stored)) << "step " << step << " (" << what << " through " << t.toStdString()
                                       << "): the file does not read, or two records share a name";
    ASSERT_EQ(stored, model) << "after the steps" << lastSteps();
    ASSERT_FALSE(QFileInfo::exists(path(".shared.cartoveris-edit"))) << "a working folder stayed after" << lastSteps();
  }
  std::printf("%d steps:", steps);
  for (const auto& [what, count] : counts) std::printf(" %s %d", what.c_str(), count);
  std::printf(", %zu records at the end\n", model.size());
}

}  // namespace
