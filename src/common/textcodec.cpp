/*
 * Reads and writes the system's text files. A read goes through resolvePath, QFile, decodeText and
 * splitLines: the bytes are decoded as UTF-8 when they are valid UTF-8 and as Windows-1252
 * otherwise. A write goes through encodeText, writeFileAtomically and writeFully: the lines are
 * joined with CR LF, encoded as Windows-1252 when every character has a byte and as UTF-8
 * otherwise, and written to a QSaveFile that is committed only after every byte is in.
 */
#include "common/textcodec.h"

#include "common/paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace cv {
namespace {

// Windows-1252 bytes 0x80..0x9F; the five undefined bytes keep their own code point.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

QString decodeWindows1252(const QByteArray& bytes) {
  QString text;
  // Every byte gives exactly one UTF-16 unit, so sizing the string to the byte count up front lets
  // out be filled without ever passing the end.
  text.resize(bytes.size());
  QChar* out = text.data();
  for (char c : bytes) {
    // The cast matters where char is signed: byte 0xE9 would otherwise be -23, and it would miss
    // the table test and give a wrong QChar.
    const auto byte = static_cast<unsigned char>(c);
    *out++ = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
  }
  return text;
}

// The Windows-1252 byte of a character, or -1 when it has none.
int windows1252Byte(char16_t c) {
  // Below 0x80 and from 0xA0 to 0xFF, the code point and the byte are the same, so U+00E9 gives
  // 0xE9.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return c;
  if (c == 0x009B)
    return 0x9B;  // accepted as an encoded comma, written as one
  // This is a linear search of the table. The five undefined bytes are stored as themselves, so
  // U+0081 comes back as 0x81.
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c)
      return 0x80 + i;
  return -1;
}

}  // namespace

QString decodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringConverter::Utf8);  // skips an initial BOM
  QString text = utf8.decode(bytes);
  // One bad sequence anywhere makes the whole input fall back, not just the bad bytes. For
  // example, "caf" followed by 0xE9 fails as UTF-8 and so is read as "café".
  if (!utf8.hasError())
    return text;
  return decodeWindows1252(bytes);
}

QByteArray encodeText(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar c : text) {
    const int byte = windows1252Byte(c.unicode());
    // A single character without a byte switches the entire text to UTF-8, so a file is never a
    // mix of encodings.
    if (byte < 0)
      return text.toUtf8();
    bytes.append(static_cast<char>(byte));
  }
  return bytes;
}

QStringList splitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n')
      continue;
    lines.append(text.mid(start, i - start));
    // CR LF counts as one terminator. The LF is skipped so that it does not end an empty line:
    // "a\r\nb" gives ["a", "b"], while "a\n\nb" gives ["a", "", "b"].
    if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
      ++i;
    start = i + 1;
  }
  // Text after the last terminator becomes the last line. Empty text gives an empty list, and
  // "a\n" gives only ["a"].
  if (start < size)
    lines.append(text.mid(start));
  return lines;
}

bool readTextFile(const QString& path, QStringList& lines, QString* error) {
  const QString resolved = resolvePath(path);
  QFile file(resolved);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QStringLiteral("Cannot open \"%1\": %2").arg(resolved, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got, so the device error is checked to keep a partial read from
  // passing as the whole file.
  if (file.error() != QFileDevice::NoError) {
    if (error)
      *error = QStringLiteral("Cannot read \"%1\": %2").arg(resolved, file.errorString());
    return false;
  }
  // lines is assigned only here, after both checks have passed.
  lines = splitLines(decodeText(bytes));
  return true;
}

bool writeFully(QFileDevice& file, const char* data, qint64 size, QString* error) {
  qint64 written = 0;
  while (written < size) {
    const qint64 n = file.write(data + written, size - written);
    // A negative count is a device error. Zero with no error means the device took nothing more,
    // which is reported as a possibly full disk.
    if (n <= 0) {
      if (error)
        *error = QStringLiteral("only %1 of %2 bytes could be written (%3)")
                     .arg(written)
                     .arg(size)
                     .arg(file.error() != QFileDevice::NoError ? file.errorString()
                                                               : QStringLiteral("the disk may be full"));
      return false;
    }
    written += n;
  }
  return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  const QString target = resolveOutputPath(path);
  // Each failure becomes one return statement that names the resolved target.
  auto fail = [&](const QString& why) {
    if (error)
      *error = QStringLiteral("Cannot write \"%1\": %2").arg(target, why);
    return false;
  };
  QSaveFile file(target);
  // Unbuffered, so the count that write returns is what reached the file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return fail(file.errorString());
  QString why;
  if (!writeFully(file, bytes.constData(), bytes.size(), &why)) {
    file.cancelWriting();  // a full disk or a size limit: the old file stays as it was
    return fail(why);
  }
  // commit is what replaces the target. If it fails, the old file is also left as it was.
  if (!file.commit())
    return fail(file.errorString());
  return true;
}

bool writeTextFile(const QString& path, const QStringList& lines, QString* error) {
  QString text;
  for (const QString& line : lines) {
    // The last line gets CR LF too, and splitLines adds no line for a final terminator, so reading
    // back gives the same lines: ["a", ""] is written as "a\r\n\r\n" and read as ["a", ""].
    text += line;
    text += QStringLiteral("\r\n");
  }
  return writeFileAtomically(path, encodeText(text), error);
}

}  // namespace cv
