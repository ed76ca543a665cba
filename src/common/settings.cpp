/*
 * Keeps the program's settings in memory, loaded from two INI stores at construction and written
 * back one value at a time by each setter. The constructor first renames sections from the old
 * top-level name to the current one, then reads every user value and every machine value, so later
 * getters work from memory only. Directory getters fall back to per-user defaults when the stored
 * text is blank. ensureDirectories can record in-memory replacement folders that take precedence
 * until the matching setter clears them. A process-wide instance is reached through
 * ServerInitialize, which prefers an injected object, and script placeholders are expanded from
 * its folders.
 */
#include "common/settings.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Section holding every plain value in both stores; the extension and start-up map sections are
// its sub-keys, named with a backslash after it.
const QString kSection = QStringLiteral("Cartoveris");
// Former section name; migrateStore renames it and its sub-keys to kSection.
const QString kOldSection = QStringLiteral("Geovant");
const QString kInstalledExtensions = QStringLiteral("Cartoveris\\Installed Extensions");
const QString kActiveExtensions = QStringLiteral("Cartoveris\\Active Extensions");
const QString kStartUpMaps = QStringLiteral("Cartoveris\\StartUp Maps");

// Returned by winZipDir only when neither the WinZip folder nor the WinZip program path holds any
// non-blank text.
const QString kDefaultWinZipDir = QStringLiteral("C:\\Program Files\\Winzip");
const QString kDefaultMailHost = QStringLiteral("smtp.example.com");
const QString kDefaultMailAddress = QStringLiteral("cartoveris@example.com");
const QString kDefaultMailSubject = QStringLiteral("Requested Cartoveris Information");
const QString kDefaultMailFromName = QStringLiteral("Cartoveris");

// Injected instance, not owned; while it is null ServerInitialize uses its own function-local
// object.
TServerInitialize* g_settings = nullptr;

// Whitespace-only text counts as blank, so a stored "   " behaves like an unset value.
bool isBlank(const QString& text) {
  return text.trimmed().isEmpty();
}

// Splits a colon-separated list, skipping empty entries, and returns the first absolute one; for
// "rel:/opt/xdg:/etc/xdg" that is "/opt/xdg". An unset variable, or a list of only relative
// entries, gives fallback.
QString firstAbsoluteEntry(const QString& list, const QString& fallback) {
  for (const QString& entry : list.split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(entry))
      return entry;
  return fallback;
}

}  // namespace

TServerInitialize::TServerInitialize()
    : TServerInitialize(defaultMachineIniPath(), defaultUserIniPath()) {}

TServerInitialize::TServerInitialize(const QString& machineIni, const QString& userIni)
    : m_machine(machineIni), m_user(userIni) {
  // Migration must precede the reads, since both read functions look only in kSection; reading
  // first would leave a store that holds only the old section at its defaults.
  migrateStore(m_user);
  migrateStore(m_machine);
  readUserValues();
  readMachineValues();
}

QString TServerInitialize::defaultMachineIniPath() {
  const QString folder =
      firstAbsoluteEntry(qEnvironmentVariable("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
  return cv::withTrailingSeparator(folder) + QStringLiteral("Cartoveris/Cartoveris.ini");
}

QString TServerInitialize::defaultUserIniPath() {
  const QString folder = firstAbsoluteEntry(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                            QDir::homePath() + QStringLiteral("/.config"));
  return cv::withTrailingSeparator(folder) + QStringLiteral("Cartoveris/Cartoveris.ini");
}

cv::IniFile& TServerInitialize::userStore() {
  return m_user;
}

cv::IniFile& TServerInitialize::machineStore() {
  return m_machine;
}

// The old key and its sub-keys move to the new name when the new key is not there yet.
void TServerInitialize::migrateStore(cv::IniFile& store) {
  // Nothing to do when the new section already exists, even if the old one is also present, so the
  // new section is never overwritten; a store with neither is left alone too.
  if (store.sectionExists(kSection) || !store.sectionExists(kOldSection))
    return;
  // The prefix includes the backslash, so only true sub-keys match and a section such as
  // "GeovantX" is skipped.
  const QString subKeyPrefix = kOldSection + u'\\';
  bool moved = true;
  // Matches the old section and its sub-keys without regard to case, and each keeps its suffix:
  // "Geovant\Active Extensions" becomes "Cartoveris\Active Extensions".
  for (const QString& section : store.sections()) {
    const bool subKey = section.startsWith(subKeyPrefix, Qt::CaseInsensitive);
    if (!subKey && section.compare(kOldSection, Qt::CaseInsensitive) != 0)
      continue;
    if (!store.renameSection(section, kSection + section.mid(kOldSection.size())))
      moved = false;
  }
  // One failed rename does not stop the others; the user is told once after the loop, and the
  // sections that did move stay moved.
  if (!moved)
    cv::dialogs().information(QStringLiteral("Problem"));
}

// Defaults here match the member initializers, so a missing key leaves the same value a fresh
// object holds.
void TServerInitialize::readUserValues() {
  const cv::IniFile& s = m_user;
  m_workDir = s.readString(kSection, QStringLiteral("WorkDir"), QString());
  m_tempDir = s.readString(kSection, QStringLiteral("TempDir"), QString());
  m_mapDir = s.readString(kSection, QStringLiteral("MapDir"), QString());
  m_zipMaps = s.readBool(kSection, QStringLiteral("ZipMaps"), true);
  m_openMaps = s.readBool(kSection, QStringLiteral("OpenMaps"), false);
  m_msHost = s.readString(kSection, QStringLiteral("MSHost"), kDefaultMailHost);
  m_msUserId = s.readString(kSection, QStringLiteral("MSUserID"), QString());
  m_msPort = s.readInteger(kSection, QStringLiteral("MSPort"), 25);
  m_emSubject = s.readString(kSection, QStringLiteral("EMSubject"), kDefaultMailSubject);
  m_emAddress = s.readString(kSection, QStringLiteral("EMAddress"), kDefaultMailAddress);
  m_emCcAddress = s.readString(kSection, QStringLiteral("EMCCAddress"), QString());
  m_emFromName = s.readString(kSection, QStringLiteral("EMFromName"), kDefaultMailFromName);
  m_emMessage = s.readString(kSection, QStringLiteral("EMMessage"), QString());
  m_windowState = s.readInteger(kSection, QStringLiteral("Window State"), 2);
  m_left = s.readInteger(kSection, QStringLiteral("Left"), 0);
  m_top = s.readInteger(kSection, QStringLiteral("Top"), 0);
  m_width = s.readInteger(kSection, QStringLiteral("Width"), 800);
  m_height = s.readInteger(kSection, QStringLiteral("Height"), 600);
  m_programsFromElsewhere = s.readString(kSection, QStringLiteral("ProgramsFromElsewhere"), QString());
  // Empty parts are dropped, so "a;;b;" reads as two folders and a missing key as an empty list.
  m_trustedFolders = s.readString(kSection, QStringLiteral("TrustedFolders"), QString()).split(u';', Qt::SkipEmptyParts);
  m_recentCoordinateSystems =
      s.readString(kSection, QStringLiteral("RecentCoordinateSystems"), QString()).split(u';', Qt::SkipEmptyParts);
}

void TServerInitialize::readMachineValues() {
  const cv::IniFile& s = m_machine;
  m_installDir = s.readString(kSection, QStringLiteral("InstallDir"), QString());
  m_scriptDir = s.readString(kSection, QStringLiteral("ScriptDir"), QString());
  m_resourceDir = s.readString(kSection, QStringLiteral("ResourceDir"), QString());
  m_internetDir = s.readString(kSection, QStringLiteral("InternetDir"), QString());
  m_startupDir = s.readString(kSection, QStringLiteral("StartupDir"), QString());
  m_winZipDir = s.readString(kSection, QStringLiteral("WinZipDir"), QString());
  m_winZip = s.readString(kSection, QStringLiteral("WinZip"), QString());
  m_sheetMakerDir = s.readString(kSection, QStringLiteral("SheetMakerDir"), QString());
  m_referencePrinter = s.readString(kSection, QStringLiteral("Reference Printer"), QString());
  m_printingScale = s.readFloat(kSection, QStringLiteral("PrintingScale"), 120);
  m_printingFontScale = s.readFloat(kSection, QStringLiteral("PrintingFontScale"), 1.0);
  m_useReferencePrinter = s.readBool(kSection, QStringLiteral("UseReferencePrinter"), false);
  m_printingDpi = s.readInteger(kSection, QStringLiteral("Printing DPI"), 600);
  m_windows95 = s.readBool(kSection, QStringLiteral("Windows95"), false);
  m_promptWhenNoFile = s.readBool(kSection, QStringLiteral("PromptWhenNoFile"), true);
  m_importScripts = s.readBool(kSection, QStringLiteral("ImportScripts"), false);
  m_keepConnections = s.readBool(kSection, QStringLiteral("Keep Connections"), true);
}

// Precedence: a fallback set by ensureDirectories, then the stored text if not blank, then the
// per-user default. For a blank stored work folder and no fallback the result is the user data
// folder followed by "Work/".
QString TServerInitialize::directoryDefault(const QString& value, const QString& override,
                                            const QString& subFolder) const {
  if (!override.isEmpty())
    return override;
  if (!isBlank(value))
    return value;
  // Defaults never lie inside the install or source tree: work and map folders are the user's,
  // temporary files go to the system's temporary folder.
  if (subFolder == u"Temp")
    return cv::userTempDir();
  return cv::userDataDir() + subFolder + u'/';
}

bool TServerInitialize::writeUser(const QString& name, const QString& value) {
  return m_user.writeString(kSection, name, value);
}

bool TServerInitialize::writeMachine(const QString& name, const QString& value) {
  return m_machine.writeString(kSection, name, value);
}

// Machine-wide settings.

QString TServerInitialize::installDir() const {
  // A blank stored install folder resolves to the program data folder; sheetMakerDir builds its
  // default on this result.
  return isBlank(m_installDir) ? cv::programDataDir() : m_installDir;
}
QString TServerInitialize::scriptDir() const { return m_scriptDir; }
QString TServerInitialize::resourceDir() const { return m_resourceDir; }
QString TServerInitialize::internetDir() const { return m_internetDir; }
QString TServerInitialize::startupDir() const { return m_startupDir; }

QString TServerInitialize::winZipDir() const {
  if (!isBlank(m_winZipDir))
    return m_winZipDir;
  if (!isBlank(m_winZip)) {
    // Derives the folder from the program path: the folder part of the trimmed path loses its last
    // character, while a result of one character or fewer is returned as it is.
    QString folder = cv::extractFilePath(m_winZip.trimmed());
    if (folder.size() > 1)
      folder.chop(1);  // the folder without its final separator
    return folder;
  }
  return kDefaultWinZipDir;
}

QString TServerInitialize::winZip() const { return m_winZip; }

QString TServerInitialize::sheetMakerDir() const {
  if (!isBlank(m_sheetMakerDir))
    return m_sheetMakerDir;
  return cv::withTrailingSeparator(installDir()) + QStringLiteral("Sheet Maker/");
}

QString TServerInitialize::referencePrinter() const { return m_referencePrinter; }
double TServerInitialize::printingScale() const { return m_printingScale; }
double TServerInitialize::printingFontScale() const { return m_printingFontScale; }
bool TServerInitialize::useReferencePrinter() const { return m_useReferencePrinter; }
int TServerInitialize::printingDpi() const { return m_printingDpi; }
bool TServerInitialize::windows95() const { return m_windows95; }
bool TServerInitialize::promptWhenNoFile() const { return m_promptWhenNoFile; }
bool TServerInitialize::importScripts() const { return m_importScripts; }
bool TServerInitialize::keepConnections() const { return m_keepConnections; }

// Per-user settings.

QString TServerInitialize::workDir() const {
  return directoryDefault(m_workDir, m_workFallback, QStringLiteral("Work"));
}
QString TServerInitialize::tempDir() const {
  return directoryDefault(m_tempDir, m_tempFallback, QStringLiteral("Temp"));
}
QString TServerInitialize::mapDir() const {
  return directoryDefault(m_mapDir, m_mapFallback, QStringLiteral("Maps"));
}
bool TServerInitialize::zipMaps() const { return m_zipMaps; }
bool TServerInitialize::openMaps() const { return m_openMaps; }
QString TServerInitialize::msHost() const { return m_msHost; }
QString TServerInitialize::msUserId() const { return m_msUserId; }
int TServerInitialize::msPort() const { return m_msPort; }
QString TServerInitialize::emSubject() const { return m_emSubject; }
QString TServerInitialize::emAddress() const { return m_emAddress; }
QString TServerInitialize::emCcAddress() const { return m_emCcAddress; }
QString TServerInitialize::emFromName() const { return m_emFromName; }
QString TServerInitialize::emMessage() const { return m_emMessage; }
int TServerInitialize::windowState() const { return m_windowState; }
int TServerInitialize::left() const { return m_left; }
int TServerInitialize::top() const { return m_top; }
int TServerInitialize::width() const { return m_width; }
int TServerInitialize::height() const { return m_height; }

// Setters: memory first, then the single value.

bool TServerInitialize::setInstallDir(const QString& value) {
  m_installDir = value;
  return writeMachine(QStringLiteral("InstallDir"), value);
}
bool TServerInitialize::setScriptDir(const QString& value) {
  m_scriptDir = value;
  return writeMachine(QStringLiteral("ScriptDir"), value);
}
bool TServerInitialize::setResourceDir(const QString& value) {
  m_resourceDir = value;
  return writeMachine(QStringLiteral("ResourceDir"), value);
}
bool TServerInitialize::setInternetDir(const QString& value) {
  m_internetDir = value;
  return writeMachine(QStringLiteral("InternetDir"), value);
}
bool TServerInitialize::setStartupDir(const QString& value) {
  m_startupDir = value;
  return writeMachine(QStringLiteral("StartUpDir"), value);
}
bool TServerInitialize::setWinZipDir(const QString& value) {
  m_winZipDir = value;
  return writeMachine(QStringLiteral("WinzipDir"), value);
}
bool TServerInitialize::setWinZip(const QString& value) {
  m_winZip = value;
  return writeMachine(QStringLiteral("WinZip"), value);
}
bool TServerInitialize::setSheetMakerDir(const QString& value) {
  m_sheetMakerDir = value;
  return writeMachine(QStringLiteral("SheetMakerDir"), value);
}
bool TServerInitialize::setReferencePrinter(const QString& value) {
  m_referencePrinter = value;
  return writeMachine(QStringLiteral("Reference Printer"), value);
}
bool TServerInitialize::setPrintingScale(double value) {
  m_printingScale = value;
  return m_machine.writeFloat(kSection, QStringLiteral("PrintingScale"), value);
}
bool TServerInitialize::setPrintingFontScale(double value) {
  m_printingFontScale = value;
  return m_machine.writeFloat(kSection, QStringLiteral("PrintingFontScale"), value);
}
bool TServerInitialize::setUseReferencePrinter(bool value) {
  m_useReferencePrinter = value;
  return m_machine.writeBool(kSection, QStringLiteral("UseReferencePrinter"), value);
}
bool TServerInitialize::setPrintingDpi(int value) {
  m_printingDpi = value;
  return m_machine.writeInteger(kSection, QStringLiteral("Printing DPI"), value);
}
bool TServerInitialize::setWindows95(bool value) {
  m_windows95 = value;
  return m_machine.writeBool(kSection, QStringLiteral("Windows95"), value);
}
bool TServerInitialize::setPromptWhenNoFile(bool value) {
  m_promptWhenNoFile = value;
  return m_machine.writeBool(kSection, QStringLiteral("PromptWhenNoFile"), value);
}
bool TServerInitialize::setImportScripts(bool value) {
  m_importScripts = value;
  return m_machine.writeBool(kSection, QStringLiteral("ImportScripts"), value);
}
bool TServerInitialize::setKeepConnections(bool value) {
  m_keepConnections = value;
  return m_machine.writeBool(kSection, QStringLiteral("Keep Connections"), value);
}
bool TServerInitialize::setWorkDir(const QString& value) {
  m_workDir = value;
  // Clearing the fallback lets the new value take effect in workDir even after ensureDirectories
  // had replaced the folder; setTempDir and setMapDir do the same.
  m_workFallback.clear();
  return writeUser(QStringLiteral("WorkDir"), value);
}
bool TServerInitialize::setTempDir(const QString& value) {
  m_tempDir = value;
  m_tempFallback.clear();
  return writeUser(QStringLiteral("TempDir"), value);
}
QString TServerInitialize::programsFromElsewhere() const {
  // Trimmed and lowercased before comparing, so " Allow " reads as "allow"; blank or any other
  // text gives "ask".
  const QString value = m_programsFromElsewhere.trimmed().toLower();
  return value == QLatin1String("allow") || value == QLatin1String("refuse") ? value : QStringLiteral("ask");
}
QStringList TServerInitialize::trustedFolders() const { return m_trustedFolders; }
bool TServerInitialize::setProgramsFromElsewhere(const QString& value) {
  m_programsFromElsewhere = value;
  return writeUser(QStringLiteral("ProgramsFromElsewhere"), value);
}
bool TServerInitialize::setTrustedFolders(const QStringList& folders) {
  m_trustedFolders = folders;
  // Empty entries are removed so the list in memory matches what a later read, which skips empty
  // parts, would give back.
  m_trustedFolders.removeAll(QString());
  return writeUser(QStringLiteral("TrustedFolders"), m_trustedFolders.join(u';'));
}

QStringList TServerInitialize::recentCoordinateSystems() const { return m_recentCoordinateSystems; }
QString TServerInitialize::coordinateSystemDir() const {
  // Uses the folder of the user store's path, so a store at
  // "/home/u/.config/Cartoveris/Cartoveris.ini" gives "/home/u/.config/Cartoveris/Coordinate
  // Systems".
  return QFileInfo(m_user.path()).absolutePath() + QStringLiteral("/Coordinate Systems");
}
bool TServerInitialize::addRecentCoordinateSystem(const QString& id) {
  constexpr int kRecentCount = 10;
  // Removing the id first keeps the list free of duplicates: an id already fifth moves to the
  // front without changing the size, while a new id on a full list of ten pushes the oldest out.
  m_recentCoordinateSystems.removeAll(id);
  m_recentCoordinateSystems.prepend(id);
  while (m_recentCoordinateSystems.size() > kRecentCount) m_recentCoordinateSystems.removeLast();
  return writeUser(QStringLiteral("RecentCoordinateSystems"), m_recentCoordinateSystems.join(u';'));
}

bool TServerInitialize::setMapDir(const QString& value) {
  m_mapDir = value;
  m_mapFallback.clear();
  return writeUser(QStringLiteral("MapDir"), value);
}
bool TServerInitialize::setZipMaps(bool value) {
  m_zipMaps = value;
  return m_user.writeBool(kSection, QStringLiteral("ZipMaps"), value);
}
bool TServerInitialize::setOpenMaps(bool value) {
  m_openMaps = value;
  return m_user.writeBool(kSection, QStringLiteral("OpenMaps"), value);
}
bool TServerInitialize::setMsHost(const QString& value) {
  m_msHost = value;
  return writeUser(QStringLiteral("MSHost"), value);
}
bool TServerInitialize::setMsUserId(const QString& value) {
  m_msUserId = value;
  return writeUser(QStringLiteral("MSUserID"), value);
}
bool TServerInitialize::setMsPort(int value) {
  m_msPort = value;
  return m_user.writeInteger(kSection, QStringLiteral("MSPort"), value);
}
bool TServerInitialize::setEmSubject(const QString& value) {
  m_emSubject = value;
  return writeUser(QStringLiteral("EMSubject"), value);
}
bool TServerInitialize::setEmAddress(const QString& value) {
  m_emAddress = value;
  return writeUser(QStringLiteral("EMAddress"), value);
}
bool TServerInitialize::setEmCcAddress(const QString& value) {
  m_emCcAddress = value;
  return writeUser(QStringLiteral("EMCCAddress"), value);
}
bool TServerInitialize::setEmFromName(const QString& value) {
  m_emFromName = value;
  return writeUser(QStringLiteral("EMFromName"), value);
}
bool TServerInitialize::setEmMessage(const QString& value) {
  m_emMessage = value;
  return writeUser(QStringLiteral("EMMessage"), value);
}
bool TServerInitialize::setWindowState(int value) {
  m_windowState = value;
  return m_user.writeInteger(kSection, QStringLiteral("Window State"), value);
}
bool TServerInitialize::setLeft(int value) {
  m_left = value;
  return m_user.writeInteger(kSection, QStringLiteral("Left"), value);
}
bool TServerInitialize::setTop(int value) {
  m_top = value;
  return m_user.writeInteger(kSection, QStringLiteral("Top"), value);
}
bool TServerInitialize::setWidth(int value) {
  m_width = value;
  return m_user.writeInteger(kSection, QStringLiteral("Width"), value);
}
bool TServerInitialize::setHeight(int value) {
  m_height = value;
  return m_user.writeInteger(kSection, QStringLiteral("Height"), value);
}

bool TServerInitialize::ensureDirectories() {
  struct Folder {
    QString current;
    QString* fallback;
    QString subFolder;
  };
  // Each folder's current value is taken before the loop, so a fallback set for one folder does
  // not change the paths checked for the others.
  const Folder folders[] = {
      {workDir(), &m_workFallback, QStringLiteral("Work")},
      {tempDir(), &m_tempFallback, QStringLiteral("Temp")},
      {mapDir(), &m_mapFallback, QStringLiteral("Maps")},
  };
  bool allThere = true;
  for (const Folder& folder : folders) {
    // Only an absolute path that is already a directory or can be created is accepted; a relative
    // or blank entry always goes to the fallback.
    const QString path = cv::resolvePath(folder.current.trimmed());
    // A folder of another system ("C:/...") is not created below the current folder.
    if (QDir::isAbsolutePath(path) && (QFileInfo(path).isDir() || QDir().mkpath(path)))
      continue;
    // Temporary files fall back to the system's temporary folder, the others to a sub-folder of
    // the user data folder; the fallback is kept only in memory and never written to a store.
    const QString fallback = folder.subFolder == u"Temp" ? cv::userTempDir() : cv::userDataDir() + folder.subFolder + u'/';
    // When even the fallback cannot be created, the earlier fallback value stays and the result
    // becomes false, but the remaining folders are still tried.
    if (QDir().mkpath(fallback))
      *folder.fallback = fallback;
    else
      allThere = false;
  }
  return allThere;
}

void TServerInitialize::ReadExtensions(QStringList& names, QStringList* descriptions,
                                       bool activeOnly) {
  // Names come from the machine store, but whether each is active comes from the user's store, so
  // different users can activate different extensions.
  names = m_machine.valueNames(kInstalledExtensions);
  if (descriptions) {
    descriptions->clear();
    for (const QString& name : names)
      descriptions->append(m_machine.readString(kInstalledExtensions, name, QString()));
  }
  // Walks backwards so removing an entry never shifts the indices still to be visited; names and
  // descriptions share indices because the descriptions were appended in the same order.
  for (qsizetype i = names.size() - 1; i >= 0; --i) {
    QString flag = m_user.readString(kActiveExtensions, names.at(i), QString());
    // A name with no entry in the user's active list counts as inactive.
    if (flag.isEmpty())
      flag = QStringLiteral("0");
    // Without activeOnly every name is kept; whenever descriptions is given, each kept description
    // is prefixed with its flag, as in "1,Road labels".
    if (activeOnly && flag == u"0") {
      names.removeAt(i);
      if (descriptions)
        descriptions->removeAt(i);
    } else if (descriptions) {
      (*descriptions)[i] = flag + u',' + descriptions->at(i);
    }
  }
}

bool TServerInitialize::WriteExtensions(const QStringList& names, const QStringList& entries) {
  // The start-up map section is erased first; if that fails nothing else is written.
  if (!m_user.eraseSection(kStartUpMaps))
    return false;
  for (qsizetype i = 0; i < names.size(); ++i) {
    // entries.value returns an empty string past the end, so a name without a matching entry gets
    // flag "0" and an empty description.
    const QString entry = entries.value(i);
    QString flag = cv::field(entry, 1);
    if (flag != u"0" && flag != u"1")
      flag = QStringLiteral("0");
    // Stops at the first failed write, leaving the names before it already written in both stores.
    if (!m_user.writeString(kActiveExtensions, names.at(i), flag))
      return false;
    if (!m_machine.writeString(kInstalledExtensions, names.at(i), cv::field(entry, 2)))
      return false;
  }
  return true;
}

QString TServerInitialize::WinZipProgram() const {
  // Joined with a backslash on every platform.
  return winZipDir() + QStringLiteral("\\wzzip.exe");
}

TServerInitialize& ServerInitialize() {
  if (g_settings)
    return *g_settings;
  // Created on the first call that finds no injected instance; C++ initializes such a local static
  // once, even under concurrent first calls.
  static TServerInitialize processSettings;
  return processSettings;
}

void SetServerInitialize(TServerInitialize* settings) {
  g_settings = settings;
}

QString ExpandScriptPlaceholders(const QString& text, const QString& runFolder) {
  // Text without '<' cannot hold a placeholder and is returned unchanged without touching the
  // settings.
  if (!text.contains(u'<')) return text;
  const TServerInitialize& settings = ServerInitialize();
  const std::pair<const char*, QString> placeholders[] = {
      {"<installdir>", settings.installDir()},   {"<workdir>", settings.workDir()},
      {"<scriptdir>", settings.scriptDir()},     {"<tempdir>", settings.tempDir()},
      {"<resourcedir>", settings.resourceDir()}, {"<startupdir>", settings.startupDir()},
      {"<mapdir>", settings.mapDir()},           {"<internetdir>", settings.internetDir()},
  };
  QString line = text;
  for (const auto& [name, dir] : placeholders) {
    // A blank folder is skipped, so its placeholder stays in the text as written.
    if (dir.trimmed().isEmpty()) continue;
    // Replaced without regard to case: with a map folder of "/data/maps", "<MapDir>roads.shp"
    // becomes that folder with a trailing separator followed by "roads.shp".
    line.replace(QLatin1String(name), cv::withTrailingSeparator(dir), Qt::CaseInsensitive);
  }
  // "<rundir>" is handled after the settings folders and only for a non-empty runFolder.
  if (!runFolder.isEmpty())
    line.replace(QLatin1String("<rundir>"), cv::withTrailingSeparator(runFolder), Qt::CaseInsensitive);
  return line;
}

QString PrintLayoutProgram(const QString& folder) {
  if (folder.isEmpty()) return {};
  // "cartoprn" is tried before "cartoprn.exe"; the first that resolves to an existing file is
  // returned.
  for (const char* name : {"cartoprn", "cartoprn.exe"}) {
    const QString program = cv::resolvePath(cv::withTrailingSeparator(folder) + QLatin1String(name));
    if (QFileInfo(program).isFile()) return program;
  }
  return {};
}
