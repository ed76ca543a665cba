#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Makes a zip archive afresh from the given files, each stored under its file name without folder
// (the contents the print packages and the zip command have always had); listed files that do not
// exist are left out. Two files of the same name (compared without regard to case, as the systems
// that unpack them do) cannot both be stored: that fails with a message naming them. The archive
// is written to a temporary file and renamed over the old one, so a failure leaves any old archive
// as it was; a new archive gets the user's usual file mode (the umask), a replaced one keeps its
// mode.
bool CreateZipArchive(const QString& archive, const QStringList& files, QString* error = nullptr);

// Makes a zip archive afresh from entries held in memory: each entry's bytes stored under its name
// (which may hold folders, "word/document.xml"), in the order given; written and replaced as above.
bool CreateZipArchiveOfData(const QString& archive, const QList<QPair<QString, QByteArray>>& entries,
                            QString* error = nullptr);
