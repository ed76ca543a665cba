/*
 * Changes a shapefile's files so that they are never left half-written, in two ways. In the first,
 * a copy is staged in the working folder and switched in through a switch file of "rename" and
 * "remove" lines. In the second, a journal saves the bytes and file sizes that an in-place record
 * write can change. RecoverWorkingFolder chooses what to do with a leftover working folder: it
 * rolls a journal back, replays a switch, or discards anything else. ShapefileJournal::begin must
 * succeed before commit or rollback does anything; an empty shpPath_ means that no journal is
 * open.
 */
#include "component/data_set_switch.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "component/data_set_lock.h"
#include "component/durable_files.h"
#include "component/shapefile_files.h"

namespace cv::mc {

namespace {

// These are names inside the working folder; the journal is written whole as journal.part and then
// renamed to journal.
const char kSwitchFile[] = "switch";
const char kJournalFile[] = "journal";
const char kJournalPart[] = "journal.part";
constexpr quint32 kJournalMagic = 0x43564a31;  // "CVJ1"

QString folderOf(const QString& shpPath) { return QFileInfo(shpPath).absolutePath(); }
QString baseOf(const QString& shpPath) { return QFileInfo(shpPath).completeBaseName(); }

// The files of the shapefile named base in folder: base + "." + a companion's extension, in any case.
QStringList companionsIn(const QString& folder, const QString& base) {
  QStringList names;
  // Hidden entries are listed as well, and each match is returned in the case it has on disk:
  // "ROADS.SHP" matches base "roads" with extension "shp".
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
    for (const QString& extension : ShapefileCompanionExtensions())
      if (file.fileName().compare(base + u'.' + extension, Qt::CaseInsensitive) == 0) names << file.fileName();
  return names;
}

// Carries out a written switch: the renames still to do, then the removals; the working folder
// goes last.
bool completeSwitch(const QString& shpPath, const QString& working, QString& error) {
  QFile file(working + u'/' + QLatin1String(kSwitchFile));
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("The switch of %1 cannot be read: %2").arg(QFileInfo(shpPath).fileName(), file.errorString());
    return false;
  }
  // SkipEmptyParts drops the empty piece after the final newline.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  file.close();
  const QString folder = folderOf(shpPath);
  for (const QString& line : lines) {
    // "rename " and "remove " both have seven characters, so mid(7) is the file name for either
    // kind of line.
    const QString name = line.mid(7);
    if (line.startsWith(QLatin1String("rename "))) {
      const QString staged = working + u'/' + name;
      // A staged file that is already gone was moved by an earlier run that was cut short, so the
      // switch can be replayed any number of times.
      if (QFileInfo::exists(staged) && !durable::renameFile(staged, folder + u'/' + name, error)) return false;
    } else if (line.startsWith(QLatin1String("remove "))) {
      // The result is ignored: a file removed before needs no second removal.
      QFile::remove(folder + u'/' + name);
    }
  }
  // The folder is synced before the working folder goes, so the renames are on disk before the
  // switch file that would redo them disappears.
  if (!durable::syncFolder(folder, error)) return false;
  QDir(working).removeRecursively();
  return true;
}

// A region holds bytes saved from offset; a file holds its size before the write.
struct JournalRegion {
  qint64 offset = 0;
  QByteArray bytes;
};
struct JournalFile {
  QString name;  // in the data set's folder
  qint64 size = 0;
  QVector<JournalRegion> regions;
};

QByteArray readRange(QFile& file, qint64 offset, qint64 length) {
  // Returns empty for a negative offset, a non-positive length or a failed seek, and may return
  // fewer bytes near the end of the file.
  if (offset < 0 || length <= 0 || !file.seek(offset)) return {};
  return file.read(length);
}

// For the bytes 00 00 00 32 this gives 50; the caller ensures that four bytes exist at at.
quint32 bigEndian(const QByteArray& bytes, int at) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}
// The .dbf header stores its lengths little-endian: the header length at bytes 8-9 and the record
// length at 10-11.
quint16 littleEndian16(const QByteArray& bytes, int at) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  return quint16(p[1] << 8 | p[0]);
}

// What writing record id (or adding one, id < 0) can change in each file.
bool journalFiles(const QString& shpPath, qint64 id, QVector<JournalFile>& files, QString& error) {
  for (const char* extension : kShapefileDataExtensions) {
    const QString path = ShapefileCompanion(shpPath, extension);
    QFile file(path);
    if (!file.exists()) continue;
    if (!file.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString());
      return false;
    }
    JournalFile saved{QFileInfo(path).fileName(), file.size(), {}};
    const QString ext = QLatin1String(extension);
    if (ext == QLatin1String("dbf")) {
      const QByteArray head = readRange(file, 0, 32);
      if (head.size() == 32) {
        const qint64 headerLength = littleEndian16(head, 8), recordLength = littleEndian16(head, 10);
        saved.regions.append({0, readRange(file, 0, headerLength)});
        // For a header of 97 bytes, records of 40 bytes and id 3, the record is saved from offset
        // 217, 40 bytes long. With id < 0 only the header and the size are saved: restoring the
        // size cuts an appended record away.
        if (id >= 0) saved.regions.append({headerLength + id * recordLength, readRange(file, headerLength + id * recordLength, recordLength)});
      }
    } else {
      // The .shp and .shx both start with a 100-byte header; the index entry of id 3 lies at 124,
      // 8 bytes long.
      saved.regions.append({0, readRange(file, 0, 100)});
      if (id >= 0 && ext == QLatin1String("shx")) saved.regions.append({100 + 8 * id, readRange(file, 100 + 8 * id, 8)});
    }
    files.append(saved);
  }
  // The record's bytes in the .shp, where the index says they are.
  if (id >= 0) {
    QFile index(ShapefileCompanion(shpPath, "shx"));
    QFile main(shpPath);
    if (index.open(QIODevice::ReadOnly) && main.open(QIODevice::ReadOnly)) {
      const QByteArray entry = readRange(index, 100 + 8 * id, 8);
      if (entry.size() == 8)
        for (JournalFile& saved : files)
          if (saved.name == QFileInfo(shpPath).fileName()) {
            // The index gives the offset and content length in 16-bit words, and 8 more bytes are
            // added for the record header: offset 50 and length 20 become byte 100 and 48 bytes.
            const qint64 offset = qint64(bigEndian(entry, 0)) * 2, length = 8 + qint64(bigEndian(entry, 4)) * 2;
            saved.regions.append({offset, readRange(main, offset, length)});
          }
    }
  }
  return true;
}

bool readJournal(const QString& path, QVector<JournalFile>& files) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint32 count = 0;
  in >> magic >> count;
  // A journal with the wrong magic, or with fewer than 0 or more than 16 files, is refused; the
  // same limit applies to each file's regions.
  if (magic != kJournalMagic || count < 0 || count > 16) return false;
  for (qint32 i = 0; i < count; ++i) {
    JournalFile saved;
    qint32 regions = 0;
    in >> saved.name >> saved.size >> regions;
    if (regions < 0 || regions > 16) return false;
    for (qint32 r = 0; r < regions; ++r) {
      JournalRegion region;
      in >> region.offset >> region.bytes;
      saved.regions.append(region);
    }
    files.append(saved);
  }
  // The stream status turns a journal that ends early into a failure.
  return in.status() == QDataStream::Ok;
}

// Puts the journal's bytes and sizes back.
bool rollBack(const QString& shpPath, const QString& working, QString& error) {
  QVector<JournalFile> files;
  if (!readJournal(working + u'/' + QLatin1String(kJournalFile), files)) {
    error = QStringLiteral("The journal of %1 cannot be read.").arg(QFileInfo(shpPath).fileName());
    return false;
  }
  const QString folder = folderOf(shpPath);
  for (const JournalFile& saved : files) {
    const QString path = folder + u'/' + saved.name;
    // The size is restored first, so that a region is written back only when it is non-empty and
    // lies wholly within the saved size.
    if (!durable::resizeFile(path, saved.size, error)) return false;
    for (const JournalRegion& region : saved.regions)
      if (!region.bytes.isEmpty() && region.offset + region.bytes.size() <= saved.size &&
          !durable::writeAt(path, region.offset, region.bytes, error))
        return false;
    if (!durable::syncFile(path, error)) return false;
  }
  QDir(working).removeRecursively();
  return durable::syncFolder(folder, error);
}

}  // namespace

// For "/data/roads.shp" this gives "/data/.roads.cartoveris-edit".
QString WorkingFolderOf(const QString& shpPath) {
  return folderOf(shpPath) + QStringLiteral("/.") + baseOf(shpPath) + QStringLiteral(".cartoveris-edit");
}

bool StageShapefileCopy(const QString& shpPath, QString& copyShp, QString& error) {
  const QString working = WorkingFolderOf(shpPath);
  if (!QDir().mkpath(working)) {
    error = QStringLiteral("No working copy of %1 can be made beside it.").arg(QFileInfo(shpPath).fileName());
    return false;
  }
  for (const char* extension : kShapefileDataExtensions) {
    const QString original = ShapefileCompanion(shpPath, extension);
    // Data files that are not there are skipped. If any copy fails, the whole working folder is
    // removed.
    if (!QFileInfo::exists(original)) continue;
    QString why;
    if (!durable::copyFile(original, working + u'/' + QFileInfo(original).fileName(), why)) {
      error = QStringLiteral("A working copy of %1 cannot be written: %2").arg(QFileInfo(shpPath).fileName(), why);
      QDir(working).removeRecursively();
      return false;
    }
  }
  copyShp = working + u'/' + QFileInfo(shpPath).fileName();
  return true;
}

bool PutStagedCopyInPlace(const QString& shpPath, const QString& copyShp, bool replaceAll, QString& error) {
  const QString working = WorkingFolderOf(shpPath);
  auto abandon = [&] {
    QDir(working).removeRecursively();
    return false;
  };
  QString why;
  // The copy is checked before anything outside the working folder is touched; abandon removes the
  // copy and leaves the originals as they were.
  if (!CheckShapefile(copyShp, why, true)) {
    error = QStringLiteral("The changed records were not put in place: %1").arg(why);
    return abandon();
  }
  QStringList lines, targets;
  for (const QString& name : companionsIn(working, baseOf(copyShp))) {
    // Each file is synced before the switch is written, so the switch never names data that is not
    // yet on disk.
    if (!durable::syncFile(working + u'/' + name, error)) return abandon();
    // Each copied file takes the name, in the case, of the original it replaces.
    const QString extension = name.mid(baseOf(copyShp).size() + 1);
    const QString target = QFileInfo(ShapefileCompanion(shpPath, extension.toLatin1().constData())).fileName();
    if (target != name && !durable::renameFile(working + u'/' + name, working + u'/' + target, error)) return abandon();
    // The lines name each file as it is spelled in the data set's folder, and completeSwitch uses
    // these names on both sides.
    lines << QStringLiteral("rename ") + target;
    targets << target;
  }
  // An old companion with no counterpart in the copy, compared case-insensitively (for example
  // roads.prj when the copy has no .prj), gets a "remove" line.
  if (replaceAll)
    for (const QString& old : companionsIn(folderOf(shpPath), baseOf(shpPath)))
      if (!targets.contains(old, Qt::CaseInsensitive)) lines << QStringLiteral("remove ") + old;
  if (!durable::writeFile(working + u'/' + QLatin1String(kSwitchFile), lines.join(u'\n').toUtf8() + '\n', error) ||
      !durable::syncFolder(working, error))
    return abandon();
  // From here the copy is the data set: a switch cut short is completed by whoever comes next.
  return completeSwitch(shpPath, working, error);
}

bool RecoverWorkingFolder(const QString& shpPath, QString& error) {
  const QString working = WorkingFolderOf(shpPath);
  if (!QFileInfo(working).isDir()) return true;
  // A journal is looked for before a switch.
  if (QFileInfo::exists(working + u'/' + QLatin1String(kJournalFile))) return rollBack(shpPath, working, error);
  if (QFileInfo::exists(working + u'/' + QLatin1String(kSwitchFile))) return completeSwitch(shpPath, working, error);
  // A copy or journal never finished: the data set's own files were never touched.
  QDir(working).removeRecursively();
  return true;
}

void RecoverAbandonedWork(const QString& shpPath) {
  if (!QFileInfo(WorkingFolderOf(shpPath)).isDir()) return;
  DataSetLock lock;
  QString error;
  // With a wait of 0 nothing is done while another program holds the lock. Errors are dropped
  // here, and the lock is released when lock goes out of scope.
  if (lock.acquire(shpPath, 0, error)) RecoverWorkingFolder(shpPath, error);
}

bool ShapefileJournal::begin(const QString& shpPath, qint64 id, QString& error) {
  const QString working = WorkingFolderOf(shpPath);
  QVector<JournalFile> files;
  if (!journalFiles(shpPath, id, files, error)) return false;
  // The journal is built in memory first so that it can be written in a single call.
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kJournalMagic << qint32(files.size());
    for (const JournalFile& saved : files) {
      out << saved.name << saved.size << qint32(saved.regions.size());
      for (const JournalRegion& region : saved.regions) out << region.offset << region.bytes;
    }
  }
  // Written whole under another name first, so that a journal that is there is always complete.
  if (!QDir().mkpath(working)) {
    error = QStringLiteral("No working folder can be made beside %1.").arg(QFileInfo(shpPath).fileName());
    return false;
  }
  const QString part = working + u'/' + QLatin1String(kJournalPart);
  if (!durable::writeFile(part, bytes, error) ||
      !durable::renameFile(part, working + u'/' + QLatin1String(kJournalFile), error) ||
      !durable::syncFolder(working, error) || !durable::syncFolder(folderOf(shpPath), error)) {
    QDir(working).removeRecursively();
    return false;
  }
  // shpPath_ is set only on success, and from then on the journal counts as open.
  shpPath_ = shpPath;
  return true;
}

bool ShapefileJournal::commit(QString& error) {
  for (const char* extension : kShapefileDataExtensions) {
    const QString path = ShapefileCompanion(shpPath_, extension);
    if (QFileInfo::exists(path) && !durable::syncFile(path, error)) return false;
  }
  QString why;
  // If the sync or the check fails, the journal and shpPath_ stay, so rollback can still restore
  // the files.
  if (!CheckShapefile(shpPath_, why)) {
    error = QStringLiteral("The record was not written: %1").arg(why);
    return false;
  }
  QDir(WorkingFolderOf(shpPath_)).removeRecursively();
  const bool synced = durable::syncFolder(folderOf(shpPath_), error);
  shpPath_.clear();
  return synced;
}

bool ShapefileJournal::rollback(QString& error) {
  if (shpPath_.isEmpty()) return true;
  const bool restored = rollBack(shpPath_, WorkingFolderOf(shpPath_), error);
  // shpPath_ is kept on failure, so rollback can be tried again.
  if (restored) shpPath_.clear();
  return restored;
}

}  // namespace cv::mc
