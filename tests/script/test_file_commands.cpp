// delete, copy, system_execute, wait_for_file and zip.
#include "script_test_fixture.h"
#include "../support/file_bytes.h"
#include "../support/file_size_limit.h"

#include <QTimer>

#include <sys/stat.h>

#include <zip.h>

using FileCommands = ScriptTest;

TEST_F(FileCommands, CopyCopiesOnlyTheNamedFileAndReplacesTheTarget) {
  QByteArray data;
  // 20000 bytes of i*7 give non-text byte values, so the byte-for-byte comparison below shows an
  // exact binary copy.
  for (int i = 0; i < 20000; ++i) data.append(char(i * 7));
  QFile shp(path("roads.shp"));
  ASSERT_TRUE(shp.open(QIODevice::WriteOnly));
  shp.write(data);
  shp.close();
  write("roads.dbf", {"attributes"});
  // The old contents are longer than nothing, so a target written over in place would keep a tail;
  // equality with data shows it was replaced.
  write("copy.shp", {"old contents that are longer than nothing"});
  QDir(dir.path()).mkpath("out");
  // A missing source and a missing target folder both fail without a dialog, and the .dbf beside
  // the source is not copied.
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
  // A missing file and a folder are left alone, and nothing is shown even with the last field
  // true.
  run({"delete " + path("a.txt") + ",true", "delete " + path("missing.txt") + ",true", "delete " + path("folder.txt") + ",true"});
  EXPECT_FALSE(QFile::exists(path("a.txt")));
  EXPECT_TRUE(QDir(path("folder.txt")).exists());   // a folder is not a file
  EXPECT_TRUE(dialogs.records().isEmpty());
}

TEST_F(FileCommands, SystemExecuteStartsTheProgramWithoutAShell) {
  // With a shell the semicolon would run a second command; started directly it is part of a name.
  const QString work = QDir(path("work")).absolutePath();
  // "$" separates the arguments, and the quotes keep "a b" as one. Three files are made: "a b",
  // "c;touch" and "d".
  run({"system_execute /usr/bin/touch,false,\"" + work + "/a b\"$" + work + "/c;touch$" + work + "/d,true"});
  EXPECT_TRUE(QFile::exists(work + "/a b"));
  EXPECT_TRUE(QFile::exists(work + "/c;touch"));
  EXPECT_TRUE(QFile::exists(work + "/d"));
  EXPECT_FALSE(QFile::exists(work + "/c"));
  // A program that cannot be started does not cancel the script.
  run({"system_execute /no/such/program,false,x,true", "variable mode,m"});
  EXPECT_EQ(var("m"), "true");
}

TEST_F(FileCommands, WaitForFileSucceedsWhenTheFileAppearsDuringTheLastAttempt) {
  const QString file = path("late.txt");
  // The file appears 1.3 seconds in; with the fields 1 and 2, the test expects that to fall within
  // the last attempt.
  QTimer::singleShot(1300, [&] { write("late.txt", {"x"}); });
  run({"wait_for_file " + file + ",1,2,Timed$out,true", "variable mode,m"});
  EXPECT_EQ(var("m"), "true");
  EXPECT_FALSE(QFile::exists(file));   // deleted once it came
  EXPECT_TRUE(dialogs.records().isEmpty());

  // The file never comes, so the script's own message is shown and the mode becomes false.
  run({"wait_for_file " + path("never.txt") + ",0,3,Timed$out,false", "variable mode,m"});
  EXPECT_EQ(var("m"), "false");
  EXPECT_EQ(messages(), QStringList({"ERROR: Timed out"}));
}

TEST_F(FileCommands, ZipMakesTheArchiveAfreshWithFileNamesOnly) {
  QDir(dir.path()).mkpath("pieces");
  write("pieces/view.emf", {"view"});
  write("pieces/print.pdt", {"page"});
  // The existing file is not an archive, so the archive must be made afresh instead of added to.
  write("out.zip", {"not an archive"});
  // Files are joined with "@". The missing one is left out without a message, and entries are
  // stored by file name only.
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

// A copy that does not fit on the disk leaves the target as it was, says so and cancels.
TEST_F(FileCommands, ACopyThatDoesNotFitKeepsTheTarget) {
  writeBytes(path("big.bin"), QByteArray(100000, 'b'));
  writeBytes(path("target.bin"), "old");
  {
    // The limit stays only within this scope, and the test stops if it could not be applied. The
    // 100000-byte copy is over the 30000 limit.
    FileSizeLimit full(30000);
    ASSERT_TRUE(full.active());
    // The failed copy cancels the script, so the following line never runs.
    run({"copy " + path("big.bin") + "," + path("target.bin"), "set after,1,+,1"});
  }
  EXPECT_EQ(readBytes(path("target.bin")), QByteArray("old"));
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(var("after"), "<unset>");
  ASSERT_EQ(messages().size(), 1);
  // Only the start of the message and the source path are checked.
  EXPECT_TRUE(messages().first().startsWith("ERROR: Unable to copy the file :\r" + path("big.bin"))) << messages().first().toStdString();
}

// Two files of one name cannot both go into an archive: the clash is reported, the old archive
// stays and the script is cancelled. The same file listed twice is stored once.
TEST_F(FileCommands, ZipReportsTwoFilesOfOneName) {
  QDir(dir.path()).mkpath("a");
  QDir(dir.path()).mkpath("b");
  write("a/view.emf", {"first"});
  // These names differ only in case, and the test expects that to count as one name.
  write("b/VIEW.emf", {"second"});
  writeBytes(path("old.zip"), "old archive");
  run({"zip " + path("old.zip") + "," + path("a/view.emf") + "@" + path("b/VIEW.emf"), "set after,1,+,1"});
  EXPECT_EQ(readBytes(path("old.zip")), QByteArray("old archive"));
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(messages(), QStringList{"ERROR: The archive " + path("old.zip") + " cannot hold both\r" + path("a/view.emf") +
                                    "\rand\r" + path("b/VIEW.emf") + "\rbecause they have the same name."});
  // Listing hidden files as well shows that no partial archive was left beside old.zip.
  EXPECT_EQ(QDir(dir.path()).entryList({"*zip*"}, QDir::Files | QDir::Hidden), QStringList{"old.zip"});   // no leftovers

  // Messages from the first run are cleared so that the second run is checked alone.
  dialogs.clear();
  run({"zip " + path("twice.zip") + "," + path("a/view.emf") + "@" + path("a/view.emf")});
  EXPECT_TRUE(messages().isEmpty());
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path("twice.zip")).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
  zip_close(archive);
}

// A new archive is made with the user's file mode (the umask), not readable by its owner only;
// a replaced archive keeps the mode it had.
TEST_F(FileCommands, ZipArchivesTakeTheUsersFileMode) {
  write("view.emf", {"view"});
  // With umask 027, a new file gets 0666 & ~027 = 0640. The umask is restored before any assertion
  // can end the test.
  const mode_t saved = ::umask(027);
  run({"zip " + path("new.zip") + "," + path("view.emf")});
  writeBytes(path("kept.zip"), "old");
  ::chmod(QFile::encodeName(path("kept.zip")).constData(), 0604);
  run({"zip " + path("kept.zip") + "," + path("view.emf")});
  ::umask(saved);
  struct stat made, kept;
  ASSERT_EQ(::stat(QFile::encodeName(path("new.zip")).constData(), &made), 0);
  ASSERT_EQ(::stat(QFile::encodeName(path("kept.zip")).constData(), &kept), 0);
  EXPECT_EQ(made.st_mode & 0777, 0640u);
  EXPECT_EQ(kept.st_mode & 0777, 0604u);
  EXPECT_TRUE(messages().isEmpty());
}
