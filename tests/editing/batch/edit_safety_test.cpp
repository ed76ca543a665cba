// Editing as an unlucky user meets it, through the program itself: small point shapefiles made
// with OGR, changed by `cartoveris --batch`, read back with OGR. Stacked points, two themes on one
// file, a full disk (a file-size limit), two programs on one data set, a kill between renames and
// values that do not fit must never leave a wrong record, a half-written file or a lost change
// reported as done.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <vector>

#include "../../support/program_environment.h"
#include "component/data_set_lock.h"

namespace {

struct Point {
  double x, y;
  QString name;
  qint64 code;
  double amount = 0;
};

// One record as OGR reads it back.
struct Stored {
  QString name;
  qint64 code = 0;
  double amount = 0;
  double x = 0, y = 0;
  bool operator==(const Stored&) const = default;
};

void PrintTo(const Stored& s, std::ostream* out) {
  *out << "{" << s.name.toStdString() << ", " << s.code << ", " << s.amount << " @ " << s.x << " " << s.y << "}";
}

struct ProgramRun {
  int exitCode = -1;
  QString err;
};

class EditSafetyTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    GDALAllRegister();
  }

  QString path(const QString& name) const { return dir.filePath(name); }

  // A point shapefile with NAME (text, 20), CODE (whole numbers, 9 digits), AMOUNT (real, 24.15)
  // and the extra whole-number fields, as ogr2ogr makes it from a table.
  QString points(const QString& base, const std::vector<Point>& features, const QStringList& extraFields = {}) {
    const QString file = path(base + ".shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = data->CreateLayer(base.toUtf8().constData(), nullptr, wkbPoint, nullptr);
    OGRFieldDefn name("NAME", OFTString);
    name.SetWidth(20);
    layer->CreateField(&name);
    OGRFieldDefn code("CODE", OFTInteger);
    code.SetWidth(9);
    layer->CreateField(&code);
    OGRFieldDefn amount("AMOUNT", OFTReal);
    amount.SetWidth(24);
    amount.SetPrecision(15);
    layer->CreateField(&amount);
    for (const QString& extra : extraFields) {
      OGRFieldDefn field(extra.toUtf8().constData(), OFTInteger);
      field.SetWidth(9);
      layer->CreateField(&field);
    }
    for (const Point& p : features) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField("NAME", p.name.toUtf8().constData());
      feature.SetField("CODE", GIntBig(p.code));
      feature.SetField("AMOUNT", p.amount);
      OGRPoint point(p.x, p.y);
      feature.SetGeometry(&point);
      EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    return file;
  }

  // n points named prefix + number, CODE the number, along a line.
  static std::vector<Point> numbered(const QString& prefix, int n) {
    std::vector<Point> list;
    for (int i = 0; i < n; ++i) list.push_back({double(i), double(i % 7), prefix + QString::number(i), i, i * 0.5});
    return list;
  }

  QString write(const QString& name, const QStringList& lines) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return path(name);
  }

  // Starts the program headless on a script of lines; the child may not write a file past
  // fileSizeLimit bytes (0: no limit), as on a full disk.
  void start(QProcess& process, const QString& script, const QStringList& lines, const QStringList& options = {},
             qint64 fileSizeLimit = 0) const {
    process.setProcessEnvironment(programEnvironment(dir));
    if (fileSizeLimit > 0)
      process.setChildProcessModifier([fileSizeLimit] {
        std::signal(SIGXFSZ, SIG_DFL);  // the program decides for itself what a full disk does
        rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
    process.start(QStringLiteral(CARTOVERIS_PROGRAM), QStringList{"--batch"} + options + QStringList{write(script, lines)});
  }

  ProgramRun finish(QProcess& process) const {
    ProgramRun run;
    if (!process.waitForFinished(120000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
  }

  ProgramRun batch(const QStringList& lines, const QStringList& options = {}, qint64 fileSizeLimit = 0) const {
    QProcess process;
    start(process, QStringLiteral("run.scr"), lines, options, fileSizeLimit);
    return finish(process);
  }

  // Every record of the shapefile in file order, as OGR reads it. problem says what is wrong when
  // the data set does not open, a record does not read, or its three files disagree.
  static std::vector<Stored> readBack(const QString& shp, QString* problem = nullptr, const QString& extraField = {}) {
    std::vector<Stored> out;
    auto fail = [&](const QString& why) {
      if (problem) *problem = why;
      return out;
    };
    const QFileInfo main(shp), index(QString(shp).replace(".shp", ".shx")), table(QString(shp).replace(".shp", ".dbf"));
    if (!main.exists() || !index.exists() || !table.exists()) return fail("a file of the data set is missing");
    const qint64 entries = (index.size() - 100) / 8;
    QFile dbf(table.filePath());
    if (!dbf.open(QIODevice::ReadOnly)) return fail("the table does not open");
    const QByteArray head = dbf.read(12);
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const qint64 records = qint64(h[4]) | qint64(h[5]) << 8 | qint64(h[6]) << 16 | qint64(h[7]) << 24;
    const qint64 headerLength = h[8] | h[9] << 8, recordLength = h[10] | h[11] << 8;
    if (records != entries) return fail(QString("the table holds %1 records, the index %2").arg(records).arg(entries));
    if (table.size() < headerLength + records * recordLength) return fail("the table is shorter than its records");
    CPLErrorReset();
    GDALDatasetUniquePtr data(GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!data) return fail("the data set does not open");
    OGRLayer* layer = data->GetLayer(0);
    for (qint64 fid = 0; fid < entries; ++fid) {
      std::unique_ptr<OGRFeature> f(layer->GetFeature(fid));
      const OGRPoint* point = f && f->GetGeometryRef() ? f->GetGeometryRef()->toPoint() : nullptr;
      if (!point) return fail(QString("record %1 does not read").arg(fid));
      Stored s{QString::fromUtf8(f->GetFieldAsString("NAME")), f->GetFieldAsInteger64("CODE"),
               f->GetFieldAsDouble("AMOUNT"), point->getX(), point->getY()};
      if (!extraField.isEmpty()) s.code = f->GetFieldAsInteger64(extraField.toUtf8().constData());
      out.push_back(s);
    }
    if (CPLGetLastErrorType() >= CE_Failure) return fail(QString::fromUtf8(CPLGetLastErrorMsg()));
    return out;
  }

  static std::vector<QString> names(const std::vector<Stored>& records) {
    std::vector<QString> list;
    for (const Stored& s : records) list.push_back(s.name);
    std::sort(list.begin(), list.end());
    return list;
  }

  // The hidden working folders left in the test's folder.
  QStringList workingFolders() const {
    return QDir(dir.path()).entryList(QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot).filter("cartoveris-edit");
  }

  static QString attributes(const QString& file, const QStringList& lines) {
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return file;
  }

  QStringList theme(const QString& shp, const QString& name) const {
    return {"add_layer " + shp + ",0,true,1,,false," + name, "set_layer_editing " + name + ",true,false,1,1"};
  }

  QTemporaryDir dir;
};

TEST_F(EditSafetyTest, UndoFindsTheVeryRecordItChangedAfterADeleteInBetween) {
  const QString shp = points("p", {{10, 10, "P", 1, 1.5}, {5, 5, "A", 2, 2.5}, {5, 5, "C", 3, 3.5}});
  const std::vector<Stored> before = readBack(shp);
  const ProgramRun run = batch(theme(shp, "T") + QStringList{
                            "edit_feature T,5,5,,false," + attributes(path("a.txt"), {"NAME=Aprime"}) + ",false",
                            "delete_feature T,10,10,,false", "undo T", "undo T"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  QString problem;
  std::vector<Stored> after = readBack(shp, &problem);
  EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
  // The same three records, wherever the delete and its undo put them.
  auto byName = [](std::vector<Stored> list) {
    std::sort(list.begin(), list.end(), [](const Stored& a, const Stored& b) { return a.name < b.name; });
    return list;
  };
  EXPECT_EQ(byName(after), byName(before));
}

TEST_F(EditSafetyTest, ASelectionOfAnotherThemeOnTheFileFollowsADelete) {
  const QString shp = points("q", {{0, 0, "P", 1}, {1, 1, "A", 2}, {2, 2, "C", 3}, {3, 3, "D", 4}});
  const ProgramRun run = batch(theme(shp, "ThemeA") + theme(shp, "ThemeB") +
                        QStringList{"select sql,ThemeB,NAME='C'", "delete_feature ThemeA,0,0,,false",
                                    "delete_selected_features ThemeB,false"});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(names(readBack(shp)), (std::vector<QString>{"A", "D"}));
}

// A change that fails at a full disk is reported, ends the run as failed and leaves the old files.
TEST_F(EditSafetyTest, AWriteThatFailsAtAFullDiskLeavesTheOldFiles) {
  const QString shapes = path("shapes.txt");
  QStringList list;
  for (int i = 0; i < 200; ++i) list << QString("21@%1@%2").arg(100 + i).arg(i % 13);
  write("shapes.txt", list);
  const QString added = attributes(path("added.txt"), {"NAME=new", "CODE=7"});

  struct Case {
    const char* what;
    int points;
    QStringList lines;  // after the theme "T" on the data set
    qint64 limit;       // bytes; 0: just above the table's size
  };
  QStringList linked{"set_edit_linked true"};
  for (int i = 0; i < 200; ++i) linked << QString("add_feature shape,T,21@%1@%2,%3").arg(100 + i).arg(i % 13).arg(added);
  const std::vector<Case> cases = {
      {"a staged add of 200 points", 50, {"add_feature shapes,T," + shapes + "," + added + ",false"}, 8000},
      {"a single add in place", 50, {"add_feature shape,T,21@100@100," + added}, 0},
      {"a linked run of 200 adds", 50, linked, 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString shp = points("full", numbered("p", c.points));
    const std::vector<Stored> before = readBack(shp);
    const qint64 limit = c.limit > 0 ? c.limit : QFileInfo(path("full.dbf")).size() + 20;
    const ProgramRun run = batch(theme(shp, "T") + c.lines, {}, limit);
    EXPECT_EQ(run.exitCode, 1) << "a failed write ends the run as failed";
    EXPECT_TRUE(run.err.contains("ERROR: ")) << run.err.toStdString();
    QString problem;
    const std::vector<Stored> after = readBack(shp, &problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    if (c.lines.size() > 1) {
      // Each add of the run is a change of its own: those before the disk filled stay, whole.
      ASSERT_GE(after.size(), before.size());
      EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
      for (std::size_t i = before.size(); i < after.size(); ++i) EXPECT_EQ(after[i].name, "new");
      EXPECT_LT(after.size(), before.size() + 200);
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_TRUE(workingFolders().isEmpty());
    for (const char* ext : {".shp", ".shx", ".dbf"}) QFile::remove(path(QString("full") + ext));
  }
}

TEST_F(EditSafetyTest, AnExportThatFailsAtAFullDiskKeepsTheEarlierExport) {
  const QString small = points("small", numbered("s", 50));
  const QString large = points("large", numbered("l", 2000));
  const QString out = path("out.shp");
  ProgramRun run = batch({"add_layer " + small + ",0,true,1,,false,T", "shapefile all," + out + ",T"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const std::vector<Stored> earlier = readBack(out);
  ASSERT_EQ(earlier.size(), 50u);
  run = batch({"add_layer " + large + ",0,true,1,,false,T", "shapefile all," + out + ",T"}, {}, 40000);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("ERROR: The shapefile " + out + " was not written")) << run.err.toStdString();
  QString problem;
  EXPECT_EQ(readBack(out, &problem), earlier);
  EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
  EXPECT_TRUE(workingFolders().isEmpty());
}

// A second program that wants to write a data set another one is writing waits for it within
// --max-wait, or is told, naming the data set; it never takes the other's working copy for debris.
TEST_F(EditSafetyTest, ASecondWriterWaitsOrIsToldAndNeverTouchesTheFirstOnesCopy) {
  const QString shp = points("shared", numbered("p", 40));
  const std::vector<Stored> before = readBack(shp);
  cv::mc::DataSetLock otherProgram;
  QString error;
  ASSERT_TRUE(otherProgram.acquire(shp, 0, error)) << error.toStdString();
  // The other program's working copy, as it makes it.
  const QString working = path(".shared.cartoveris-edit");
  ASSERT_TRUE(QDir().mkpath(working));
  ASSERT_TRUE(QFile::copy(shp, working + "/shared.shp"));

  ProgramRun run = batch(theme(shp, "T") + QStringList{"calculate_key T,CODE,1000,1,,false,false"}, {"--max-wait", "1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("ERROR: The data set " + shp + " was still being changed by another program after 1 seconds"))
      << run.err.toStdString();
  EXPECT_EQ(readBack(shp), before);
  EXPECT_TRUE(QFileInfo::exists(working + "/shared.shp")) << "a live writer's copy is left alone";

  // Released while the second one waits: it goes on and writes.
  QProcess second;
  start(second, "second.scr", theme(shp, "T") + QStringList{"calculate_key T,CODE,1000,1,,false,false"},
        {"--max-wait", "60"});
  QThread::msleep(800);
  QDir(working).removeRecursively();
  otherProgram.release();
  run = finish(second);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const std::vector<Stored> after = readBack(shp);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].code, 1000 + qint64(i));
}

TEST_F(EditSafetyTest, TwoProgramsNumberingOneDataSetBothKeepTheirValues) {
  const QString shp = points("twice", numbered("p", 50000), {"KEY1", "KEY2"});
  QProcess first, second;
  start(first, "first.scr", theme(shp, "T") + QStringList{"calculate_key T,KEY1,1,1,,false,false"});
  // The second starts while the first is writing: once the first's working copy is there.
  QElapsedTimer waited;
  waited.start();
  while (workingFolders().isEmpty() && first.state() != QProcess::NotRunning && waited.elapsed() < 60000)
    QThread::msleep(2);
  start(second, "second.scr", theme(shp, "T") + QStringList{"calculate_key T,KEY2,5,5,,false,false"});
  const ProgramRun one = finish(first), two = finish(second);
  EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
  EXPECT_EQ(two.exitCode, 0) << two.err.toStdString();
  QString problem;
  const std::vector<Stored> key1 = readBack(shp, &problem, "KEY1"), key2 = readBack(shp, nullptr, "KEY2");
  ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
  ASSERT_EQ(key1.size(), 50000u);
  ASSERT_EQ(key2.size(), 50000u);
  int lost = 0;
  for (std::size_t i = 0; i < key1.size(); ++i)
    lost += key1[i].code != qint64(i) + 1 || key2[i].code != 5 * (qint64(i) + 1);
  EXPECT_EQ(lost, 0) << "values of one of the two programs were lost";
  EXPECT_TRUE(workingFolders().isEmpty());
}

// A kill while a staged copy was being put in place: whoever opens the data set next (a reader
// too) completes a switch that was written, or drops a copy that never got that far.
TEST_F(EditSafetyTest, TheNextOpenFinishesOrRollsBackASwitchAKillInterrupted) {
  for (const bool switchWritten : {true, false}) {
    SCOPED_TRACE(switchWritten ? "switch written, .shp renamed" : "copy without its switch");
    const QString shp = points("cut", numbered("old", 30));
    const std::vector<Stored> old = readBack(shp);
    const QString working = path(".cut.cartoveris-edit");
    ASSERT_TRUE(QDir().mkpath(working));
    // The copy as the killed writer left it: the records renamed, one more at the end.
    {
      points("made", numbered("new", 31));
      for (const char* ext : {".shp", ".shx", ".dbf"})
        ASSERT_TRUE(QFile::rename(path(QString("made") + ext), working + "/cut" + ext));
    }
    if (switchWritten) {
      QFile file(working + "/switch");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("rename cut.shp\nrename cut.shx\nrename cut.dbf\n");
      file.close();
      ASSERT_TRUE(QFile::remove(shp));
      ASSERT_TRUE(QFile::rename(working + "/cut.shp", shp));  // the first rename, then the kill
    }
    const ProgramRun run = batch({"add_layer " + shp + ",0,true,1,,false,T", "shapefile all," + path("seen.shp") + ",T"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QString problem;
    const std::vector<Stored> now = readBack(shp, &problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(names(now), names(switchWritten ? readBack(path("seen.shp")) : old));
    EXPECT_EQ(now.size(), switchWritten ? 31u : 30u);
    EXPECT_EQ(readBack(path("seen.shp")), now) << "the reader saw the data set whole";
    EXPECT_TRUE(workingFolders().isEmpty());
  }
}

TEST_F(EditSafetyTest, AValueThatDoesNotFitItsFieldIsRefusedWithAMessage) {
  struct Case {
    const char* line;
    const char* field;
    const char* value;
  };
  const std::vector<Case> cases = {{"CODE=12.7", "CODE", "12.7"},
                                   {"AMOUNT=abc", "AMOUNT", "abc"},
                                   {"CODE=3000000000", "CODE", "3000000000"},
                                   {"NAME=a name far longer than twenty characters", "NAME", "a name far longer"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QString shp = points("fit", {{10, 10, "P", 1, 1.5}, {20, 20, "Q", 2, 2.5}});
    const std::vector<Stored> before = readBack(shp);
    const QString values = attributes(path("values.txt"), {c.line});
    const ProgramRun run = batch(theme(shp, "T") + QStringList{"edit_feature T,10,10,,false," + values + ",false",
                                                        "add_feature shape,T,21@30@30," + values});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList errors = run.err.split('\n').filter("ERROR: ");
    ASSERT_EQ(errors.size(), 2) << run.err.toStdString();
    for (const QString& error : errors) {
      EXPECT_TRUE(error.contains(QString("\"") + c.value)) << error.toStdString();
      EXPECT_TRUE(error.contains(QString("the field ") + c.field)) << error.toStdString();
    }
    EXPECT_EQ(readBack(shp), before) << "neither record was written";
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
