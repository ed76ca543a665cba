/*
 * Tests the settings object TServerInitialize, which reads a machine store and a user store kept
 * as INI files whose paths come from the XDG environment variables. Each test points those
 * variables at a temporary folder, writes the store bytes it needs, and only then constructs the
 * object, because the tests expect the stores to be read at construction. The tests check
 * defaults, which store each key is read from, the fallback for values that do not parse, setters
 * that write at once, renaming of old section names, extension lists, and folder creation. A
 * ScriptedDialogs recorder is installed so each test can assert how many dialogs appeared and what
 * they said.
 */
#include "common/settings.h"

#include "common/paths.h"
#include "common/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include "../support/file_bytes.h"

namespace {

// Both stores and the user's data folder live in a temporary folder; every dialog is recorded.
class SettingsTest : public ::testing::Test {
protected:
  // The environment is process-wide and some tests unset these variables, so each SetUp sets all
  // three again before any TServerInitialize can compute its default paths.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path();
    qputenv("XDG_CONFIG_DIRS", (root + "/etc").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    machinePath = root + "/etc/Cartoveris/Cartoveris.ini";
    userPath = root + "/config/Cartoveris/Cartoveris.ini";
    // Dialogs go to the fixture's recorder; TearDown removes it again so no later code is left
    // holding the recorder after the fixture is destroyed.
    cv::setDialogs(&dialogs);
  }
  void TearDown() override { cv::setDialogs(nullptr); }

  QTemporaryDir dir;
  QString root;
  QString machinePath;
  QString userPath;
  cv::ScriptedDialogs dialogs;
};

// In XDG_CONFIG_DIRS the relative entry is skipped and the first absolute one wins, so
// "relative/dir:/etc/first:/etc/second" gives /etc/first. With the variables unset, the paths fall
// back to /etc/xdg and to ~/.config.
TEST_F(SettingsTest, StoresFollowTheXdgFolders) {
  EXPECT_EQ(TServerInitialize::defaultMachineIniPath(), machinePath);
  EXPECT_EQ(TServerInitialize::defaultUserIniPath(), userPath);
  qputenv("XDG_CONFIG_DIRS", "relative/dir:/etc/first:/etc/second");
  EXPECT_EQ(TServerInitialize::defaultMachineIniPath(),
            QString("/etc/first/Cartoveris/Cartoveris.ini"));
  qunsetenv("XDG_CONFIG_DIRS");
  EXPECT_EQ(TServerInitialize::defaultMachineIniPath(),
            QString("/etc/xdg/Cartoveris/Cartoveris.ini"));
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TServerInitialize::defaultUserIniPath(),
            QDir::homePath() + "/.config/Cartoveris/Cartoveris.ini");
}

// With neither store present, every getter gives its built-in default, neither file is created,
// and no dialog is shown.
TEST_F(SettingsTest, EmptyStoresGiveEveryDefaultAndWriteNothing) {
  TServerInitialize s;
  const QString install = cv::programDataDir();
  EXPECT_EQ(s.installDir(), install);
  EXPECT_NE(s.installDir(), QString("/"));
  // work and map folders are the user's, temporary files go to the system's temporary folder
  EXPECT_EQ(s.workDir(), root + "/data/Cartoveris/Work/");
  // The temporary folder is per user, so uid 1000 with a system temporary path of /tmp gives
  // /tmp/cartoveris-1000/.
  EXPECT_EQ(s.tempDir(), QDir::tempPath() + QString("/cartoveris-%1/").arg(getuid()));
  EXPECT_EQ(s.mapDir(), root + "/data/Cartoveris/Maps/");
  EXPECT_EQ(s.sheetMakerDir(), install + "Sheet Maker/");
  EXPECT_EQ(s.scriptDir(), QString());
  EXPECT_EQ(s.startupDir(), QString());
  // The WinZip defaults stay Windows-style literal paths even on this platform.
  EXPECT_EQ(s.winZipDir(), QString("C:\\Program Files\\Winzip"));
  EXPECT_EQ(s.WinZipProgram(), QString("C:\\Program Files\\Winzip\\wzzip.exe"));
  EXPECT_EQ(s.referencePrinter(), QString());
  EXPECT_EQ(s.printingScale(), 120);
  EXPECT_EQ(s.printingFontScale(), 1.0);
  EXPECT_FALSE(s.useReferencePrinter());
  EXPECT_EQ(s.printingDpi(), 600);
  EXPECT_FALSE(s.windows95());
  EXPECT_TRUE(s.promptWhenNoFile());
  EXPECT_FALSE(s.importScripts());
  EXPECT_TRUE(s.keepConnections());
  EXPECT_TRUE(s.zipMaps());
  EXPECT_FALSE(s.openMaps());
  EXPECT_FALSE(s.msHost().isEmpty());
  EXPECT_EQ(s.msUserId(), QString());
  EXPECT_EQ(s.msPort(), 25);
  EXPECT_EQ(s.emSubject(), QString("Requested Cartoveris Information"));
  EXPECT_FALSE(s.emAddress().isEmpty());
  EXPECT_EQ(s.emCcAddress(), QString());
  EXPECT_EQ(s.emFromName(), QString("Cartoveris"));
  EXPECT_EQ(s.emMessage(), QString());
  EXPECT_EQ(s.windowState(), 2);
  EXPECT_EQ(s.left(), 0);
  EXPECT_EQ(s.top(), 0);
  EXPECT_EQ(s.width(), 800);
  EXPECT_EQ(s.height(), 600);
  EXPECT_FALSE(QFile::exists(machinePath));
  EXPECT_FALSE(QFile::exists(userPath));
  EXPECT_TRUE(dialogs.records().isEmpty());
}

// An InstallDir of /opt/carto moves only the sheet maker folder. Work and map folders stay under
// the data home, and the temporary folder stays the per-user one.
TEST_F(SettingsTest, FoldersNeverLieInsideTheInstallDirectory) {
  writeBytes(machinePath, "[Cartoveris]\r\nInstallDir=/opt/carto\r\n");
  TServerInitialize s;
  EXPECT_EQ(s.installDir(), QString("/opt/carto"));
  EXPECT_EQ(s.workDir(), root + "/data/Cartoveris/Work/");
  EXPECT_EQ(s.tempDir(), cv::userTempDir());
  EXPECT_EQ(s.mapDir(), root + "/data/Cartoveris/Maps/");
  EXPECT_TRUE(s.sheetMakerDir().startsWith("/opt/carto/"));
}

// Backslash paths come back exactly as stored. ScriptDir is read from the machine store and
// WorkDir from the user store.
TEST_F(SettingsTest, OldWindowsDirectoriesAreKeptAsWritten) {
  writeBytes(machinePath, "[Cartoveris]\r\nInstallDir=C:\\Carto\\\r\nScriptDir=C:\\Carto\\Scripts\r\n");
  writeBytes(userPath, "[Cartoveris]\r\nWorkDir=D:\\Work\r\n");
  TServerInitialize s;
  EXPECT_EQ(s.scriptDir(), QString("C:\\Carto\\Scripts"));
  EXPECT_EQ(s.workDir(), QString("D:\\Work"));
  EXPECT_EQ(s.tempDir(), cv::userTempDir());
}

// A TempDir of only spaces is read as unset, yet the key still exists and the file's bytes are
// left exactly as written.
TEST_F(SettingsTest, BlankTempDirCountsAsEmptyAndStaysBlankInTheStore) {
  writeBytes(machinePath, "[Cartoveris]\r\nInstallDir=/opt/carto/\r\n");
  writeBytes(userPath, "[Cartoveris]\r\nTempDir=   \r\nMapDir=/maps/\r\n");
  TServerInitialize s;
  EXPECT_EQ(s.tempDir(), cv::userTempDir());
  EXPECT_EQ(s.mapDir(), QString("/maps/"));
  EXPECT_TRUE(s.userStore().valueExists("Cartoveris", "TempDir"));
  EXPECT_EQ(readBytes(userPath), QByteArray("[Cartoveris]\r\nTempDir=   \r\nMapDir=/maps/\r\n"));
}

// InstallDir and Printing DPI are read only from the machine store, so the user's /opt/u and 150
// are ignored. WorkDir is taken from the user store even though the machine store also has one.
TEST_F(SettingsTest, EachValueIsReadFromItsOwnStore) {
  writeBytes(machinePath,
             "[Cartoveris]\r\nInstallDir=/opt/m\r\nPrinting DPI=300\r\nPrintingScale=87.5\r\n"
             "Keep Connections=0\r\nReference Printer=Office Laser\r\nWorkDir=/machine-work/\r\n");
  writeBytes(userPath,
             "[Cartoveris]\r\nInstallDir=/opt/u\r\nWorkDir=/user-work/\r\nMSPort=587\r\n"
             "Window State=0\r\nLeft=10\r\nTop=20\r\nWidth=1024\r\nHeight=768\r\n"
             "ZipMaps=false\r\nEMFromName=Desk\r\nPrinting DPI=150\r\n");
  TServerInitialize s;
  EXPECT_EQ(s.installDir(), QString("/opt/m"));
  EXPECT_EQ(s.workDir(), QString("/user-work/"));
  EXPECT_EQ(s.printingDpi(), 300);
  EXPECT_EQ(s.printingScale(), 87.5);
  EXPECT_FALSE(s.keepConnections());
  EXPECT_EQ(s.referencePrinter(), QString("Office Laser"));
  EXPECT_EQ(s.msPort(), 587);
  EXPECT_EQ(s.windowState(), 0);
  EXPECT_EQ(s.left(), 10);
  EXPECT_EQ(s.top(), 20);
  EXPECT_EQ(s.width(), 1024);
  EXPECT_EQ(s.height(), 768);
  EXPECT_FALSE(s.zipMaps());
  EXPECT_EQ(s.emFromName(), QString("Desk"));
}

// Each value here fails to parse: a comma decimal, nan, 2 as a flag, a port too big for an int, a
// width of binary junk, "12 px" with trailing text, and an empty window state. All of them give
// their defaults, and no dialog is shown.
TEST_F(SettingsTest, GarbageValuesFallBackToDefaultsWithoutAMessage) {
  writeBytes(machinePath,
             "[Cartoveris]\r\nPrinting DPI=abc\r\nPrintingScale=1,5\r\nPrintingFontScale=nan\r\n"
             "PromptWhenNoFile=maybe\r\nKeep Connections=\x01\x02\r\nWindows95=2\r\n");
  QByteArray junk = "[Cartoveris]\r\nMSPort=99999999999\r\nWidth=";
  // Because 131 is odd, i*131 mod 256 runs through all 256 byte values, so the Width value also
  // holds NUL, CR and LF bytes.
  for (int i = 0; i < 2000; ++i)
    junk.append(char((i * 131) % 256));
  junk.append("\r\nHeight=12 px\r\nWindow State=\r\n");
  writeBytes(userPath, junk);
  TServerInitialize s;
  EXPECT_EQ(s.printingDpi(), 600);
  EXPECT_EQ(s.printingScale(), 120);
  EXPECT_EQ(s.printingFontScale(), 1.0);
  EXPECT_TRUE(s.promptWhenNoFile());
  EXPECT_TRUE(s.keepConnections());
  EXPECT_FALSE(s.windows95());
  EXPECT_EQ(s.msPort(), 25);
  EXPECT_EQ(s.width(), 800);
  EXPECT_EQ(s.height(), 600);
  EXPECT_EQ(s.windowState(), 2);
  EXPECT_TRUE(dialogs.records().isEmpty());
}

TEST_F(SettingsTest, SettersWriteTheSingleValueAtOnce) {
  writeBytes(machinePath, "[Cartoveris]\r\nStartupDir=/old/startup\r\n; kept\r\n");
  {
    TServerInitialize s;
    EXPECT_TRUE(s.setTempDir("/t/"));
    EXPECT_EQ(s.tempDir(), QString("/t/"));
    // The first setter creates the user store holding just that key, which shows that TempDir
    // belongs to the user store.
    EXPECT_EQ(readBytes(userPath), QByteArray("[Cartoveris]\r\nTempDir=/t/\r\n"));
    EXPECT_TRUE(s.setStartupDir("/new/startup"));
    EXPECT_TRUE(s.setWinZipDir("/zip"));
    EXPECT_TRUE(s.setPrintingScale(87.5));
    EXPECT_TRUE(s.setUseReferencePrinter(true));
    EXPECT_TRUE(s.setPrintingDpi(1200));
    EXPECT_TRUE(s.setMsPort(2525));
    EXPECT_TRUE(s.setWindowState(1));
    EXPECT_TRUE(s.setEmSubject("Map, as asked"));
  }
  // Machine keys are rewritten where they stand, as with StartupDir, or added after the section's
  // last key, which leaves the "; kept" comment last. MsPort, WindowState and EmSubject do not
  // appear here, so they went to the user store; the doubles and flags are written as "87.5" and
  // "1".
  EXPECT_EQ(readBytes(machinePath),
            QByteArray("[Cartoveris]\r\nStartupDir=/new/startup\r\nWinzipDir=/zip\r\n"
                       "PrintingScale=87.5\r\nUseReferencePrinter=1\r\nPrinting DPI=1200\r\n"
                       "; kept\r\n"));
  // A fresh object reads both files again, which proves that every setter persisted its value.
  TServerInitialize again;
  EXPECT_EQ(again.startupDir(), QString("/new/startup"));
  EXPECT_EQ(again.winZipDir(), QString("/zip"));
  // The program name is joined with a backslash whatever separator the folder itself uses.
  EXPECT_EQ(again.WinZipProgram(), QString("/zip\\wzzip.exe"));
  EXPECT_EQ(again.printingScale(), 87.5);
  EXPECT_TRUE(again.useReferencePrinter());
  EXPECT_EQ(again.printingDpi(), 1200);
  EXPECT_EQ(again.msPort(), 2525);
  EXPECT_EQ(again.windowState(), 1);
  EXPECT_EQ(again.emSubject(), QString("Map, as asked"));
  EXPECT_EQ(again.tempDir(), QString("/t/"));
}

// The machine path lies under a regular file, so that store cannot be written. The setter returns
// false but still keeps the new value in memory, while setters for the user store go on
// succeeding.
TEST_F(SettingsTest, SetterThatCannotWriteFailsWithTheValueChangedInMemory) {
  writeBytes(root + "/plain", "a file where a folder should be");
  TServerInitialize s(root + "/plain/machine.ini", userPath);
  EXPECT_FALSE(s.setInstallDir("/opt/elsewhere"));
  EXPECT_EQ(s.installDir(), QString("/opt/elsewhere"));
  EXPECT_TRUE(s.setWorkDir("/w/"));
  EXPECT_EQ(s.workDir(), QString("/w/"));
}

// With only the WinZip program path stored, the folder is the text before its last backslash.
TEST_F(SettingsTest, WinZipFolderComesFromTheWinZipProgram) {
  writeBytes(machinePath, "[Cartoveris]\r\nWinZip=C:\\Tools\\WinZip\\winzip32.exe\r\n");
  TServerInitialize s;
  EXPECT_EQ(s.winZipDir(), QString("C:\\Tools\\WinZip"));
  EXPECT_EQ(s.WinZipProgram(), QString("C:\\Tools\\WinZip\\wzzip.exe"));
}

// Sections named Geovant or Geovant followed by a backslash are renamed in both stores, and the
// files are rewritten. "Geovant Maps" continues with a space instead, so it is left alone.
TEST_F(SettingsTest, OldKeyMovesToTheNewName) {
  writeBytes(userPath,
             "[Geovant]\r\nTempDir=/old/temp/\r\n[Geovant\\Active Extensions]\r\nroads.scr=1\r\n"
             "[Geovant Maps]\r\nFile1=/m/a.map\r\n");
  writeBytes(machinePath, "[Geovant]\r\nInstallDir=/opt/old\r\n");
  TServerInitialize s;
  EXPECT_EQ(s.tempDir(), QString("/old/temp/"));
  EXPECT_EQ(s.installDir(), QString("/opt/old"));
  EXPECT_EQ(readBytes(userPath),
            QByteArray("[Cartoveris]\r\nTempDir=/old/temp/\r\n[Cartoveris\\Active Extensions]\r\n"
                       "roads.scr=1\r\n[Geovant Maps]\r\nFile1=/m/a.map\r\n"));
  EXPECT_EQ(readBytes(machinePath), QByteArray("[Cartoveris]\r\nInstallDir=/opt/old\r\n"));
  EXPECT_TRUE(dialogs.records().isEmpty());
}

// When the new section already exists, the old one is kept, the file is not rewritten, and the new
// value is read.
TEST_F(SettingsTest, OldKeyStaysWhenTheNewOneExists) {
  const QByteArray both = "[Geovant]\r\nTempDir=/old/\r\n[Cartoveris]\r\nTempDir=/new/\r\n";
  writeBytes(userPath, both);
  TServerInitialize s;
  EXPECT_EQ(s.tempDir(), QString("/new/"));
  EXPECT_EQ(readBytes(userPath), both);
}

// The superuser ignores folder permissions, so the failure this test needs could not happen for
// that user.
TEST_F(SettingsTest, FailedMigrationSaysProblemAndStartUpContinues) {
  if (geteuid() == 0)
    GTEST_SKIP() << "folder permissions do not stop the superuser";
  writeBytes(userPath, "[Geovant]\r\nMSPort=587\r\n");
  const QString folder = QFileInfo(userPath).absolutePath();
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  TServerInitialize s;
  // Write permission is restored before any ASSERT can end the test, so the temporary folder can
  // still be removed.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner);
  // Exactly one INFORMATION dialog reports the failed rewrite, the value is still read from the
  // old section, and the file is unchanged.
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records().at(0).kind, QString("INFORMATION"));
  EXPECT_EQ(dialogs.records().at(0).text, QString("Problem"));
  EXPECT_EQ(s.msPort(), 587);  // the moved section is read all the same
  EXPECT_EQ(readBytes(userPath), QByteArray("[Geovant]\r\nMSPort=587\r\n"));
}

// Installed extensions and their descriptions live in the machine store, and active flags in the
// user store. sheets.scr has an empty flag, parcels.scr has none, and the StartUp Maps section is
// there to show that WriteExtensions removes it.
class ExtensionsTest : public SettingsTest {
protected:
  void SetUp() override {
    SettingsTest::SetUp();
    writeBytes(machinePath,
               "[Cartoveris\\Installed Extensions]\r\nroads.scr=Road tools\r\n"
               "parcels.scr=Parcels\r\nsheets.scr=Sheets\r\n");
    writeBytes(userPath,
               "[Cartoveris\\Active Extensions]\r\nroads.scr=1\r\nsheets.scr=\r\n"
               "[Cartoveris\\StartUp Maps]\r\nx=1\r\n");
  }
};

// Each description is the active flag, a comma and the installed text. Empty and missing flags
// both count as 0, and passing true keeps only the active ones.
TEST_F(ExtensionsTest, ExtensionWithoutActiveValueIsInactive) {
  TServerInitialize s;
  QStringList names;
  QStringList descriptions;
  s.ReadExtensions(names, &descriptions, false);
  EXPECT_EQ(names, (QStringList{"roads.scr", "parcels.scr", "sheets.scr"}));
  EXPECT_EQ(descriptions, (QStringList{"1,Road tools", "0,Parcels", "0,Sheets"}));

  s.ReadExtensions(names, &descriptions, true);
  EXPECT_EQ(names, QStringList{"roads.scr"});
  EXPECT_EQ(descriptions, QStringList{"1,Road tools"});

  // A null descriptions pointer is allowed. names still had one entry from the call before, so a
  // size of 3 shows that it is replaced rather than appended to.
  s.ReadExtensions(names, nullptr, false);
  EXPECT_EQ(names.size(), 3);
}

// The descriptions list is one short, so bare.scr gets an empty installed value. The flag is the
// text before the comma, and "x" is stored as "0".
TEST_F(ExtensionsTest, WriteExtensionsStoresFlagsAndDescriptions) {
  TServerInitialize s;
  ASSERT_TRUE(s.WriteExtensions({"roads.scr", "parcels.scr", "new.scr", "bare.scr"},
                                {"0,Road tools", "1,Parcels", "x,New one"}));
  EXPECT_FALSE(s.userStore().sectionExists("Cartoveris\\StartUp Maps"));
  cv::IniFile user(userPath);
  EXPECT_EQ(user.readString("Cartoveris\\Active Extensions", "roads.scr", ""), QString("0"));
  EXPECT_EQ(user.readString("Cartoveris\\Active Extensions", "parcels.scr", ""), QString("1"));
  EXPECT_EQ(user.readString("Cartoveris\\Active Extensions", "new.scr", ""), QString("0"));
  EXPECT_EQ(user.readString("Cartoveris\\Active Extensions", "bare.scr", ""), QString("0"));
  EXPECT_FALSE(user.sectionExists("Cartoveris\\StartUp Maps"));
  cv::IniFile machine(machinePath);
  EXPECT_EQ(machine.readString("Cartoveris\\Installed Extensions", "new.scr", ""),
            QString("New one"));
  EXPECT_TRUE(machine.valueExists("Cartoveris\\Installed Extensions", "bare.scr"));
  EXPECT_EQ(machine.readString("Cartoveris\\Installed Extensions", "bare.scr", "x"), QString());

  QStringList names;
  QStringList descriptions;
  s.ReadExtensions(names, &descriptions, true);
  EXPECT_EQ(names, QStringList{"parcels.scr"});
  EXPECT_EQ(descriptions, QStringList{"1,Parcels"});
}

// The stored MapDir uses backslashes and upper case, yet it matches the existing "Maps" folder
// whatever its case, so no MAPS folder is made. Nothing is created inside the install folder.
TEST_F(SettingsTest, MissingFoldersAreCreatedOutsideTheInstallDirectory) {
  const QString install = root + "/install";
  writeBytes(machinePath, ("[Cartoveris]\r\nInstallDir=" + install + "\r\n").toUtf8());
  writeBytes(userPath, ("[Cartoveris]\r\nMapDir=" + root + "\\MAPS\\\r\n").toUtf8());
  QDir().mkpath(install);
  QDir().mkpath(root + "/Maps");
  TServerInitialize s;
  EXPECT_TRUE(s.ensureDirectories());
  EXPECT_TRUE(QFileInfo(root + "/data/Cartoveris/Work").isDir());
  EXPECT_TRUE(QFileInfo(cv::userTempDir()).isDir());
  // The created temporary folder allows neither group read nor other read or write.
  EXPECT_EQ(QFileInfo(cv::userTempDir()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
  EXPECT_FALSE(QFileInfo(root + "/MAPS").exists());  // found as "Maps" whatever its case
  EXPECT_EQ(QDir(install).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// WorkDir lies under a regular file and MapDir names a drive path, so both fall back to the data
// home folder. No folder named "C:" is created, and the stores are not rewritten by the fallback.
TEST_F(SettingsTest, FolderThatCannotBeCreatedFallsBackToTheUserDataFolder) {
  writeBytes(root + "/plain", "a file where a folder should be");
  writeBytes(userPath, ("[Cartoveris]\r\nMapDir=C:\\Maps\r\nWorkDir=" + root + "/plain/Work\r\n").toUtf8());
  TServerInitialize s;
  EXPECT_TRUE(s.ensureDirectories());
  EXPECT_EQ(s.workDir(), root + "/data/Cartoveris/Work/");
  EXPECT_EQ(s.mapDir(), root + "/data/Cartoveris/Maps/");
  EXPECT_TRUE(QFileInfo(root + "/data/Cartoveris/Maps").isDir());
  EXPECT_FALSE(QFileInfo("C:").exists());
  // the stores keep what they had
  EXPECT_FALSE(s.userStore().valueExists("Cartoveris", "TempDir"));
  EXPECT_TRUE(s.setTempDir(root + "/chosen/"));
  EXPECT_EQ(s.tempDir(), root + "/chosen/");
}

// SetServerInitialize installs a process-wide instance. After nullptr is passed,
// ServerInitialize() returns a different object, and the same one on each later call.
TEST_F(SettingsTest, ProcessWideSettings) {
  TServerInitialize mine(machinePath, userPath);
  SetServerInitialize(&mine);
  EXPECT_EQ(&ServerInitialize(), &mine);
  SetServerInitialize(nullptr);
  TServerInitialize& process = ServerInitialize();
  EXPECT_NE(&process, &mine);
  EXPECT_EQ(&ServerInitialize(), &process);
}

}  // namespace
