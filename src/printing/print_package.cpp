/*
 * Writes and reads this system's print package. WritePrintPackage reads each listed file whole and
 * appends its name and bytes behind 32-bit little-endian length fields, after the magic number and
 * the file count. Only then does it hand the finished buffer to one atomic write. ReadPrintPackage
 * walks the same layout through readInt32, so the writer and the reader must change together.
 * appendInt32 and readInt32 are the only places that fix the byte order.
 */
#include "printing/print_package.h"

#include <QFile>
#include <QtEndian>

#include <limits>

#include "common/paths.h"
#include "common/textcodec.h"

namespace {

void appendInt32(QByteArray& out, qint32 value) {
  const qint32 little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof(little));
}

bool readInt32(const QByteArray& in, qsizetype& at, qint32& value) {
  // Comparing the bytes left, rather than at + 4, cannot overflow. On false, value and at are left
  // unchanged.
  if (at < 0 || in.size() - at < qsizetype(sizeof(qint32))) return false;
  value = qFromLittleEndian<qint32>(in.constData() + at);
  at += sizeof(qint32);
  return true;
}

}  // namespace

bool WritePrintPackage(const QString& package, const QStringList& files, QString* error) {
  QByteArray out;
  appendInt32(out, kPrintPackageMagic);
  appendInt32(out, qint32(files.size()));
  for (const QString& path : files) {
    QFile file(cv::resolvePath(path));
    // A missing or unreadable file returns before anything is written, so an existing package
    // stays as it was.
    if (!cv::fileExists(path) || !file.open(QIODevice::ReadOnly)) {
      if (error) *error = path + QStringLiteral(" cannot be read.");
      return false;
    }
    const QByteArray bytes = file.readAll();
    // Only the file name is stored, without its folder. The closing zero counts in the stored
    // length.
    const QByteArray name = cv::encodeText(cv::extractFileName(path)) + '\0';
    // The file's size and the buffer built so far must both fit the signed 32-bit fields of the
    // format.
    if (bytes.size() > std::numeric_limits<qint32>::max() - 1 || out.size() > std::numeric_limits<qint32>::max()) {
      if (error) *error = path + QStringLiteral(" is too large for a print package.");
      return false;
    }
    appendInt32(out, qint32(name.size()));
    out.append(name);
    appendInt32(out, qint32(bytes.size()));
    out.append(bytes);
  }
  return cv::writeFileAtomically(package, out, error);
}

bool ReadPrintPackage(const QByteArray& package, std::vector<TPackedFile>& files) {
  files.clear();
  qsizetype at = 0;
  qint32 magic = 0, count = 0;
  if (!readInt32(package, at, magic) || magic != kPrintPackageMagic || !readInt32(package, at, count) || count < 0)
    return false;
  for (qint32 i = 0; i < count; ++i) {
    qint32 nameLength = 0, size = 0;
    // A name length of at least 1 leaves room for the closing zero. Checking it against the bytes
    // left comes before mid reads them.
    if (!readInt32(package, at, nameLength) || nameLength < 1 || package.size() - at < nameLength) return false;
    const QByteArray name = package.mid(at, nameLength);
    if (!name.endsWith('\0')) return false;
    at += nameLength;
    if (!readInt32(package, at, size) || size < 0 || package.size() - at < size) return false;
    // chopped(1) drops the closing zero before the name is decoded.
    files.push_back({cv::decodeText(name.chopped(1)), package.mid(at, size)});
    at += size;
  }
  // Bytes left over after the last file also make the package invalid. On any false, files keeps
  // the entries read before the failure.
  return at == package.size();
}
