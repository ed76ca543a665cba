#pragma once
// The print package format of this system, for print files made without zip: little-endian, the
// magic number 3456, the number of files, then per file the length of its name with the closing
// zero, the name (no folder) with the zero, the file's size and its bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

constexpr qint32 kPrintPackageMagic = 3456;

// Writes files into package, in their order, through a temporary file that replaces the package
// only when every byte was written. Nothing is written when one of the files is missing or cannot
// be read. False, with error set, on failure.
bool WritePrintPackage(const QString& package, const QStringList& files, QString* error);

struct TPackedFile {
  QString name;
  QByteArray bytes;
};
// Reads a package back; false when it is not one or is cut short (every count is checked against
// the bytes that are there).
bool ReadPrintPackage(const QByteArray& package, std::vector<TPackedFile>& files);
