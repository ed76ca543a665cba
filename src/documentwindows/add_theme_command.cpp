/*
 * Runs the data-set dialogs and turns what they return into themes through TLayerManager, counting
 * each one added. A theme file goes to the caller's importThemeFile. Any other entry goes to
 * AddLayerFile, with a coverage flag taken from its extension and a shape taken from its entry
 * class. Both Add commands set the extent again afterwards, even after Cancel. Every dialog opens
 * in the shared CurrentFolder, so each run starts where the last one left off.
 */
#include "documentwindows/add_theme_command.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"
#include "component/map_view.h"
#include "document/layer_manager.h"
#include "documentwindows/add_theme_dialog.h"
#include "documentwindows/sde_themes_dialog.h"
#include "widgets/run_form.h"

#include <QDir>

// Each pair of classes shares a shape: routes count as arcs, regions as polygons, annotation
// subclasses as text and nodes as points. Any other class gives shapeUnknown.
int DrawingShapeOf(const TMOFile& entry) {
  switch (EntryClass(entry)) {
    case entryArc:
    case entryRoute: return shapeArc;
    case entryPolygon:
    case entryRegion: return shapePolygon;
    case entryAnnotation:
    case entryAnnotationSubclass: return shapeText;
    case entryPoint:
    case entryNode: return shapePoint;
    default: return shapeUnknown;
  }
}

bool IsCoverageEntry(const TMOFile& entry) {
  // Every extension of a file-based data set; anything else names a coverage's feature class.
  static const QStringList fileExtensions = {".SHP", ".DXF", ".BMP", ".TIF", ".JPG", ".RAS", ".PRJ", ".ADF", ".SID",
                                             ".GIF", ".DBF", ".BIL", ".DWG", ".DGN", ".ECW", ".THM", ".IMG"};
  // The extension is upper-cased before the lookup, so "roads.shp" counts as file-based. An
  // extension that is not in the list, including an empty one, makes the entry a coverage feature
  // class.
  return !fileExtensions.contains(cv::extractFileExt(entry.FileName).toUpper());
}

bool AddDiscoveredDataSet(TLayerManager& layers, const TMOFile& entry, bool sharing,
                          const std::function<bool(const QString& themeFile)>& importThemeFile) {
  const QString ext = cv::extractFileExt(entry.FileName).toUpper();
  // A .THM entry never reaches the layer manager. Without an importThemeFile it counts as not
  // added.
  if (ext == QLatin1String(".THM")) return importThemeFile && importThemeFile(entry.FileName);
  const bool isCoverage = IsCoverageEntry(entry);
  // Every other entry is added with the same fixed options; only the path, the coverage flag,
  // sharing and the shape change from entry to entry.
  return layers.AddLayerFile(entry.FileName, isCoverage, /*markForDelete=*/false, /*imageAtBottom=*/true,
                             /*catalogOpenMode=*/0, /*catalogPath=*/{}, /*name=*/{}, /*titleCase=*/true, sharing,
                             DrawingShapeOf(entry), /*accessible=*/true);
}

namespace {

// The folder the dialog opens in: the one used last, at first the work folder.
void openInLastFolder(TformMapObjectsFiles& form) {
  // The folder is chosen in order: the last one used, then the work folder while none has been
  // used, then the home folder when the chosen one no longer exists.
  QString folder = TformMapObjectsFiles::CurrentFolder();
  if (folder.isEmpty()) folder = ServerInitialize().workDir();
  if (!cv::directoryExists(folder)) folder = QDir::homePath();
  form.SetFolder(folder);
}

// The current extent set again, the full extent grown to hold it.
void keepExtent(TLayerManager& layers) {
  // With no map view attached, nothing is done.
  if (cv::mc::MapView* view = layers.Map()) layers.SetExtent(view->extent(), true);
}

}  // namespace

int AddThemesThroughDialog(TLayerManager& layers, QWidget* parent,
                           const std::function<bool(const QString& themeFile)>& importThemeFile) {
  TformMapObjectsFiles form(parent);
  openInLastFolder(form);

  int added = 0;
  // ChosenFiles gives the entries in marking order, so themes are added in that order. The busy
  // cursor lasts only for the loop.
  if (cv::runForm(form)) {
    cv::BusyCursor busy;
    for (const TMOFile& entry : form.ChosenFiles())
      if (AddDiscoveredDataSet(layers, entry, form.SharedWriteAccess(), importThemeFile)) ++added;
  }
  // This runs whether the dialog was accepted or cancelled.
  keepExtent(layers);
  return added;
}

int AddSDEThemesThroughDialog(TLayerManager& layers, QWidget* parent) {
  // Without shared data connections the dialog is not shown, nothing is added and the extent is
  // left alone.
  if (!layers.DataConnections) return 0;
  TformSDEThemes form(*layers.DataConnections, parent);
  int added = 0;
  if (cv::runForm(form)) {
    // Each chosen string is split by field: fields 1 to 4 give the server, database, user and
    // version, and the data set is the rest from field 5 on. The password is passed empty.
    cv::BusyCursor busy;
    // "server,database,user,version,data set": the theme finds the connection by the first three.
    for (const QString& chosen : form.ChosenDataSets())
      if (layers.AddSDELayer(cv::restFrom(chosen, 5), cv::field(chosen, 1), cv::field(chosen, 2), cv::field(chosen, 3),
                             /*password=*/{}, cv::field(chosen, 4), /*name=*/{}))
        ++added;
  }
  keepExtent(layers);
  return added;
}

bool ChooseDataSets(int typeMask, TMOFileList& chosen, QWidget* parent) {
  TformMapObjectsFiles form(parent);
  form.SetTypeMask(typeMask);
  openInLastFolder(form);
  // When nothing is picked, the result counts as a failure and chosen is left untouched.
  if (!cv::runForm(form) || form.ChosenFiles().isEmpty()) return false;
  chosen = form.ChosenFiles();
  return true;
}

bool LocateThroughAddThemeDialog(const QString& missingPath, bool isCoverage, QString& chosen) {
  TformMapObjectsFiles form;
  form.SetMultipleChoice(false);
  // A coverage shows only coverages; any other file shows only the kind that matches its
  // extension.
  form.SetTypeMask(isCoverage ? DataSetMask::Coverages : MaskForExtension(cv::extractFileExt(missingPath)));
  openInLastFolder(form);
  if (!cv::runForm(form) || form.ChosenFiles().isEmpty()) return false;
  const TMOFile picked = form.ChosenFiles().first();
  // For a coverage pick, the extension is dropped and the path resolved, so chosen names the
  // coverage rather than one of its files. Other picks return the file name unchanged.
  chosen = picked.Kind == dataSetCoverage ? cv::resolvePath(cv::changeFileExt(picked.FileName, {})) : picked.FileName;
  return true;
}
