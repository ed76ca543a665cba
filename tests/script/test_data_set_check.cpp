// The pre-pass: locating the data sets a script names, relocation memory and script import.
#include "common/paths.h"
#include "script_test_fixture.h"

namespace {

// A layer manager's locator that finds files that exist and records what it was asked.
class FakeLocator : public TDataSetLocator {
public:
  // Counting clears lets a test check how often a check resets the relocation memory.
  void ClearRelocations() override {
    ++clears;
    memory.Clear();
  }
  // Each request is recorded with its coverage and prompt flags. A path ending in moved.shp is
  // redirected to a fixed place; any other path is found only if it exists.
  bool LocateFile(QString& path, bool isCoverage, bool prompt) override {
    files.append(path + (isCoverage ? " coverage" : "") + (prompt ? " prompt" : ""));
    if (path.endsWith("moved.shp")) {
      path = "/new/place/moved.shp";
      return true;
    }
    return cv::fileExists(path);
  }
  // Only layer, server, database, user and version are recorded. The unnamed connection fields
  // never show, and only gis.roads is found.
  bool LocateSDELayer(const QString& layer, const QString& server, bool, const QString& version, const QString&,
                      const QString& user, const QString& database) override {
    sde.append(QStringList({layer, server, database, user, version}).join('|'));
    return layer == "gis.roads";
  }
  TRelocationMemory& Relocations() override { return memory; }

  int clears = 0;
  QStringList files, sde;
  TRelocationMemory memory;
};

}  // namespace

using DataSetCheck = ScriptTest;

TEST_F(DataSetCheck, WithoutALayerManagerNothingIsChecked) {
  // With no Locator set, the check reports success and leaves the lines untouched.
  run({});
  interpreter.AddScriptLines({"add_layer /nowhere/a.shp,0"});
  EXPECT_TRUE(interpreter.CheckDataSets(true, false));
  EXPECT_EQ(interpreter.Script, QStringList({"add_layer /nowhere/a.shp,0"}));
}

TEST_F(DataSetCheck, RewritesFoundLinesAndMarksMissingOnes) {
  FakeLocator locator;
  interpreter.Locator = &locator;
  QString roads = write("my roads.shp", {"x"});
  // The trailing separator lets "%dir%my$roads.shp" form a path, and "$" stands for the space so
  // the path stays one field.
  interpreter.SetVariable("dir", cv::withTrailingSeparator(dir.path()).replace(' ', '$'));
  interpreter.AddScriptLines({
      "add_layer %dir%my$roads.shp,0,Roads",
      "add_layer /old/moved.shp,true,Moved",
      "add_layer /old/gone.shp,1,Gone",
      "add_layer gis.roads,4,Roads,,srv|db|me|secret|SDE.DEFAULT",
      "add_layer gis.rails,4,Rails,,srv|db|me|secret|SDE.DEFAULT",
      "add_layer %undefined%/a.shp,0",
      "set_layer_properties Roads,true",
  });
  // Returns false because some data sets are missing. Found paths are rewritten, missing lines get
  // a leading "*", the line with an unknown variable is left as it is, and set_layer_properties is
  // not checked.
  EXPECT_FALSE(interpreter.CheckDataSets(true, false));
  const QStringList expected = {
      "add_layer " + roads.replace(' ', '$') + ",0,Roads",
      "add_layer /new/place/moved.shp,true,Moved",
      "*add_layer /old/gone.shp,1,Gone",
      "add_layer gis.roads,4,Roads,,srv|db|me|secret|SDE.DEFAULT",
      "*add_layer gis.rails,4,Rails,,srv|db|me|secret|SDE.DEFAULT",
      "add_layer %undefined%/a.shp,0",
      "set_layer_properties Roads,true",
  };
  EXPECT_EQ(interpreter.Script, expected);
  // Only the shapefile with "true" in its second field is asked for as a coverage. Every request
  // carries "prompt" because the first argument was true.
  EXPECT_EQ(locator.files, QStringList({path("my roads.shp") + " prompt", "/old/moved.shp coverage prompt",
                                        "/old/gone.shp prompt"}));
  EXPECT_EQ(locator.sde, QStringList({"gis.roads|srv|db|me|SDE.DEFAULT", "gis.rails|srv|db|me|SDE.DEFAULT"}));
  // One check clears the relocations twice.
  EXPECT_EQ(locator.clears, 2);
}

TEST_F(DataSetCheck, ImportScriptsInlinesOneLevel) {
  FakeLocator locator;
  interpreter.Locator = &locator;
  write("inner.scr", {"add_layer /old/gone.shp,0", "script " + path("deeper.scr")});
  write("deeper.scr", {"rem deep"});
  interpreter.AddScriptLines({"rem start", "script " + path("inner.scr"), "script " + path("missing.scr")});
  // Importing replaces a script line with the lines of its file. The imported file's own script
  // line is not expanded, and a missing file's line stays. Without prompting there is no "
  // prompt".
  EXPECT_FALSE(interpreter.CheckDataSets(false, true));
  EXPECT_EQ(interpreter.Script, QStringList({"rem start", "*add_layer /old/gone.shp,0", "script " + path("deeper.scr"),
                                             "script " + path("missing.scr")}));
  EXPECT_EQ(locator.files, QStringList({"/old/gone.shp"}));
}

TEST_F(DataSetCheck, MovedDataFilesAreFoundThroughTheLearntFolder) {
  FakeLocator locator;
  interpreter.Locator = &locator;
  QDir(dir.path()).mkpath("new/indices");
  const QString first = write("new/indices/streets.gix", {"x"});
  write("new/indices/parcels.gix", {"x"});
  write("new/indices/roads.idx", {"x"});
  // Answers in order: yes to browse, the found file as the browse result, yes to the file at the
  // learnt place, no to the last offer.
  dialogs.setAnswers({"yes", first, "yes", "no"});
  interpreter.AddScriptLines({"add_geoindex /old/data/indices/streets.gix,true",
                              "add_geoindex /OLD/DATA/indices/parcels.gix,true",
                              "add_layer_attribute_index Roads,/old/data/indices/roads.idx,NAME"});
  // Browsing for streets.gix teaches the move from /old/data/indices to new/indices. parcels.gix,
  // written with its folders in capitals, is still offered there. roads.idx is refused and marked
  // with "*".
  EXPECT_FALSE(interpreter.CheckDataSets(true, false));
  const QString newIndices = QDir(path("new/indices")).absolutePath();
  EXPECT_EQ(interpreter.Script,
            QStringList({"add_geoindex " + QString(newIndices + "/streets.gix").replace(' ', '$') + ",true",
                         "add_geoindex " + QString(newIndices + "/parcels.gix").replace(' ', '$') + ",true",
                         "*add_layer_attribute_index Roads,/old/data/indices/roads.idx,NAME"}));
  ASSERT_GE(dialogs.records().size(), 4);
  EXPECT_EQ(dialogs.records()[0].text,
            "The Cartoveris data file : \r\r/old/data/indices/streets.gix\r\rdoes not exist or has been moved. "
            "Would you like to\rbrowse for the file now?");
  EXPECT_EQ(dialogs.records()[1].kind, "INPUT");
  EXPECT_EQ(dialogs.records()[1].text, "GeoIndex Files...");
  EXPECT_EQ(dialogs.records()[2].text, "The Cartoveris data file : \r\r/OLD/DATA/indices/parcels.gix\r\r"
                                       "does not exist or has been moved. Another\rdata file with the same name was "
                                       "found at :\r\r" + newIndices + "/parcels.gix\r\rWould you like to use this file instead?");
  EXPECT_EQ(dialogs.records()[3].kind, "QUESTION");   // roads.idx is offered at the new place, and refused
  EXPECT_EQ(locator.clears, 2);
}

TEST_F(DataSetCheck, LocateDataFileWithoutPromptTakesTheCandidate) {
  QDir(dir.path()).mkpath("b");
  write("b/x.gix", {"x"});
  TRelocationMemory& memory = interpreter.Relocations();
  // Learn keeps only the folder pair, from /a/old to the absolute path of b.
  memory.Learn("/a/old/y.gix", path("b") + "/y.gix");
  EXPECT_EQ(memory.RelocatedFrom, QStringList({"/a/old"}));
  EXPECT_EQ(memory.RelocatedTo, QStringList({QDir(path("b")).absolutePath()}));
  QString file = "/a/old/x.gix";
  // Without prompting, a file under the learnt old folder is taken from the new folder if it is
  // there, and no dialog opens. A file absent there is reported missing.
  EXPECT_TRUE(interpreter.LocateDataFile("GeoIndex Files", file, false));
  EXPECT_EQ(file, path("b/x.gix"));
  QString missing = "/a/old/none.gix";
  EXPECT_FALSE(interpreter.LocateDataFile("GeoIndex Files", missing, false));
  EXPECT_TRUE(dialogs.records().isEmpty());
}
