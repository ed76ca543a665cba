/*
 * Reads the non-deprecated EPSG geographic 2D and projected systems from the database that GDAL's
 * OSR API reaches, once, into a list that every lookup and search then shares. A search text of
 * optional letters, a colon and digits is taken as a code; anything else is taken as words of a
 * name. writeProjectionFile builds WKT with OGRSpatialReference and hands it to CoordinateSystem,
 * whose export writes the file.
 */
#include "component/coordinate_system_catalogue.h"

#include <QDir>
#include <algorithm>
#include <QRegularExpression>
#include <cpl_conv.h>
#include <ogr_spatialref.h>
#include <ogr_srs_api.h>

#include "component/coordinate_system.h"

namespace cv::mc {

namespace {

// Entries keep the database's order, which searches fall back on. Geographic systems other than 2D
// are skipped, and so is every type other than projected, so projected is simply the negation of
// geographic here. A null area name becomes an empty string.
QList<CoordinateSystemEntry> readCatalogue() {
  QList<CoordinateSystemEntry> entries;
  int count = 0;
  OSRCRSInfo** list = OSRGetCRSInfoListFromDatabase("EPSG", nullptr, &count);
  if (!list) return entries;
  for (int i = 0; i < count; ++i) {
    const OSRCRSInfo& info = *list[i];
    const bool geographic = info.eType == OSR_CRS_TYPE_GEOGRAPHIC_2D;
    if (info.bDeprecated || (!geographic && info.eType != OSR_CRS_TYPE_PROJECTED)) continue;
    entries.append({QString::fromUtf8(info.pszAuthName), QString::fromUtf8(info.pszCode),
                    QString::fromUtf8(info.pszName), !geographic,
                    QString::fromUtf8(info.pszAreaName ? info.pszAreaName : "")});
  }
  // Freed only after every string has been copied into a QString.
  OSRDestroyCRSInfoList(list);
  return entries;
}

}  // namespace

const QList<CoordinateSystemEntry>& coordinateSystemCatalogue() {
  // A function-local static: it is read on the first call and shared afterwards, and a read that
  // found nothing is not retried.
  static const QList<CoordinateSystemEntry> entries = readCatalogue();
  return entries;
}

// A linear scan of the catalogue. The id is trimmed and compared case-insensitively, so "
// epsg:2193 " finds EPSG:2193. The pointer points into the static list and stays valid for the
// program's life.
const CoordinateSystemEntry* findCoordinateSystem(const QString& id) {
  for (const CoordinateSystemEntry& entry : coordinateSystemCatalogue())
    if (entry.id().compare(id.trimmed(), Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

QList<CoordinateSystemEntry> searchCoordinateSystems(const QString& text, int limit) {
  QList<CoordinateSystemEntry> found;
  const QString wanted = text.trimmed();
  if (wanted.isEmpty() || limit <= 0) return found;
  // Optional letters and a colon, optional spaces, then digits only: "2193", "EPSG:2193" and
  // "epsg: 2193" are codes, while "UTM 33" is not.
  static const QRegularExpression codePattern(QStringLiteral("^(?:([A-Za-z]+):)?\\s*(\\d+)$"));
  const QRegularExpressionMatch code = codePattern.match(wanted);
  if (code.hasMatch()) {
    const QString authority = code.captured(1), digits = code.captured(2);
    const auto sameAuthority = [&authority](const CoordinateSystemEntry& entry) {
      return authority.isEmpty() || entry.authority.compare(authority, Qt::CaseInsensitive) == 0;
    };
    // The code itself first, then the codes it begins.
    for (const CoordinateSystemEntry& entry : coordinateSystemCatalogue())
      if (sameAuthority(entry) && entry.code == digits) found.append(entry);
    // The exact matches are not limited, so mid trims them too. This loop stops at the limit and
    // skips the exact code already taken. With "219" and limit 3, a code equal to 219 comes first,
    // then the first two codes beginning with 219 in database order.
    for (const CoordinateSystemEntry& entry : coordinateSystemCatalogue()) {
      if (found.size() >= limit) break;
      if (sameAuthority(entry) && entry.code != digits && entry.code.startsWith(digits)) found.append(entry);
    }
    return found.mid(0, limit);
  }
  const QStringList words = wanted.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (const CoordinateSystemEntry& entry : coordinateSystemCatalogue()) {
    const bool all = std::all_of(words.begin(), words.end(), [&entry](const QString& word) {
      return entry.name.contains(word, Qt::CaseInsensitive);
    });
    if (all) found.append(entry);
  }
  // The name typed whole first, then the names it begins, then the others in the database's order.
  const auto rank = [&wanted](const CoordinateSystemEntry& entry) {
    if (entry.name.compare(wanted, Qt::CaseInsensitive) == 0) return 0;
    return entry.name.startsWith(wanted, Qt::CaseInsensitive) ? 1 : 2;
  };
  // Stable, so entries of the same rank keep the database's order.
  std::stable_sort(found.begin(), found.end(), [&rank](const CoordinateSystemEntry& a, const CoordinateSystemEntry& b) {
    return rank(a) < rank(b);
  });
  return found.mid(0, limit);
}

QString writeProjectionFile(const CoordinateSystemEntry& entry, const QString& folder, QString* error) {
  // One line of WKT1 that keeps the database's name and code, which the flavour of other
  // programs' projection files would change.
  OGRSpatialReference reference;
  char* wkt = nullptr;
  if (reference.importFromEPSG(entry.code.toInt()) != OGRERR_NONE || reference.exportToWkt(&wkt) != OGRERR_NONE) {
    CPLFree(wkt);
    if (error) *error = QStringLiteral("%1 cannot be built.").arg(entry.id());
    return {};
  }
  // fromProjectionText keeps this text as it is, so exportToFile writes the WKT exactly as GDAL
  // produced it.
  const CoordinateSystem system = CoordinateSystem::fromProjectionText(QString::fromUtf8(wkt));
  CPLFree(wkt);
  // mkpath also succeeds when the folder exists already.
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot make the folder %1.").arg(folder);
    return {};
  }
  const QString file = QDir(folder).filePath(entry.authority + u'_' + entry.code + QStringLiteral(".prj"));
  // On failure the error text is left to exportToFile, and an empty path is returned.
  return system.exportToFile(file, error) ? file : QString();
}

}  // namespace cv::mc
