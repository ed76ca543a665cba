// delete, copy, system_execute, wait_for_file and zip.
#include "script_test_fixture.h"

#include <QTimer>

#include <zip.h>

using FileCommands = ScriptTest;

TEST_F(FileCommands, CopyCopiesOnlyTheNamedFileAndReplacesTheTarget) {
  QByteArray data;
  for (int i = 0; i < 20000; ++i) data.append(char(i * 7));
  QFile shp(path("roads.shp"));
  ASSERT_TRUE(shp.open(QIODevice::WriteOnly));
  shp.write(data);
  shp.close();
  write("roads.dbf", {"attributes"});
  write("copy.shp", {"old contents that are longer than nothing"});
  QDir(dir.path()).mkpath("out");
  run({"copy " + path("roads.shp") + "," + path("copy.shp"),
       "copy " + path("roads.shp") + "," + path("out/roads.shp"),
       "copy " + path("missing.shp") + "," + path("out/missing.shp"),
       "copy " + path("roads.shp") + "," + path("no/such/folder/x.shp")});
  QFile copy(path("copy.shp"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), data);
  EXPECT_TRUE(QFile::exists(path("out/roads.shp")));
  EXPECT_FALSE(QFile::exists(path("out/roads.dbf")));
  EXPECT_FALSE(QFile::exists(path("out/missing.shp")));
  EXPECT_TRUE(dialogs.records().isEmpty());
}

TEST_F(FileCommands, DeleteReportsOnlyWhenAsked) {
  write("a.txt", {"x"});
  QDir(dir.path()).mkpath("folder.txt");
  run({"delete " + path("a.txt") + ",true", "delete " + path("missing.txt") + ",true", "delete " + path("folder.txt") + ",true"});
  EXPECT_FALSE(QFile::exists(path("a.txt")));
  EXPECT_TRUE(QDir(path("folder.txt")).exists());   // a folder is not a file
  EXPECT_TRUE(dialogs.records().isEmpty());
}

TEST_F(FileCommands, SystemExecuteStartsTheProgramWithoutAShell) {
  // With a shell the semicolon would run a second command; started directly it is part of a name.
  const QString work = QDir(path("work")).absolutePath();
  run({"system_execute /usr/bin/touch,false,\"" + work + "/a b\"$" + work + "/c;touch$" + work + "/d,true"});
  EXPECT_TRUE(QFile::exists(work + "/a b"));
  EXPECT_TRUE(QFile::exists(work + "/c;touch"));
  EXPECT_TRUE(QFile::exists(work + "/d"));
  EXPECT_FALSE(QFile::exists(work + "/c"));
  run({"system_execute /no/such/program,false,x,true", "variable mode,m"});
  EXPECT_EQ(var("m"), "true");
}

TEST_F(FileCommands, WaitForFileSucceedsWhenTheFileAppearsDuringTheLastAttempt) {
  const QString file = path("late.txt");
  QTimer::singleShot(1300, [&] { write("late.txt", {"x"}); });
  run({"wait_for_file " + file + ",1,2,Timed$out,true", "variable mode,m"});
  EXPECT_EQ(var("m"), "true");
  EXPECT_FALSE(QFile::exists(file));   // deleted once it came
  EXPECT_TRUE(dialogs.records().isEmpty());

  run({"wait_for_file " + path("never.txt") + ",0,3,Timed$out,false", "variable mode,m"});
  EXPECT_EQ(var("m"), "false");
  EXPECT_EQ(messages(), QStringList({"ERROR: Timed out"}));
}

TEST_F(FileCommands, ZipMakesTheArchiveAfreshWithFileNamesOnly) {
  QDir(dir.path()).mkpath("pieces");
  write("pieces/view.emf", {"view"});
  write("pieces/print.pdt", {"page"});
  write("out.zip", {"not an archive"});
  run({"zip " + path("out.zip") + "," + path("pieces/view.emf") + "@" + path("pieces/print.pdt") + "@" +
       path("pieces/missing.prn")});
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path("out.zip")).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(archive, nullptr);
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) names.append(zip_get_name(archive, i, 0));
  zip_stat_t stat;
  ASSERT_EQ(zip_stat(archive, "view.emf", 0, &stat), 0);
  EXPECT_EQ(stat.size, 6u);   // "view" + CR LF
  zip_close(archive);
  EXPECT_EQ(names, QStringList({"view.emf", "print.pdt"}));
}
