#pragma once

#include "common/inifile.h"

#include <QString>
#include <QStringList>

// The settings object: every setting held in memory, each written back the moment it changes.
// Two stores: the machine-wide one (directories, printing, script behaviour, installed
// extensions) and the user's own (working folders, mail, window placement, active extensions).
// The values sit in the section [Cartoveris] of each store; its sub-keys are the sections
// [Cartoveris\Installed Extensions], [Cartoveris\Active Extensions], [Cartoveris\StartUp Maps].
class TServerInitialize {
public:
  // $XDG_CONFIG_DIRS (first entry, default /etc/xdg) and $XDG_CONFIG_HOME (default ~/.config),
  // each followed by "/Cartoveris/Cartoveris.ini".
  TServerInitialize();
  TServerInitialize(const QString& machineIni, const QString& userIni);

  static QString defaultMachineIniPath();
  static QString defaultUserIniPath();

  cv::IniFile& userStore();
  cv::IniFile& machineStore();

  // Machine-wide settings. The directory getters give the text as stored, or its default.
  QString installDir() const;
  QString scriptDir() const;
  QString resourceDir() const;
  QString internetDir() const;
  QString startupDir() const;
  QString winZipDir() const;
  QString winZip() const;
  QString sheetMakerDir() const;
  QString referencePrinter() const;
  double printingScale() const;
  double printingFontScale() const;
  bool useReferencePrinter() const;
  int printingDpi() const;
  bool windows95() const;
  bool promptWhenNoFile() const;
  bool importScripts() const;
  bool keepConnections() const;

  // Per-user settings.
  QString workDir() const;
  QString tempDir() const;
  QString mapDir() const;
  bool zipMaps() const;
  bool openMaps() const;
  QString msHost() const;
  QString msUserId() const;
  int msPort() const;
  QString emSubject() const;
  QString emAddress() const;
  QString emCcAddress() const;
  QString emFromName() const;
  QString emMessage() const;
  int windowState() const;
  int left() const;
  int top() const;
  int width() const;
  int height() const;
  // Programs and libraries that maps and scripts outside the trusted folders ask to run
  // (system_execute, execute, run, execute_interactive): "ask" (the default) asks once per map,
  // "allow" runs them, "refuse" refuses them. Other values read as "ask".
  QString programsFromElsewhere() const;
  // The user's trusted folders, beside the program's own: their maps and scripts run programs
  // without asking. Stored as one value, the folders separated by ";".
  QStringList trustedFolders() const;
  // The coordinate systems last chosen by code ("EPSG:2193"), the latest first.
  QStringList recentCoordinateSystems() const;
  // The folder the projection files of systems chosen by code are written to: "Coordinate
  // Systems" beside the user's settings file.
  QString coordinateSystemDir() const;

  // One setter per setting: the value in memory changes, then that single value is written.
  // False when it could not be written.
  bool setInstallDir(const QString& value);
  bool setScriptDir(const QString& value);
  bool setResourceDir(const QString& value);
  bool setInternetDir(const QString& value);
  bool setStartupDir(const QString& value);
  bool setWinZipDir(const QString& value);
  bool setWinZip(const QString& value);
  bool setSheetMakerDir(const QString& value);
  bool setReferencePrinter(const QString& value);
  bool setPrintingScale(double value);
  bool setPrintingFontScale(double value);
  bool setUseReferencePrinter(bool value);
  bool setPrintingDpi(int value);
  bool setWindows95(bool value);
  bool setPromptWhenNoFile(bool value);
  bool setImportScripts(bool value);
  bool setKeepConnections(bool value);
  bool setWorkDir(const QString& value);
  bool setTempDir(const QString& value);
  bool setMapDir(const QString& value);
  bool setZipMaps(bool value);
  bool setOpenMaps(bool value);
  bool setMsHost(const QString& value);
  bool setMsUserId(const QString& value);
  bool setMsPort(int value);
  bool setEmSubject(const QString& value);
  bool setEmAddress(const QString& value);
  bool setEmCcAddress(const QString& value);
  bool setEmFromName(const QString& value);
  bool setEmMessage(const QString& value);
  bool setWindowState(int value);
  bool setLeft(int value);
  bool setTop(int value);
  bool setWidth(int value);
  bool setHeight(int value);
  bool setProgramsFromElsewhere(const QString& value);
  bool setTrustedFolders(const QStringList& folders);
  // Puts a system first in the recent list, which keeps the ten latest.
  bool addRecentCoordinateSystem(const QString& id);

  // Creates the work, temporary and map folders when missing. A folder that cannot be created
  // is replaced (in memory) by $XDG_DATA_HOME/Cartoveris/<Work|Temp|Maps>/. False when even
  // that fails for one of them.
  bool ensureDirectories();

  // Names of the installed extensions and, when descriptions is given, their descriptions.
  // With activeOnly the inactive ones are left out and each description becomes
  // flag + "," + description.
  void ReadExtensions(QStringList& names, QStringList* descriptions, bool activeOnly);
  // entries[i] is "flag,description" for names[i]; the flag is written to the user's active
  // extensions ("0" unless it is "0" or "1"), the description to the installed extensions.
  bool WriteExtensions(const QStringList& names, const QStringList& entries);
  // The WinZip command-line program: winZipDir() + "\wzzip.exe".
  QString WinZipProgram() const;

private:
  void migrateStore(cv::IniFile& store);
  void readUserValues();
  void readMachineValues();
  QString directoryDefault(const QString& value, const QString& override,
                           const QString& subFolder) const;
  bool writeUser(const QString& name, const QString& value);
  bool writeMachine(const QString& name, const QString& value);

  cv::IniFile m_machine;
  cv::IniFile m_user;

  QString m_installDir, m_scriptDir, m_resourceDir, m_internetDir, m_startupDir;
  QString m_winZipDir, m_winZip, m_sheetMakerDir, m_referencePrinter;
  double m_printingScale = 120;
  double m_printingFontScale = 1.0;
  bool m_useReferencePrinter = false;
  int m_printingDpi = 600;
  bool m_windows95 = false;
  bool m_promptWhenNoFile = true;
  bool m_importScripts = false;
  bool m_keepConnections = true;

  QString m_workDir, m_tempDir, m_mapDir;
  QString m_workFallback, m_tempFallback, m_mapFallback;  // set by ensureDirectories
  bool m_zipMaps = true;
  bool m_openMaps = false;
  QString m_msHost, m_msUserId;
  int m_msPort = 25;
  QString m_emSubject, m_emAddress, m_emCcAddress, m_emFromName, m_emMessage;
  int m_windowState = 2;
  int m_left = 0, m_top = 0, m_width = 800, m_height = 600;
  QString m_programsFromElsewhere;
  QStringList m_trustedFolders;
  QStringList m_recentCoordinateSystems;
};

// The process-wide settings, created on first use from the standard stores.
TServerInitialize& ServerInitialize();
// Not owned; nullptr returns to the process's own instance.
void SetServerInitialize(TServerInitialize* settings);

// Puts the folders of the settings in for the placeholders of a script text ("<mapdir>",
// "<workdir>", ...; without regard to case); "<rundir>" becomes runFolder, and stays when
// runFolder is empty.
QString ExpandScriptPlaceholders(const QString& text, const QString& runFolder);

// The print layout program ("cartoprn", or "cartoprn.exe" as installations made elsewhere name
// it) in folder; empty when the folder holds neither.
QString PrintLayoutProgram(const QString& folder);
