#pragma once

#include <QString>
#include <QStringList>

// Makes a zip archive afresh from the given files, each stored under its file name without folder
// (the contents the print packages and the zip command have always had). The archive is written
// to a temporary file and renamed over the old one, so a failure leaves any old archive as it was.
bool CreateZipArchive(const QString& archive, const QStringList& files, QString* error = nullptr);
