/*
 * Scans one folder for the kinds of data set a mask asks for. Each data set found is appended as a
 * TMOFile and passed to an optional callback, and these entries are then named and classified for
 * the tree. The folder is listed once; each kind then makes its own pass over the file names.
 * Coverages also look into sub-folders and the INFO directory file. A shared cancel flag is
 * checked between files. EntryText and EntryClass read back the Kind, FileName and SubKind that
 * the scan set, and MaskForExtension maps an extension back to the mask bit that finds it again.
 */
#include "document/data_set_discovery.h"

#include "common/paths.h"
#include "component/dbf_reader.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// Upper case with the leading dot, the form upperExtension returns, so a plain contains() is
// enough.
const QStringList kListedImageExtensions = {".BMP", ".JPG", ".JPEG", ".TIF", ".RAS", ".SID", ".GIF",
                                      ".GIS", ".LAN", ".BIL", ".ECW", ".IMG"};

// A null flag means the scan is never cancelled.
bool stopped(const std::atomic_bool* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// The folder's ordinary files and sub-folders, listed once for every kind.
struct FolderListing {
  QStringList files;
  QStringList folders;
  QSet<QString> upperFiles;  // every file name in upper case, for companion files
};

FolderListing listFolder(const QDir& dir) {
  FolderListing listing;
  // Hidden entries are included and sorted by name ignoring case, which sets the order of entries
  // within each kind.
  const QFileInfoList entries =
      dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : entries) {
    if (info.isDir()) {
      listing.folders << info.fileName();
    } else {
      listing.files << info.fileName();
      // The upper-case set lets the survey-project pass test for a companion file without regard
      // to case.
      listing.upperFiles.insert(info.fileName().toUpper());
    }
  }
  return listing;
}

QString upperExtension(const QString& name) { return cv::extractFileExt(name).toUpper(); }

// Coverages: the feature tables the workspace's INFO folder lists, plus the feature classes
// whose geometry files a coverage folder holds. A folder's file names are read once, in upper
// case, so that a tree of many folders costs one listing each.
QSet<QString> upperFileNames(const QString& folder) {
  QSet<QString> names;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) names.insert(name.toUpper());
  return names;
}

bool isFeatureTable(const QString& extension) {
  // Example: "PAT" and "PATLOTS" are feature tables. "RAT" alone is not, because the subclass
  // forms need more than three letters.
  static const QStringList plain = {"PAT", "AAT", "NAT", "TXT"};
  if (plain.contains(extension)) return true;
  // Subclass tables: regions, routes and annotation classes carry the subclass name.
  return extension.size() > 3 && (extension.startsWith(QLatin1String("PAT")) ||
                                  extension.startsWith(QLatin1String("RAT")) ||
                                  extension.startsWith(QLatin1String("TAT")));
}

// The table names of an INFO folder's directory file: fixed records, the name in the first 32
// bytes padded with blanks. A short or missing file gives what it holds whole.
QStringList infoTables(const QString& workspace) {
  // Example: a 1000-byte file gives records at offsets 0 and 380, and the 240 bytes from 760 on
  // are ignored. Blank names are skipped.
  constexpr int kRecordSize = 380, kNameSize = 32;
  QFile file(cv::resolvePath(workspace + QStringLiteral("/info/arc.dir")));
  QStringList names;
  // A file that cannot be opened gives no tables, so classes then come only from geometry files.
  if (!file.open(QIODevice::ReadOnly)) return names;
  const QByteArray bytes = file.readAll();
  for (qsizetype at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    const QString name = QString::fromLatin1(bytes.constData() + at, kNameSize).trimmed().toUpper();
    if (!name.isEmpty()) names << name;
  }
  return names;
}

// The classes whose geometry files a folder holds; none when it is no coverage.
QStringList coverageClasses(const QSet<QString>& files) {
  QStringList classes;
  if (files.contains(QStringLiteral("ARC.ADF"))) classes << QStringLiteral("AAT");
  if (files.contains(QStringLiteral("PAL.ADF")) || files.contains(QStringLiteral("LAB.ADF")))
    classes << QStringLiteral("PAT");
  // TXT is added only when arcs, points or polygons were already found, so a folder holding only
  // TXT.ADF is not a coverage.
  if (files.contains(QStringLiteral("TXT.ADF")) && !classes.isEmpty()) classes << QStringLiteral("TXT");
  return classes;
}

void findCoverages(const QString& folder, const FolderListing& listing, TMOFileList& list,
                   const std::function<void(const TMOFile&)>& found, const std::atomic_bool* cancel) {
  QStringList tables;
  bool tablesRead = false;
  for (const QString& name : listing.folders) {
    if (stopped(cancel)) return;
    QStringList classes = coverageClasses(upperFileNames(folder + u'/' + name));
    if (classes.isEmpty()) continue;
    const QString upper = name.toUpper();
    // The INFO file is read at most once per workspace, and only after a coverage folder is found,
    // so a folder without coverages never opens it.
    if (!tablesRead) tables = infoTables(folder);
    tablesRead = true;
    for (const QString& table : tables) {
      const int dot = table.indexOf(u'.');
      // Example: the INFO table "ROADS.PATLOTS" belongs to folder "roads" and adds class
      // "PATLOTS". "ROADS.PAT" repeats a geometry class, and removeDuplicates then drops the copy.
      if (dot > 0 && table.left(dot) == upper && isFeatureTable(table.mid(dot + 1))) classes << table.mid(dot + 1);
    }
    classes.removeDuplicates();
    for (const QString& cls : classes) {
      TMOFile entry;
      entry.Kind = dataSetCoverage;
      // FileName uses the upper-case coverage name, while Group keeps the lower-case folder name.
      entry.FileName = folder + u'/' + upper + u'.' + cls;
      entry.Group = name.toLower();
      list << entry;
      if (found) found(entry);
    }
  }
}

bool isImageCatalog(const QString& path) {
  cv::mc::DbfReader table;
  QString error;
  // A dBASE table counts as an image catalogue only if it opens and has both an IMAGE and an XMIN
  // field. Any other .DBF file is skipped.
  return table.open(path, error) && table.fieldIndex(QStringLiteral("IMAGE")) >= 0 &&
         table.fieldIndex(QStringLiteral("XMIN")) >= 0;
}

}  // namespace

void FindDataSets(const QString& folder, int typeMask, TMOFileList& list,
                  const std::function<void(const TMOFile&)>& found, const std::atomic_bool* cancel) {
  QString where = cv::normalizeSeparators(folder);
  while (where.size() > 1 && where.endsWith(u'/')) where.chop(1);
  const QDir dir(where);
  // A folder that does not exist appends nothing and never calls found.
  if (!dir.exists()) return;
  const FolderListing listing = listFolder(dir);

  auto add = [&](quint8 kind, const QString& name, const QString& group = {}, int subKind = 0) {
    TMOFile entry;
    entry.Kind = kind;
    entry.FileName = where + u'/' + name;
    entry.Group = group;
    entry.SubKind = subKind;
    list << entry;
    if (found) found(entry);
  };
  // One pass over the files for each kind, so that kinds come in the same order in every folder.
  auto eachFile = [&](const std::function<void(const QString& name, const QString& extension)>& visit) {
    for (const QString& name : listing.files) {
      // A cancel ends only this pass, but each later pass checks the flag on its first file, so
      // nothing more is added.
      if (stopped(cancel)) return;
      visit(name, upperExtension(name));
    }
  };

  if (typeMask & DataSetMask::Shapefiles)
    eachFile([&](const QString& name, const QString& ext) {
      if (ext == QLatin1String(".SHP")) add(dataSetShapefile, name);
    });
  // Drawings: all DXF files first, then DWG, then DGN; every drawing gives one entry per class.
  const struct {
    int mask;
    quint8 kind;
    const char* extension;
  } drawings[] = {{DataSetMask::Dxf, dataSetDxf, ".DXF"}, {DataSetMask::Dwg, dataSetDwg, ".DWG"},
                  {DataSetMask::Dgn, dataSetDgn, ".DGN"}};
  for (const auto& drawing : drawings) {
    if (!(typeMask & drawing.mask)) continue;
    eachFile([&](const QString& name, const QString& ext) {
      if (ext != QLatin1String(drawing.extension)) return;
      const QString group = cv::fileNameWithoutExt(name).toLower();
      // Example: "Site.DXF" gives four entries, SubKind 1 to 4, all grouped under "site".
      for (int subKind = 1; subKind <= 4; ++subKind) add(drawing.kind, name, group, subKind);
    });
  }
  // The coverage scan is not started once cancelled; inside, the flag is checked before each
  // sub-folder.
  if ((typeMask & DataSetMask::Coverages) && !stopped(cancel)) findCoverages(where, listing, list, found, cancel);
  if (typeMask & DataSetMask::Images)
    eachFile([&](const QString& name, const QString& ext) {
      // A grid's "hdr.adf" is matched by its whole name in any case.
      if (kListedImageExtensions.contains(ext) || name.compare(QLatin1String("hdr.adf"), Qt::CaseInsensitive) == 0)
        add(dataSetImage, name);
    });
  if (typeMask & DataSetMask::SurveyProjects)
    eachFile([&](const QString& name, const QString& ext) {
      // A project is offered only beside its coordinate table.
      const QString table = cv::fileNameWithoutExt(name) + QStringLiteral(" Coordinates.DB");
      if (ext == QLatin1String(".PRJ") && listing.upperFiles.contains(table.toUpper())) add(dataSetSurveyProject, name);
    });
  if (typeMask & DataSetMask::ImageCatalogs)
    eachFile([&](const QString& name, const QString& ext) {
      if (ext == QLatin1String(".DBF") && isImageCatalog(where + u'/' + name)) add(dataSetImageCatalog, name);
    });
  if (typeMask & DataSetMask::ThemeFiles)
    eachFile([&](const QString& name, const QString& ext) {
      if (ext == QLatin1String(".THM")) add(dataSetThemeFile, name);
    });
}

namespace {

// A coverage class's table extension after the dot, in upper case ("PAT", "PATLOTS").
QString coverageTable(const TMOFile& entry) { return upperExtension(entry.FileName).mid(1); }

bool hasPolygonTopology(const TMOFile& entry) {
  return cv::fileExists(cv::changeFileExt(entry.FileName, {}) + QStringLiteral("/pax.adf"));
}

}  // namespace

QString EntryText(const TMOFile& entry) {
  switch (entry.Kind) {
    case dataSetCoverage: {
      const QString table = coverageTable(entry);
      if (table.size() == 3) {
        // A PAT class is polygons when its coverage folder holds pax.adf, otherwise points.
        // Dropping the extension turns ".../ROADS.PAT" into ".../ROADS", and pax.adf is looked for
        // there.
        if (table == QLatin1String("PAT")) return hasPolygonTopology(entry) ? QStringLiteral("polygon") : QStringLiteral("point");
        if (table == QLatin1String("AAT")) return QStringLiteral("arc");
        if (table == QLatin1String("NAT")) return QStringLiteral("node");
        if (table == QLatin1String("TXT")) return QStringLiteral("annotation");
        return QStringLiteral("unknown");
      }
      // Example: "PATLOTS" gives "region lots".
      const QString subclass = table.mid(3).toLower();
      if (table.startsWith(QLatin1String("PAT"))) return QStringLiteral("region ") + subclass;
      if (table.startsWith(QLatin1String("RAT"))) return QStringLiteral("route ") + subclass;
      if (table.startsWith(QLatin1String("TAT"))) return QStringLiteral("annotation ") + subclass;
      return QStringLiteral("unknown");
    }
    case dataSetDxf:
    case dataSetDwg:
    case dataSetDgn:
      // SubKind 2, and any value outside 1, 3 and 4, shows as "arc".
      switch (entry.SubKind) {
        case 1: return QStringLiteral("point");
        case 3: return QStringLiteral("polygon");
        case 4: return QStringLiteral("annotation");
        default: return QStringLiteral("arc");
      }
    default:
      // Example: "Roads.SHP" gives "roads".
      return cv::fileNameWithoutExt(cv::extractFileName(entry.FileName)).toLower();
  }
}

// Follows the same decisions as EntryText. The one difference is that a drawing SubKind outside 1
// to 4 gives entryOther here rather than arc.
int EntryClass(const TMOFile& entry) {
  switch (entry.Kind) {
    case dataSetCoverage: {
      const QString table = coverageTable(entry);
      if (table.size() == 3) {
        if (table == QLatin1String("PAT")) return hasPolygonTopology(entry) ? entryPolygon : entryPoint;
        if (table == QLatin1String("AAT")) return entryArc;
        if (table == QLatin1String("NAT")) return entryNode;
        if (table == QLatin1String("TXT")) return entryAnnotation;
        return entryOther;
      }
      if (table.startsWith(QLatin1String("PAT"))) return entryRegion;
      if (table.startsWith(QLatin1String("RAT"))) return entryRoute;
      if (table.startsWith(QLatin1String("TAT"))) return entryAnnotationSubclass;
      return entryOther;
    }
    case dataSetDxf:
    case dataSetDwg:
    case dataSetDgn:
      switch (entry.SubKind) {
        case 1: return entryPoint;
        case 2: return entryArc;
        case 3: return entryPolygon;
        case 4: return entryAnnotation;
        default: return entryOther;
      }
    default:
      return entryOther;
  }
}

int MaskForExtension(const QString& extension) {
  const QString ext = extension.toUpper();
  if (ext == QLatin1String(".SHP")) return DataSetMask::Shapefiles;
  if (ext == QLatin1String(".DXF") || ext == QLatin1String(".DWG") || ext == QLatin1String(".DGN"))
    return DataSetMask::Drawings;
  if (ext == QLatin1String(".PRJ")) return DataSetMask::SurveyProjects;
  if (ext == QLatin1String(".DBF")) return DataSetMask::ImageCatalogs;
  if (ext == QLatin1String(".THM")) return DataSetMask::ThemeFiles;
  // ".ADF" counts as an image so that a grid's hdr.adf is found again.
  if (kListedImageExtensions.contains(ext) || ext == QLatin1String(".ADF")) return DataSetMask::Images;
  // Any other extension, such as a coverage class's ".PATLOTS", maps to coverages.
  return DataSetMask::Coverages;
}
