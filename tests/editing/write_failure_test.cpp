// Every write of the editing and export paths fails in turn: the write-fault seam fails the n-th
// write under the test's folder (a write call, a truncation, a sync or a rename, of the system's own
// files and of GDAL's), as a full disk or an I/O error does, for every n of a small command. The
// data set, once opened again, must be whole and hold the records of before the command or, where
// the failure came after the change was committed, of after it; a change not made must be told.
#include "editing_test_support.h"

#include <cstdlib>

#include "component/data_set_switch.h"
#include "component/shapefile_files.h"
#include "component/write_faults.h"

namespace {

using Records = std::multimap<std::string, StoredFeature>;

class WriteFailureTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    // From here every file GDAL opens under the folder goes through the seam (only counted).
    cv::mc::write_faults::arm(dir.path(), 0);
  }
  void TearDown() override {
    cv::mc::write_faults::disarm();
    EditingTest::TearDown();
  }

  // A fresh theme of 20 points (i, 0) with CODE i, editing and undo on.
  TLayer* points(const QString& name) {
    makePointGrid(name, 20);
    if (!add(path(name + ".shp"), name)) return nullptr;
    run({"set_layer_editing " + name + ",true,false,1,1"});
    return manager.FindLayer(name, false);
  }

  // The data set as the next program to open it finds it: a change left half done is finished or
  // rolled back first. problem says what is wrong when it is not whole.
  static Records reopened(const QString& shp, QString& problem) {
    cv::mc::RecoverAbandonedWork(shp);
    if (QFileInfo(cv::mc::WorkingFolderOf(shp)).exists()) problem = "a working folder stayed";
    QString why;
    if (!cv::mc::CheckShapefile(shp, why, true)) problem = why;
    return stored(shp);
  }

  struct Outcome {
    qint64 writes = 0;       // the writes the command made with none failing
    int failures = 0;        // runs with one failed write
    int committed = 0;       // of those, the runs whose change was in place all the same
  };

  // Runs the command once with no failure (counting its writes), then once for each n failing
  // the n-th write, each time on a fresh data set prepared by prepare (which returns the .shp the
  // command changes). Checks every run as the header says.
  Outcome failEveryWrite(const std::function<QString(const QString& tag)>& prepare,
                         const std::function<QStringList(const QString& tag)>& command) {
    Outcome outcome;
    dialogs.clear();
    const QString cleanShp = prepare("clean");
    const Records before = stored(cleanShp);
    cv::mc::write_faults::arm(dir.path(), 0);
    run(command("clean"));
    outcome.writes = cv::mc::write_faults::count();
    cv::mc::write_faults::arm(dir.path(), 0);
    QString problem;
    const Records after = reopened(cleanShp, problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_NE(after, before) << "the command changed nothing";
    EXPECT_TRUE(messages("ERROR").isEmpty()) << messages("ERROR").join('\n').toStdString();
    for (qint64 n = 1; n <= outcome.writes; ++n) {
      SCOPED_TRACE(n);
      const QString tag = QStringLiteral("f%1").arg(n);
      const QString shp = prepare(tag);
      dialogs.clear();
      cv::mc::write_faults::arm(dir.path(), n);
      run(command(tag));
      const bool failed = cv::mc::write_faults::failed();
      cv::mc::write_faults::arm(dir.path(), 0);
      if (!failed) continue;  // a run that wrote less than the clean one
      ++outcome.failures;
      problem.clear();
      const Records now = reopened(shp, problem);
      EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
      EXPECT_TRUE(now == before || now == after) << "neither the records of before nor those of after";
      outcome.committed += now == after && now != before;
      // A write OGR does not check (a header's date) may fail unnoticed only where nothing was lost.
      if (now != after) {
        EXPECT_FALSE(messages("ERROR").isEmpty()) << "a change that was not made was not told";
      }
    }
    return outcome;
  }

  // The figures of a command's runs, printed for the record.
  void report(const char* what, const Outcome& outcome) {
    std::printf("%s: %lld writes, %d failed in turn, %d of them after the commit\n", what,
                static_cast<long long>(outcome.writes), outcome.failures, outcome.committed);
    EXPECT_GT(outcome.failures, 0);
  }
};

// One test for every command: the seam routes GDAL's files of one folder per process.
TEST_F(WriteFailureTest, EveryFailedWriteOfAnEditOrAnExportLeavesTheRecordsOfBeforeOrAfter) {
  const QString attributes = writeLines("values.txt", {"NAME=new", "CODE=77"});
  // A delete is left out: the shapefile driver packs the file with removals and renames that this
  // GDAL's file-system handlers make themselves, relative to the current folder, not through the
  // handler the seam installs.
  const struct {
    const char* what;
    QStringList prefix;  // run unarmed on the fresh theme first
    QString line;        // the command, %1 for the theme
  } commands[] = {
      {"a change of every record, staged", {}, "calculate_key %1,CODE,100,1,,false,false"},
      {"a record added in place", {}, "add_feature shape,%1,21@50@50," + attributes},
      {"a record changed in place", {}, "edit_feature %1,3,0,,false," + attributes + ",false"},
      {"an undo of a staged change", {"calculate_key %1,CODE,100,1,,false,false"}, "undo %1"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = failEveryWrite(
        [&](const QString& tag) {
          const QString name = QStringLiteral("pts_%1_%2").arg(&c - commands).arg(tag);
          points(name);
          for (const QString& line : c.prefix) run({line.arg(name)});
          return path(name + ".shp");
        },
        [&](const QString& tag) { return QStringList{c.line.arg(QStringLiteral("pts_%1_%2").arg(&c - commands).arg(tag))}; });
    report(c.what, outcome);
  }

  // An export over an earlier one: the earlier file stays until the new one is whole.
  points("source");
  const QString out = path("out.shp");
  const Outcome outcome = failEveryWrite(
      [&](const QString&) {
        // The earlier export: the first five points.
        run({"shapefile sql," + out + ",source,CODE<5"});
        return out;
      },
      [&](const QString&) { return QStringList{"shapefile all," + out + ",source"}; });
  report("an export over an earlier one", outcome);
}

}  // namespace
