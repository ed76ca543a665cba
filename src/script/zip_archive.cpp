/*
 * Builds a zip archive from the given files that exist, each entry named by its bare file name,
 * inside a temporary file in the target's folder, then renames that file onto the target. Files
 * that are missing, or that the library cannot take as sources, are skipped silently. Only
 * failures to create, close or rename the archive return false with a message.
 */
#include "script/zip_archive.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>

namespace {

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool CreateZipArchive(const QString& archive, const QStringList& files, QString* error) {
  const QString target = cv::resolveOutputPath(archive);
  const QFileInfo targetInfo(target);
  if (!QDir(targetInfo.absolutePath()).exists()) return fail(error, QStringLiteral("The folder of ") + archive + QStringLiteral(" does not exist."));

  // The temporary file sits in the target's own folder so the final rename stays within one
  // folder. Every early return leaves its removal to QTemporaryFile.
  QTemporaryFile temporary(targetInfo.absolutePath() + QStringLiteral("/.zipXXXXXX"));
  if (!temporary.open()) return fail(error, QStringLiteral("Unable to create ") + archive);
  const QString temporaryPath = temporary.fileName();
  // Only the name is kept, because the library opens and truncates the path itself.
  temporary.close();

  int status = 0;
  zip_t* zip = zip_open(QFile::encodeName(temporaryPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status);
  if (!zip) return fail(error, QStringLiteral("Unable to create ") + archive);

  for (const QString& file : files) {
    const QString source = cv::resolvePath(file);
    if (!cv::fileExists(source)) continue;
    zip_source_t* data = zip_source_file(zip, QFile::encodeName(QFileInfo(source).absoluteFilePath()).constData(), 0, -1);
    if (!data) continue;
    const QByteArray name = cv::extractFileName(source).toUtf8();
    // With ZIP_FL_OVERWRITE, two sources sharing one file name, say a/x.txt and b/x.txt, leave a
    // single entry x.txt holding the later file. A failed add leaves the source with the caller,
    // hence the free.
    if (zip_file_add(zip, name.constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) zip_source_free(data);
  }
  if (zip_close(zip) != 0) {
    const QString text = QString::fromUtf8(zip_strerror(zip));
    // After a failed close the handle is still open and has to be discarded.
    zip_discard(zip);
    return fail(error, text);
  }
  // An archive with no entries is not written by the library; make it an empty archive.
  if (!QFileInfo::exists(temporaryPath)) {
    QFile empty(temporaryPath);
    if (!empty.open(QIODevice::WriteOnly)) return fail(error, QStringLiteral("Unable to create ") + archive);
    static const char kEmptyZip[22] = {'P', 'K', 5, 6};
    empty.write(kEmptyZip, sizeof kEmptyZip);
    empty.close();
  }
  if (::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(target).constData()) != 0) {
    QFile::remove(temporaryPath);
    return fail(error, QStringLiteral("Unable to create ") + archive);
  }
  // After the rename the temporary path names nothing, so the destructor is told to leave it
  // alone.
  temporary.setAutoRemove(false);
  return true;
}
