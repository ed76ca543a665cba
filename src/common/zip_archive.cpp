#include "common/zip_archive.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <functional>

namespace {

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// The process's umask, read without changing it (umask() can only be read by setting it, which
// would race with other threads creating files).
mode_t currentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
  }
  return 022;
}

// The mode the archive should have: the old archive's, or what a new file of the user gets.
mode_t archiveMode(const QString& target) {
  struct stat old;
  if (::stat(QFile::encodeName(target).constData(), &old) == 0) return old.st_mode & 07777;
  return 0666 & ~currentUmask();
}

// Stores data (freed when it cannot be stored) in the archive under name; false with failure set.
bool addEntry(zip_t* zip, zip_source_t* data, const QString& name, const QString& what, const QString& archive,
              QString& failure) {
  if (data && zip_file_add(zip, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) >= 0) return true;
  const QString text = QString::fromUtf8(zip_strerror(zip));
  if (data) zip_source_free(data);
  failure = QStringLiteral("Unable to add ") + what + QStringLiteral(" to ") + archive + u'\r' + text;
  return false;
}

// Writes the archive with what addEntries stores in it: into a temporary file in the same folder
// that then replaces the old archive.
bool writeArchive(const QString& archive, const std::function<bool(zip_t*, QString& failure)>& addEntries,
                  QString* error) {
  const QString target = cv::resolveOutputPath(archive);
  const QFileInfo targetInfo(target);
  if (!QDir(targetInfo.absolutePath()).exists())
    return fail(error, QStringLiteral("The folder of ") + archive + QStringLiteral(" does not exist."));
  QTemporaryFile temporary(targetInfo.absolutePath() + QStringLiteral("/.zipXXXXXX"));
  if (!temporary.open()) return fail(error, QStringLiteral("Unable to create ") + archive);
  const QString temporaryPath = temporary.fileName();
  temporary.close();

  int status = 0;
  zip_t* zip = zip_open(QFile::encodeName(temporaryPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status);
  if (!zip) return fail(error, QStringLiteral("Unable to create ") + archive);

  QString failure;
  if (!addEntries(zip, failure)) {
    zip_discard(zip);
    return fail(error, failure);
  }
  if (zip_close(zip) != 0) {
    const QString text = QString::fromUtf8(zip_strerror(zip));
    zip_discard(zip);
    return fail(error, QStringLiteral("Unable to create ") + archive + u'\r' + text);
  }
  // An archive with no entries is not written by the library; make it an empty archive.
  if (!QFileInfo::exists(temporaryPath)) {
    QFile empty(temporaryPath);
    static const char kEmptyZip[22] = {'P', 'K', 5, 6};
    if (!empty.open(QIODevice::WriteOnly) || empty.write(kEmptyZip, sizeof kEmptyZip) != sizeof kEmptyZip) {
      empty.remove();
      return fail(error, QStringLiteral("Unable to create ") + archive);
    }
    empty.close();
  }
  const QByteArray temporaryName = QFile::encodeName(temporaryPath);
  if (::chmod(temporaryName.constData(), archiveMode(target)) != 0 ||
      ::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
    QFile::remove(temporaryPath);
    return fail(error, QStringLiteral("Unable to create ") + archive);
  }
  temporary.setAutoRemove(false);
  return true;
}

}  // namespace

bool CreateZipArchive(const QString& archive, const QStringList& files, QString* error) {
  // The files to store under their names, before anything is written.
  QStringList sources;
  QHash<QString, QString> byName;   // case-folded entry name -> the file stored under it
  for (const QString& file : files) {
    const QString source = cv::resolvePath(file);
    if (!cv::fileExists(source)) continue;
    const QString name = cv::extractFileName(source);
    const QString key = name.toCaseFolded();
    if (const auto it = byName.constFind(key); it != byName.constEnd()) {
      if (QFileInfo(*it).canonicalFilePath() == QFileInfo(source).canonicalFilePath()) continue;   // listed twice
      return fail(error, QStringLiteral("The archive ") + archive + QStringLiteral(" cannot hold both\r") + *it +
                             QStringLiteral("\rand\r") + source + QStringLiteral("\rbecause they have the same name."));
    }
    byName.insert(key, source);
    sources.append(source);
  }

  return writeArchive(archive, [&](zip_t* zip, QString& failure) {
    for (const QString& source : sources) {
      zip_source_t* data = zip_source_file(zip, QFile::encodeName(QFileInfo(source).absoluteFilePath()).constData(), 0, -1);
      if (!addEntry(zip, data, cv::extractFileName(source), source, archive, failure)) return false;
    }
    return true;
  }, error);
}

bool CreateZipArchiveOfData(const QString& archive, const QList<QPair<QString, QByteArray>>& entries, QString* error) {
  return writeArchive(archive, [&](zip_t* zip, QString& failure) {
    for (const auto& [name, bytes] : entries) {
      // The bytes stay with the caller until the archive is closed.
      zip_source_t* data = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
      if (!addEntry(zip, data, name, name, archive, failure)) return false;
    }
    return true;
  }, error);
}
