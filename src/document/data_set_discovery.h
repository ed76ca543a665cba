#pragma once
// Finding the data sets of a folder in the user's terms: shapefiles, the feature classes of
// coverages and CAD drawings, images, image catalogues, survey projects and theme files. The
// Add Theme dialog shows what this finds as a tree; TDataSetScanner runs it off the UI thread.

#include <QList>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <functional>

// The kind of a discovered data set (the numbers are the entry's Kind).
enum TDataSetKind : quint8 {
  dataSetCoverage = 0,       // one feature class of a coverage
  dataSetShapefile = 1,
  dataSetSurveyProject = 2,  // a survey project's .PRJ beside its coordinate table
  dataSetImage = 3,
  dataSetImageCatalog = 4,   // a dBASE table naming images and their extents
  dataSetDxf = 5,            // one class of a DXF drawing
  dataSetDwg = 6,
  dataSetDgn = 7,
  dataSetThemeFile = 8,
};

// The type mask: which kinds a scan looks for.
namespace DataSetMask {
constexpr int Coverages = 1, Shapefiles = 2, SurveyProjects = 4, Images = 8, ImageCatalogs = 16, Dxf = 32,
              Dwg = 64, Dgn = 128, ThemeFiles = 256;
constexpr int Drawings = Dxf | Dwg | Dgn;
constexpr int All = 511;
}  // namespace DataSetMask

// The class of an entry: its tree picture and, for drawings, the shape of the theme it becomes.
enum TEntryClass {
  entryPoint = 0,
  entryArc = 1,
  entryPolygon = 2,
  entryNode = 3,
  entryRegion = 4,
  entryRoute = 5,
  entryAnnotation = 6,
  entryAnnotationSubclass = 7,
  entryOther = 8,
};

// One discovered data set.
struct TMOFile {
  quint8 Kind = dataSetShapefile;
  // The full path; for a coverage class the workspace folder, "/" and the class's data-set name
  // (the coverage name, a dot and its feature table such as "PAT").
  QString FileName;
  // Coverages and drawings: the coverage or drawing name without extension in lower case, the
  // entry's parent in the tree. Empty for the other kinds.
  QString Group;
  int SavedImage = 0;
  // Drawings: 1 points, 2 lines, 3 areas, 4 text; 0 otherwise.
  int SubKind = 0;
  bool Chosen = false;
  int ChoiceNumber = 0;
};
Q_DECLARE_METATYPE(TMOFile)

using TMOFileList = QList<TMOFile>;

// Appends the data sets of one folder that the mask asks for, kind by kind (shapefiles, drawing
// classes, coverage classes, images, survey projects, image catalogues, theme files). Each entry
// also goes to found when given; a set cancel flag stops the scan between files. A folder that
// cannot be read gives nothing.
void FindDataSets(const QString& folder, int typeMask, TMOFileList& list,
                  const std::function<void(const TMOFile&)>& found = {}, const std::atomic_bool* cancel = nullptr);

// The text the tree shows for an entry.
QString EntryText(const TMOFile& entry);
// The entry's class (TEntryClass).
int EntryClass(const TMOFile& entry);
// The kind mask that finds a file of this extension again (".SHP" finds shapefiles, any
// extension the other kinds do not use a coverage class).
int MaskForExtension(const QString& extension);
