/*
 * Locates a shapefile's companion files and checks that the .shp, .shx and .dbf agree with their
 * own sizes and with one another. CheckShapefile runs the checks in order: both main headers, the
 * index size as whole entries, the .dbf header and record count when a .dbf exists, and, only with
 * everyRecord, each index entry against its .shp record. Each helper writes the shared error
 * through wrong() and returns false, so the first failure ends the check.
 */
#include "component/shapefile_files.h"

#include <QFile>
#include <QFileInfo>

namespace cv::mc {

const char* const kShapefileDataExtensions[3] = {"shp", "shx", "dbf"};

const QStringList& ShapefileCompanionExtensions() {
  static const QStringList extensions = {"shp", "shx", "dbf", "prj", "cpg", "sbn", "sbx", "qix", "atx", "fbn", "fbx",
                                         "ain", "aih", "ixs", "mxs", "shp.xml"};
  return extensions;
}

QString ShapefileCompanion(const QString& shpPath, const char* extension) {
  const QFileInfo info(shpPath);
  // completeBaseName drops only the last suffix, so "roads.v2.shp" gives the base "…/roads.v2.".
  const QString base = info.absolutePath() + u'/' + info.completeBaseName() + u'.';
  const QString lower = base + QString::fromLatin1(extension).toLower();
  const QString upper = base + QString::fromLatin1(extension).toUpper();
  if (QFileInfo::exists(lower)) return lower;
  if (QFileInfo::exists(upper)) return upper;
  // A file still to be made takes the case of the .shp's own extension (".SHP" gives ".DBF").
  const QString suffix = info.suffix();
  // A suffix without letters equals both its cases and takes the lower form, and so does a
  // mixed-case one: "x.SHP" gives ".DBF", while "x.Shp" gives ".dbf".
  return suffix == suffix.toUpper() && suffix != suffix.toLower() ? upper : lower;
}

namespace {

// Main and index header fields and index entries are big-endian; the .dbf header fields read below
// are little-endian.
quint32 bigEndian(const uchar* p) { return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]; }
quint32 littleEndian32(const uchar* p) { return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]; }
quint16 littleEndian16(const uchar* p) { return quint16(p[1] << 8 | p[0]); }

bool wrong(QString& error, const QString& path, const QString& what) {
  // Returns false so that a caller can end with return wrong(...), with the file's name and no
  // folder in the message.
  error = QStringLiteral("%1 is damaged: %2").arg(QFileInfo(path).fileName(), what);
  return false;
}

// The bytes of a file's header, or false (error set) when it is shorter than that.
bool readHead(const QString& path, qint64 length, QByteArray& head, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1 cannot be read: %2").arg(QFileInfo(path).fileName(), file.errorString());
    return false;
  }
  head = file.read(length);
  // A file that ends before length bytes yields a shorter array, which is reported as damaged
  // rather than read past.
  if (head.size() < length) return wrong(error, path, QStringLiteral("it is shorter than its header"));
  return true;
}

// A main or index file's header: its code and the length it gives (in 16-bit words) is its size.
bool checkMainHeader(const QString& path, qint64 size, QString& error) {
  QByteArray head;
  if (!readHead(path, 100, head, error)) return false;
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  // 9994 is the code a shapefile header starts with; .shp and .shx share it.
  if (bigEndian(p) != 9994) return wrong(error, path, QStringLiteral("its header is not a shapefile's"));
  // The length at byte 24 counts 16-bit words, so 50 words means 100 bytes, a file that holds only
  // its header.
  if (qint64(bigEndian(p + 24)) * 2 != size)
    return wrong(error, path,
                 QStringLiteral("its header gives %1 bytes, the file holds %2").arg(qint64(bigEndian(p + 24)) * 2).arg(size));
  return true;
}

// The table's header: record count, header and record lengths that match its fields and its size.
bool checkTable(const QString& path, qint64 size, qint64& records, QString& error) {
  QByteArray head;
  if (!readHead(path, 32, head, error)) return false;
  const auto* p = reinterpret_cast<const uchar*>(head.constData());
  // The record count is at byte 4; the header and record lengths follow as 16-bit values at 8 and
  // 10.
  records = littleEndian32(p + 4);
  const qint64 headerLength = littleEndian16(p + 8), recordLength = littleEndian16(p + 10);
  // At least 33 bytes: the 32-byte fixed header plus a terminator byte. A record must at least
  // hold its deletion flag.
  if (headerLength < 33 || recordLength < 1)
    return wrong(error, path, QStringLiteral("its header gives records of %1 bytes after %2 bytes").arg(recordLength).arg(headerLength));
  // The file is read again from its start, now as long as the header says, so that the field
  // descriptors can be walked.
  if (!readHead(path, headerLength, head, error)) return false;
  p = reinterpret_cast<const uchar*>(head.constData());
  qint64 fieldsLength = 1;  // the deletion flag
  qint64 at = 32;
  // Field descriptors are 32 bytes each, with the field's length at byte 16; the walk stops at the
  // 0x0D terminator or at the header's end. For example, fields of 10 and 8 bytes give 19 with the
  // flag.
  for (; at + 32 <= headerLength && p[at] != 0x0D; at += 32) fieldsLength += p[at + 16];
  if (fieldsLength != recordLength)
    return wrong(error, path, QStringLiteral("its fields take %1 bytes, its records %2").arg(fieldsLength).arg(recordLength));
  const qint64 expected = headerLength + records * recordLength;
  // One byte past the last record is accepted: a header of 97 bytes and 3 records of 19 allow a
  // size of 154 or 155.
  if (size != expected && size != expected + 1)
    return wrong(error, path, QStringLiteral("its header gives %1 records of %2 bytes, the file holds %3 bytes")
                                  .arg(records)
                                  .arg(recordLength)
                                  .arg(size));
  return true;
}

// Every index entry points at the record of its number inside the main file.
bool checkRecords(const QString& shp, const QString& shx, qint64 count, QString& error) {
  QFile main(shp), index(shx);
  if (!main.open(QIODevice::ReadOnly) || !index.open(QIODevice::ReadOnly))
    return wrong(error, shp, QStringLiteral("it cannot be read"));
  const qint64 mainSize = main.size();
  // A file of zero bytes is not mapped and is then reported as unreadable.
  const uchar* m = mainSize > 0 ? main.map(0, mainSize) : nullptr;
  const uchar* x = index.map(0, index.size());
  if (!m || !x) return wrong(error, shp, QStringLiteral("it cannot be read"));
  for (qint64 i = 0; i < count; ++i) {
    // Entry i sits at 100 + 8·i and holds the record's offset and its content length, both in
    // 16-bit words and doubled here into bytes.
    const qint64 offset = qint64(bigEndian(x + 100 + 8 * i)) * 2, length = qint64(bigEndian(x + 104 + 8 * i)) * 2;
    // The 8-byte record header plus the content must fit in the file, and the offset cannot fall
    // inside the 100-byte file header.
    if (offset < 100 || offset + 8 + length > mainSize)
      return wrong(error, shx, QStringLiteral("record %1 lies outside %2").arg(i + 1).arg(QFileInfo(shp).fileName()));
    // The record header repeats the 1-based record number and the content length in words, and
    // both must match the entry.
    if (bigEndian(m + offset) != quint32(i + 1) || qint64(bigEndian(m + offset + 4)) * 2 != length)
      return wrong(error, shp, QStringLiteral("record %1 is not where the index says").arg(i + 1));
  }
  return true;
}

}  // namespace

bool CheckShapefile(const QString& shpPath, QString& error, bool everyRecord) {
  const QString shx = ShapefileCompanion(shpPath, "shx"), dbf = ShapefileCompanion(shpPath, "dbf");
  const QFileInfo main(shpPath), index(shx), table(dbf);
  // Only the .shp and .shx are required; a missing .dbf skips the table checks.
  for (const QFileInfo* file : {&main, &index})
    if (!file->exists()) {
      error = QStringLiteral("%1 is missing.").arg(file->fileName());
      return false;
    }
  if (!checkMainHeader(shpPath, main.size(), error) || !checkMainHeader(shx, index.size(), error)) return false;
  // What follows the 100-byte header must be whole 8-byte entries: 124 bytes give 3 entries, 126
  // are refused.
  if ((index.size() - 100) % 8 != 0)
    return wrong(error, shx, QStringLiteral("its size is not that of whole entries"));
  const qint64 count = (index.size() - 100) / 8;
  if (table.exists()) {
    qint64 records = 0;
    if (!checkTable(dbf, table.size(), records, error)) return false;
    if (records != count)
      return wrong(error, dbf, QStringLiteral("it holds %1 records, %2 holds %3").arg(records).arg(index.fileName()).arg(count));
  }
  // The record-by-record pass is optional because it reads through the whole index and touches
  // every record.
  return !everyRecord || checkRecords(shpPath, shx, count, error);
}

}  // namespace cv::mc
