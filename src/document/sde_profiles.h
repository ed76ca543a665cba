#pragma once
// Named connection profiles of the "SDE Database Connection" dialog, kept per user in the
// settings, one section per profile ("Cartoveris\SDE\Profiles\<name>"). A profile never holds a
// password: PostgreSQL takes it from its password file (~/.pgpass or PGPASSFILE) or the user types
// it each time.

#include <QString>
#include <QStringList>

namespace cv { class IniFile; }

struct TSDEProfile {
  QString Server;
  int Version = -1;               // index in the SDE version list, -1 for none
  QString Database = QStringLiteral("SDE");
  QString Instance = QStringLiteral("esri_sde");
  QString User = QStringLiteral("sde");
  QString DBVersion;              // the version to use after connecting

  // The names of the stored profiles, in the order they were first stored.
  static QStringList Names(const cv::IniFile& store);
  // The profile of that name; the defaults above for the values it lacks.
  static TSDEProfile Read(const cv::IniFile& store, const QString& name);
  // Stores the profile under its name (made when new); a password left by an older program is
  // removed. False when the name is empty or holds "]", or the settings cannot be written.
  bool Write(cv::IniFile& store, const QString& name) const;
};
