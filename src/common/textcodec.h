#pragma once

#include <QByteArray>
#include <QChar>
#include <QFileDevice>
#include <QString>
#include <QStringList>

// Text files of the system: maps, themes, scripts, startup items, attribute and INI files.
namespace cv {

// What byte 155 decodes to; U+009B is accepted as an encoded comma too.
constexpr QChar kEncodedComma = QChar(0x203A);

// Valid UTF-8 (a BOM is skipped) decodes as UTF-8; anything else as Windows-1252, whose five
// undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code points.
QString decodeText(const QByteArray& bytes);

// Windows-1252 when every character fits (U+0081, U+008D, U+008F, U+0090, U+009D are written
// as their own byte, U+009B as 0x9B); otherwise UTF-8 without BOM.
QByteArray encodeText(const QString& text);

// CR LF, LF and a lone CR each end a line; a final terminator does not add an empty line.
QStringList splitLines(const QString& text);

// The path goes through cv::resolvePath. On failure: false, an error text, lines untouched.
bool readTextFile(const QString& path, QStringList& lines, QString* error = nullptr);

// Writes all size bytes, however many calls it takes; false, with how many could be written, when
// the device takes no more (a full disk). Open the device unbuffered, so the count is what reached
// the file.
bool writeFully(QFileDevice& file, const char* data, qint64 size, QString* error = nullptr);

// Writes the bytes to a temporary file beside the target and renames it over the target only when
// every byte was written: a full disk or any other write error leaves the old file as it was and
// returns false with a reason. The path goes through cv::resolveOutputPath.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Every line is followed by CR LF; written with writeFileAtomically.
bool writeTextFile(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace cv
