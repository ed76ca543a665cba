// A process killed while a command writes many records leaves a shapefile that GDAL reads with
// either all the old records or all the new ones, never a mixture or a damaged file.
#include "editing_test_support.h"

#include <QElapsedTimer>

#include <random>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "component/data_set_switch.h"
#include "component/map_layer.h"
#include "editing/edit_log.h"

namespace {

class DataSafetyTest : public EditingTest {
protected:
  // A grid of n x n unit squares, each with CODE 0.
  TLayer* grid(int n) {
    std::vector<std::string> wkts;
    std::vector<std::tuple<const char*, int, const char*>> features;
    wkts.reserve(std::size_t(n * n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        wkts.push_back("POLYGON ((" + std::to_string(i) + " " + std::to_string(j) + "," + std::to_string(i) + " " +
                       std::to_string(j + 1) + "," + std::to_string(i + 1) + " " + std::to_string(j + 1) + "," +
                       std::to_string(i + 1) + " " + std::to_string(j) + "," + std::to_string(i) + " " +
                       std::to_string(j) + "))");
    for (const std::string& wkt : wkts) features.emplace_back("cell", 0, wkt.c_str());
    return theme("grid", wkbPolygon, features);
  }

  // Runs the lines in a child process and kills it after delayMs; true when the kill came
  // before the child finished.
  bool runAndKill(const QStringList& lines, int delayMs) {
    const pid_t child = fork();
    if (child == 0) {
      run(lines);
      _exit(0);
    }
    ::usleep(useconds_t(delayMs) * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
  }

  // CODE values as OGR reads them: how many records hold each.
  static std::map<int, int> codes(const QString& shp) {
    std::map<int, int> out;
    for (const auto& [name, feature] : stored(shp)) ++out[feature.code];
    return out;
  }
};

TEST_F(DataSafetyTest, AKillDuringAMultiRecordCommandLeavesTheOldOrTheNewRecords) {
  TLayer* layer = grid(60);  // 3600 records
  ASSERT_NE(layer, nullptr);
  const QString shp = shapefileOf(*layer);
  const std::map<int, int> before{{0, 3600}};
  ASSERT_EQ(codes(shp), before);

  // How long the whole command takes here, to spread the kills over it.
  QElapsedTimer timer;
  timer.start();
  run({"calculate_key grid,CODE,1,0,,false,false"});
  const qint64 full = std::max<qint64>(timer.elapsed(), 20);
  const std::map<int, int> after{{1, 3600}};
  ASSERT_EQ(codes(shp), after);
  run({"undo grid"});
  ASSERT_EQ(codes(shp), before);

  int killedMidway = 0;
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    const bool killed = runAndKill({"calculate_key grid,CODE,1,0,,false,false"}, int(full * step / 8));
    killedMidway += killed;
    const std::map<int, int> found = codes(shp);
    EXPECT_TRUE(found == before || found == after) << "a mixture of old and new records";
    EXPECT_EQ(storedCount(shp), 3600);
    if (found == after) {
      // The child finished, and its log died with it: the old codes are put back directly.
      run({"calculate_key grid,CODE,0,0,,false,false"});
      layer->UndoList.Clear();
    }
  }
  EXPECT_GT(killedMidway, 0) << "no kill came before the command ended";
  // The next edit clears away what a killed run left beside the data set.
  run({"calculate_key grid,CODE,5,0,,false,false"});
  EXPECT_EQ(codes(shp), (std::map<int, int>{{5, 3600}}));
  EXPECT_TRUE(QDir(QFileInfo(shp).absolutePath()).entryList(QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot).filter("cartoveris-edit").isEmpty());
}

// Kills at random moments (seeded) inside a long staged change, inside its undo and inside their
// put-in-place: the data set always opens, every record reads, and it holds the records of before
// the command or of after it. CARTOVERIS_KILL_RUNS sets how many kills of each command (a long form
// run by hand); the suite runs a few.
TEST_F(DataSafetyTest, KillsAtRandomMomentsLeaveTheRecordsOfBeforeOrAfter) {
  TLayer* layer = grid(60);  // 3600 records
  ASSERT_NE(layer, nullptr);
  const QString shp = shapefileOf(*layer);
  const std::map<int, int> zero{{0, 3600}}, one{{1, 3600}};
  // Timed warm, as the forked runs are: a first run also loads and opens what they inherit.
  run({"calculate_key grid,CODE,1,0,,false,false", "undo grid"});
  QElapsedTimer timer;
  timer.start();
  run({"calculate_key grid,CODE,1,0,,false,false"});
  const qint64 full = std::max<qint64>(timer.elapsed(), 20);
  run({"undo grid"});
  ASSERT_EQ(codes(shp), zero);

  const int runs = qEnvironmentVariableIsSet("CARTOVERIS_KILL_RUNS") ? qEnvironmentVariableIntValue("CARTOVERIS_KILL_RUNS") : 8;
  std::mt19937 random(22);
  int kills = 0, finished = 0;
  for (const bool undo : {false, true}) {
    for (int i = 0; i < runs; ++i) {
      SCOPED_TRACE(QString("%1 %2").arg(undo ? "undo" : "change").arg(i).toStdString());
      // The undo needs the change in the data set and in the log the child inherits.
      if (undo) run({"calculate_key grid,CODE,1,0,,false,false"});
      const std::map<int, int>& before = undo ? one : zero;
      const std::map<int, int>& after = undo ? zero : one;
      ASSERT_EQ(codes(shp), before);
      const int delay = int(random() % std::uint64_t(2 * full));
      kills += runAndKill({undo ? "undo grid" : "calculate_key grid,CODE,1,0,,false,false"}, delay);
      // What the next program to open the data set finds.
      cv::mc::RecoverAbandonedWork(shp);
      const std::map<int, int> found = codes(shp);
      EXPECT_TRUE(found == before || found == after) << "delay " << delay << " ms: neither before nor after";
      finished += found == after;
      EXPECT_EQ(storedCount(shp), 3600);
      // Back to no change, whatever the child did; its log died with it.
      if (codes(shp) != zero) run({"calculate_key grid,CODE,0,0,,false,false"});
      layer->UndoList.Clear();
    }
  }
  std::printf("%d runs of each command, %d killed before they ended, %d found done\n", runs, kills, finished);
  EXPECT_GT(kills, 0) << "no kill came before a command ended";
}

}  // namespace
