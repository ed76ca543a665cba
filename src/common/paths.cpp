/*
 * Resolves the paths the program opens, taking "\" and "/" alike. When a path does not exist as
 * written, it walks the path folder by folder and matches each missing part against the folder's
 * entries without regard to case. resolveOutputPath, fileExists and directoryExists all go through
 * resolvePath. The name-splitting helpers work on the text alone and never touch the disk. The
 * data, resource, user and temporary folder functions choose among locations on disk and return
 * them ending in "/".
 */
#include "common/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace cv {
namespace {

bool isSeparator(QChar c) {
  return c == u'/' || c == u'\\';
}

// Callers add one to the result, so -1 (no separator) gives 0: mid keeps the whole name and left
// gives "". For "a/b.txt": 1, so mid(2) is "b.txt" and left(2) is "a/".
qsizetype lastSeparator(const QString& path) {
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (isSeparator(path.at(i)))
      return i;
  return -1;
}

// An empty folder stands for the current folder, so the name stays relative. A folder that already
// ends in "/", such as the root "/", gets no second one.
QString joinPath(const QString& folder, const QString& name) {
  if (folder.isEmpty())
    return name;
  if (folder.endsWith(u'/'))
    return folder + name;
  return folder + u'/' + name;
}

// The entry of folder whose name equals name without regard to case, or empty.
QString findIgnoringCase(const QString& folder, const QString& name) {
  // An empty folder is the current folder here too. Entries come sorted by name, so among names
  // that differ only in case, the first in that order is returned.
  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  const QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  const QString wanted = name.toUpper();
  for (const QString& entry : entries)
    if (entry.toUpper() == wanted)
      return entry;
  return {};
}

QString executableFolder() {
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  // Without an application object, the link /proc/self/exe is resolved to the executable's real
  // path.
  const QFileInfo exe(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
  return exe.absolutePath();
}

}  // namespace

QString normalizeSeparators(const QString& path) {
  QString result = path;
  result.replace(u'\\', u'/');
  return result;
}

QString resolvePath(const QString& path) {
  const QString normalized = normalizeSeparators(path);
  // A path that exists as written is returned without any case search.
  if (normalized.isEmpty() || QFileInfo::exists(normalized))
    return normalized;

  const QStringList parts = normalized.split(u'/');
  // An absolute path starts from "/"; a relative one starts from "", which joinPath and
  // findIgnoringCase take as the current folder.
  QString current = normalized.startsWith(u'/') ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    // Empty parts come from doubled, leading or trailing separators and are dropped, so "a//b" is
    // rebuilt as "a/b".
    if (part.isEmpty())
      continue;
    // "." and ".." are kept as written and are never matched against folder entries.
    if (part == u"." || part == u"..") {
      current = joinPath(current, part);
      continue;
    }
    const QString candidate = joinPath(current, part);
    if (QFileInfo::exists(candidate)) {
      current = candidate;
      continue;
    }
    const QString found = findIgnoringCase(current, part);
    // If one part is found under no spelling, the whole normalised input is returned, not a partly
    // resolved path.
    if (found.isEmpty())
      return normalized;
    current = joinPath(current, found);
  }
  // The split loses a trailing "/" of the input; this puts it back.
  if (normalized.endsWith(u'/') && !current.endsWith(u'/'))
    current += u'/';
  return current;
}

QString resolveOutputPath(const QString& path) {
  const QString resolved = resolvePath(path);
  if (resolved.isEmpty() || QFileInfo::exists(resolved))
    return resolved;
  // The file itself does not exist, so only its folder is resolved and the name is kept as given.
  // With a folder "data" on disk, "DATA/new.dbf" gives "data/new.dbf".
  const QString folder = extractFilePath(resolved);
  // A bare name has no folder to resolve and stays relative.
  if (folder.isEmpty())
    return resolved;
  return withTrailingSeparator(resolvePath(folder)) + extractFileName(resolved);
}

bool fileExists(const QString& path) {
  if (path.isEmpty())
    return false;
  return QFileInfo(resolvePath(path)).isFile();
}

bool directoryExists(const QString& path) {
  if (path.isEmpty())
    return false;
  return QFileInfo(resolvePath(path)).isDir();
}

QString withTrailingSeparator(const QString& dir) {
  if (dir.isEmpty())
    return dir;
  QString result = normalizeSeparators(dir);
  // Every trailing "/" is stripped so that exactly one is added back: "a//" gives "a/", and "/"
  // stays "/".
  while (result.endsWith(u'/'))
    result.chop(1);
  return result + u'/';
}

QString extractFileName(const QString& path) {
  return path.mid(lastSeparator(path) + 1);
}

QString extractFilePath(const QString& path) {
  return path.left(lastSeparator(path) + 1);
}

QString extractFileExt(const QString& path) {
  const QString name = extractFileName(path);
  // Only the last dot of the name counts, so a dot in a folder name is ignored; "a.tar.gz" gives
  // ".gz".
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

QString changeFileExt(const QString& path, const QString& ext) {
  const QString folder = extractFilePath(path);
  QString name = extractFileName(path);
  // Same rule as extractFileExt; a name without a dot simply gets ext appended.
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0)
    name.truncate(dot);
  return folder + name + ext;
}

QString fileNameWithoutExt(const QString& path) {
  return extractFileName(changeFileExt(path, QString()));
}

bool samePathIgnoringCase(const QString& a, const QString& b) {
  // Compares the text only, with no resolution, so "a/./b" and "a/b" differ.
  return normalizeSeparators(a).toUpper() == normalizeSeparators(b).toUpper();
}

QString programDataDir() {
  const QDir bin(executableFolder());
  // The sibling share folder is tried only when the executable sits in a folder named "bin".
  if (bin.dirName() == u"bin") {
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/cartoveris")));
    if (QFileInfo(share).isDir() && share != u"/")
      return withTrailingSeparator(share);
  }
#ifdef CARTOVERIS_SOURCE_DIR
  const QString source = QDir::cleanPath(QStringLiteral(CARTOVERIS_SOURCE_DIR));
  if (QFileInfo(source).isDir() && source != u"/")
    return withTrailingSeparator(source);
#endif
  // With neither the installed nor the source folder present, the user's data folder serves as the
  // data folder.
  return userDataDir();
}

QString programResourceDir() {
  // A "resources" folder beside the executable takes precedence over the data folder's.
  const QString beside = QDir(executableFolder()).absoluteFilePath(QStringLiteral("resources"));
  if (QFileInfo(beside).isDir()) return withTrailingSeparator(beside);
  return programDataDir() + QStringLiteral("resources/");
}

QString userTempDir() {
  // A folder of the user's own in the system's temporary folder, made private; one that another
  // user made first is not used.
  static const QString folder = [] {
    // The folder name carries the user id, and the static lambda runs once per process. An
    // existing folder is accepted only if lstat, which does not follow a symbolic link, shows a
    // real folder owned by this user.
    const QString path = withTrailingSeparator(QDir::tempPath()) + QStringLiteral("cartoveris-%1/").arg(::getuid());
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if ((::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) && ::lstat(native.constData(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == ::getuid())
      return path;
    return userDataDir() + QStringLiteral("Temp/");
  }();
  return folder;
}

QString userDataDir() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored just like an empty one.
  if (base.isEmpty() || !QDir::isAbsolutePath(base))
    base = QDir::homePath() + QStringLiteral("/.local/share");
  return withTrailingSeparator(base) + QStringLiteral("Cartoveris/");
}

}  // namespace cv
