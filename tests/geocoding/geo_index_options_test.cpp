// The geocode indices a map window chooses.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "geocode_fixture.h"
#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_index_options.h"

namespace {

// One header is added twice through the first options object and once through the second, all
// sharing one manager. The manager must load it only once. Each options object lists the name once
// and points at the manager's single index.
TEST(GeoIndexOptions, TwoMapsNamingOneHeaderShareOneLoadedIndex) {
  QTemporaryDir dir;
  const QString path = geofixture::streetHeader(dir, "streets", "Streets");
  TGeoIndexManager manager;
  TGeoIndexOptions first, second;
  first.SetManager(&manager);
  second.SetManager(&manager);
  EXPECT_TRUE(first.AddIndexFile(path, true));
  // Adding a path that is already chosen still reports success, but it adds no second name.
  EXPECT_TRUE(first.AddIndexFile(path, true));
  EXPECT_TRUE(second.AddIndexFile(path, true));
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(first.Names(), QStringList{"Streets"});
  EXPECT_EQ(second.Names(), QStringList{"Streets"});
  EXPECT_EQ(first.HeaderFiles(), QStringList{path});
  EXPECT_EQ(first.Indices()[0].Index, manager.Index(0));
}

// Three failures are checked in turn: no manager set, a header that does not exist, and a header
// whose table is missing. The last error names the table, and neither the options nor the manager
// keeps anything from these attempts.
TEST(GeoIndexOptions, AFileThatCannotBeAddedSaysWhy) {
  QTemporaryDir dir;
  TGeoIndexOptions options;
  EXPECT_FALSE(options.AddIndexFile(dir.filePath("x.gix"), true));
  EXPECT_EQ(options.LastError(), "No manager assigned to options!");
  TGeoIndexManager manager;
  options.SetManager(&manager);
  EXPECT_FALSE(options.AddIndexFile(dir.filePath("x.gix"), true));
  // The message joins its text and the path with a carriage return, so the comparison must use
  // that exact separator.
  EXPECT_EQ(options.LastError(), "Unable to load geoindex...\r" + dir.filePath("x.gix"));
  geofixture::writeFile(dir.filePath("empty.gix"), "[Main]\r\nName=Empty\r\nDBFName=gone.dbf\r\n");
  EXPECT_FALSE(options.AddIndexFile(dir.filePath("empty.gix"), true));
  EXPECT_TRUE(options.LastError().contains("gone.dbf"));
  EXPECT_TRUE(options.Indices().isEmpty());
  EXPECT_EQ(manager.Count(), 0);
}

TEST(GeoIndexOptions, ChoosingRenamingAndDeletingKeepTheListInStep) {
  QTemporaryDir dir;
  TGeoIndexManager manager;
  TGeoIndexOptions options;
  options.SetManager(&manager);
  ASSERT_TRUE(options.AddIndexFile(geofixture::streetHeader(dir, "a", "Streets"), true));
  ASSERT_TRUE(options.AddIndexFile(geofixture::streetHeader(dir, "b", "Roads"), true));
  ASSERT_TRUE(options.AddIndexFile(geofixture::streetHeader(dir, "c", "Roads"), true));  // the name is taken
  // Three indices are loaded into the manager, yet the options list only two names, because a
  // second "Roads" is not listed again.
  EXPECT_EQ(manager.Count(), 3);
  EXPECT_EQ(options.Names(), QStringList({"Streets", "Roads"}));
  options.RenameIndex("Roads", "Main roads");
  EXPECT_EQ(options.Names(), QStringList({"Streets", "Main roads"}));
  options.RemoveName("Streets");
  // A name that is removed and chosen again goes to the end of the list, so the order shows which
  // choice came last.
  options.AddIndex("Streets", manager.Index(0));
  EXPECT_EQ(options.Names(), QStringList({"Main roads", "Streets"}));
  // Deleting manager index 1, the one now listed as "Main roads", also drops its name from the
  // options.
  manager.DeleteIndex(1);
  EXPECT_EQ(options.Names(), QStringList{"Streets"});
}

}  // namespace
