/*
 * Stores named connection profiles in a settings file, one section per profile, whose name is a
 * fixed prefix followed by the profile name. Names finds the profiles by scanning section names
 * for that prefix. Read fills a default profile key by key. Write checks the name, writes every
 * key, and removes any stored password.
 */
#include "document/sde_profiles.h"

#include "common/inifile.h"

namespace {

// The trailing backslash separates the prefix from the name: a profile "Office" lives in section
// "Cartoveris\SDE\Profiles\Office".
const QString kProfilesSection = QStringLiteral("Cartoveris\\SDE\\Profiles\\");

QString sectionOf(const QString& name) { return kProfilesSection + name; }

}  // namespace

QStringList TSDEProfile::Names(const cv::IniFile& store) {
  QStringList names;
  for (const QString& section : store.sections()) {
    // The prefix is matched ignoring case, so sections written in another case are still found.
    if (!section.startsWith(kProfilesSection, Qt::CaseInsensitive)) continue;
    const QString name = section.mid(kProfilesSection.size());
    // A section that is exactly the prefix gives no name. Names differing only in case are listed
    // once, in the spelling met first.
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names.append(name);
  }
  return names;
}

TSDEProfile TSDEProfile::Read(const cv::IniFile& store, const QString& name) {
  const QString section = sectionOf(name);
  TSDEProfile profile;
  // Each current field is passed as the fallback, so a key missing from the section keeps the
  // struct's default.
  profile.Server = store.readString(section, QStringLiteral("Server"), profile.Server);
  profile.Version = store.readInteger(section, QStringLiteral("Version"), profile.Version);
  profile.Database = store.readString(section, QStringLiteral("Database"), profile.Database);
  profile.Instance = store.readString(section, QStringLiteral("Instance"), profile.Instance);
  profile.User = store.readString(section, QStringLiteral("User"), profile.User);
  profile.DBVersion = store.readString(section, QStringLiteral("DB Version"), profile.DBVersion);
  return profile;
}

bool TSDEProfile::Write(cv::IniFile& store, const QString& name) const {
  // A section header ends at its first "]", and blanks around a name are not kept.
  if (name.trimmed().isEmpty() || name.contains(u']') || name != name.trimmed()) return false;
  const QString section = sectionOf(name);
  bool written = store.writeString(section, QStringLiteral("Server"), Server);
  // The write is on the left of "&&", so every key is still written after an earlier failure, and
  // the result records whether any failed.
  written = store.writeInteger(section, QStringLiteral("Version"), Version) && written;
  written = store.writeString(section, QStringLiteral("Database"), Database) && written;
  written = store.writeString(section, QStringLiteral("Instance"), Instance) && written;
  written = store.writeString(section, QStringLiteral("User"), User) && written;
  written = store.writeString(section, QStringLiteral("DB Version"), DBVersion) && written;
  // The password is deleted only when present, so its absence is not counted as a failure.
  if (store.valueExists(section, QStringLiteral("Password")))
    written = store.deleteValue(section, QStringLiteral("Password")) && written;
  return written;
}
