// The example geocode index over the world's countries, as a new user meets it.
#include "source_tree.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_match.h"

namespace {

TEST(ExampleGeocodeIndex, FindsCountriesAndContinentsOfTheWorldMap) {
  // A copy, since loading records where the table was found in the header.
  QTemporaryDir dir;
  const QString data = cvtest::sourceTree(QStringLiteral("/examples/data/"));
  for (const char* file : {"world.gix", "world.dbf", "world.shp", "world.shx"})
    ASSERT_TRUE(QFile::copy(data + file, dir.filePath(file))) << file;

  TGeoIndexManager manager;
  ASSERT_EQ(manager.LoadIndex(dir.filePath("world.gix"), true), 0) << manager.LastError().toStdString();
  TGeoIndex* world = manager.Index(0);
  EXPECT_EQ(world->IndexName(), "World Countries");
  EXPECT_EQ(world->TableName, dir.filePath("world.dbf"));
  EXPECT_EQ(world->ZoomMode, geoToShape);

  TGeoMatchList matches;
  ASSERT_TRUE(manager.SearchIndex("World Countries", "france", matches));
  ASSERT_EQ(matches.Count(), 1);
  EXPECT_EQ(matches.At(0)->DisplayText, "FRANCE (EUROPE)");
  const TGeoExtent france = matches.At(0)->Node->GetExtent();
  // France with its overseas departments reaches from South America to the Indian Ocean.
  EXPECT_LT(france.XMin, -50);
  EXPECT_GT(france.XMax, 8);
  EXPECT_GT(france.YMax, 51);

  TGeoMatchList continents;
  ASSERT_TRUE(manager.SearchIndex("World Countries", "Africa", continents));
  ASSERT_EQ(continents.Count(), 1);
  EXPECT_EQ(continents.At(0)->DisplayText, "AFRICA");
  const TGeoExtent africa = continents.At(0)->Node->GetExtent();
  EXPECT_LT(africa.YMin, -34);  // the Cape
  EXPECT_GT(africa.YMax, 37);   // the Mediterranean coast

  TGeoMatchList united;
  EXPECT_TRUE(manager.SearchIndex("World Countries", "United*", united));
  EXPECT_GE(united.Count(), 3);  // United Kingdom, United States, United Arab Emirates, ...
}

}  // namespace
