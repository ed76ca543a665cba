// Loading a file, folder or database data set as a theme: the kind comes from the extension, the
// mapping component opens the source, and the theme is named and placed in the drawing order.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/settings.h"
#include "component/coordinate_system.h"
#include "component/data_connection.h"
#include "component/image_layer.h"
#include "component/map_layer.h"
#include "component/ogr_source.h"
#include "component/record_set.h"
#include "component/symbol.h"
#include "component/table.h"
#include "document/data_connection_list.h"
#include "document/dynamic_layer.h"
#include "document/feature_source.h"
#include "document/layer_manager.h"

namespace {

enum class SourceKind { Unknown, Shapefile, Coverage, Drawing, Image, Ecw, Catalogue };

const QStringList kLoadableImageExtensions = {".TIF", ".JPG", ".BMP", ".RAS", ".SID", ".ADF", ".GIF", ".BIL", ".IMG"};

SourceKind kindOf(const QString& path, bool isCoverage) {
  if (isCoverage) return SourceKind::Coverage;
  const QString ext = cv::extractFileExt(path).toUpper();
  if (ext == QLatin1String(".SHP")) return SourceKind::Shapefile;
  if (ext == QLatin1String(".DXF") || ext == QLatin1String(".DWG") || ext == QLatin1String(".DGN"))
    return SourceKind::Drawing;
  if (kLoadableImageExtensions.contains(ext)) return SourceKind::Image;
  if (ext == QLatin1String(".ECW")) return SourceKind::Ecw;
  if (ext == QLatin1String(".DBF")) return SourceKind::Catalogue;
  return SourceKind::Unknown;
}

// The file's folder without a trailing separator.
QString folderOf(const QString& path) {
  // extractFilePath keeps the separator that ends the folder, and the chop removes it, so
  // "data/roads.shp" gives "data/" and then "data". A one-character folder is left as it is. A
  // bare file name gives an empty folder, which becomes "." so the connection opens the current
  // folder.
  QString folder = cv::extractFilePath(cv::normalizeSeparators(path));
  if (folder.size() > 1) folder.chop(1);
  return folder.isEmpty() ? QStringLiteral(".") : folder;
}

// Each word's first letter upper case, the rest lower; words start after a blank or a hyphen.
QString toTitleCase(const QString& text) {
  // Lowering everything first makes "NORTH-EAST ROADS" come out as "North-East Roads". After each
  // character is written, wordStart is set from that character, so only the letter after a blank
  // or hyphen, or the very first one, is raised.
  QString result = text.toLower();
  bool wordStart = true;
  for (QChar& c : result) {
    if (wordStart) c = c.toUpper();
    wordStart = c == u' ' || c == u'-';
  }
  return result;
}

// The component layer of a load, or why it failed. A failure with a message is a component
// error (shown in an error box); one without is a missing source (silent). The cause is what the
// component said went wrong, shown on the line after the message.
struct Loaded {
  // Null on every failure; the caller tells the two kinds of failure apart by whether message is
  // empty.
  std::shared_ptr<cv::mc::Layer> layer;
  QString message;
  QString cause;
};

// With no arguments this is the silent missing-source failure; a cause alone is still silent, but
// AddLayer stores it as LastLoadError.
Loaded fail(const QString& message = {}, const QString& cause = {}) { return {nullptr, message, cause}; }

// Opens a data set of a component data connection: not connecting or not finding it is silent,
// a data set that is there but cannot be opened is a component error.
Loaded openDataSet(const QString& database, const QString& dataSetName, const QString& errorText) {
  // The connection is local to this call; only the layer it returns is handed back.
  cv::mc::DataConnection connection;
  connection.setDatabase(database);
  // A database that cannot be connected counts as a missing source: no message, only the
  // connection's error text as cause.
  if (!connection.connect()) return fail({}, connection.errorText());
  auto layer = connection.findLayer(dataSetName);
  // Only the CannotOpen code counts as a component error and gets the error text. Any other
  // failure code, such as a data set that is not there, stays silent.
  if (!layer)
    return fail(connection.errorCode() == cv::mc::DataConnection::CannotOpen ? errorText : QString(),
                connection.errorText());
  return {layer, {}, {}};
}

// The coverage data-set names the feature table of a theme's file name may stand for: a polygon
// table (PAT) reads the polygons or else the label points, an arc table (AAT) the arcs.
QStringList coverageCandidates(const QString& dataSetName) {
  // lastIndexOf splits at the final dot, so "A.B.PAT" has coverage "A.B". The table's own name is
  // always tried first. For example "ROADS.PAT" gives ROADS.PAT, ROADS.PAL, ROADS.LAB; "ROADS.AAT"
  // gives ROADS.AAT, ROADS.ARC; a name without a dot is returned alone.
  const int dot = dataSetName.lastIndexOf(u'.');
  if (dot < 0) return {dataSetName};
  const QString coverage = dataSetName.left(dot);
  const QString table = dataSetName.mid(dot + 1);
  QStringList classes{table};
  // The table is compared upper-case; loadCoverage upper-cases the name before calling.
  if (table == QLatin1String("PAT")) classes << QStringLiteral("PAL") << QStringLiteral("LAB");
  if (table == QLatin1String("AAT")) classes << QStringLiteral("ARC");
  if (table == QLatin1String("TAT")) classes << QStringLiteral("TXT") << QStringLiteral("TX6");
  QStringList names;
  for (const QString& cls : classes) names << coverage + u'.' + cls;
  return names;
}

Loaded loadCoverage(const QString& filename) {
  const QString errorText = QStringLiteral("Cannot load the ESRI coverage.");
  cv::mc::DataConnection connection;
  // The extension is stripped before the folder is taken, and the "[arc]" prefix tells the data
  // connection to read the folder as a coverage workspace.
  connection.setDatabase(QStringLiteral("[arc]") + folderOf(cv::resolvePath(cv::changeFileExt(filename, {}))));
  if (!connection.connect()) return fail({}, connection.errorText());
  // Upper-cased with its extension, e.g. "roads.pat" becomes "ROADS.PAT", which is the form
  // coverageCandidates expects.
  const QString dataSetName = cv::extractFileName(cv::normalizeSeparators(filename)).toUpper();
  const QStringList available = connection.dataSetNames();
  // Candidates are tried in preference order against the names the connection lists, matched
  // case-insensitively. The listed spelling is what gets passed to findLayer. The first candidate
  // that exists ends the search: if it then fails to open, that is a component error and later
  // candidates are not tried.
  for (const QString& candidate : coverageCandidates(dataSetName)) {
    for (const QString& name : available) {
      if (name.compare(candidate, Qt::CaseInsensitive) != 0) continue;
      auto layer = connection.findLayer(name);
      if (!layer) return fail(errorText, connection.errorText());
      return {layer, {}, {}};
    }
  }
  // A coverage named without its feature table: the component picks polygons, arcs or points.
  if (!dataSetName.contains(u'.')) {
    if (auto layer = connection.findLayer(dataSetName)) return {layer, {}, {}};
  }
  return fail({}, QStringLiteral("The folder holds no coverage named ") + dataSetName + u'.');
}

// The prefix decides which geometry the drawing data set exposes. Any value other than point,
// polygon or text, shapeUnknown included, opens the lines.
QString drawingPrefix(int dxfShape) {
  switch (dxfShape) {
    case shapePoint: return QStringLiteral("[CADPoint]");
    case shapePolygon: return QStringLiteral("[CADArea]");
    case shapeText: return QStringLiteral("[CADText]");
    default: return QStringLiteral("[CADLine]");
  }
}

// An image that fails always shows an error box, because the message is never empty; the
// component's reason becomes the cause.
Loaded loadImage(const QString& file, const QString& filename) {
  QString why;
  auto image = cv::mc::ImageLayer::open(file, &why);
  if (!image) return fail(QStringLiteral("Cannot load the georeferenced image ") + filename + u'.', why);
  return {image, {}, {}};
}

Loaded loadCatalogue(const QString& file, const QString& filename) {
  // "\r" separates the message from the lines below it in the dialogs used here.
  const QString errorText = QStringLiteral("Cannot load the image catalog ") + filename +
                            QStringLiteral(".\rPlease check that all paths in the catalog are correct.");
  QString why;
  // The catalogue is first read as a dBASE table, with its folder as the database and its base
  // name as the table, so that its fields can be checked.
  auto table = cv::mc::Table::open(QStringLiteral("dBASE IV;DATABASE=") + folderOf(file),
                                   cv::fileNameWithoutExt(file), &why);
  // A table that fails to open leaves records null, and that is reported the same way as a table
  // without records.
  auto records = table ? table->records() : nullptr;
  if (!records) return fail(errorText, why);
  // The fields are checked in this order, and the first one missing is named as the cause before
  // the component is asked to open the catalogue itself.
  for (const char* field : {"IMAGE", "XMIN", "YMIN", "XMAX", "YMAX"})
    if (!records->hasField(QString::fromLatin1(field)))
      return fail(errorText, QStringLiteral("The table has no field ") + QLatin1String(field) + u'.');
  auto catalogue = cv::mc::ImageLayer::openCatalogue(file, &why);
  if (!catalogue) return fail(errorText, why);
  return {catalogue, {}, {}};
}

// The first free "_ecw<N>.shp" in the folder, N from 1.
QString placeholderName(const QString& folder) {
  // The loop has no upper bound and only checks the .shp file. If _ecw1.shp and _ecw2.shp exist,
  // _ecw3.shp is returned.
  for (int n = 1;; ++n) {
    const QString candidate = cv::withTrailingSeparator(folder) + QStringLiteral("_ecw") + QString::number(n) + ".shp";
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

// A polygon shapefile with a text field DUMMY (width 10) holding one rectangle.
bool writePlaceholder(const QString& file, const cv::mc::Rect& extent) {
  GDALDriver* driver = cv::mc::gdalDriver("ESRI Shapefile");
  if (!driver) return false;
  // Zero raster size and GDT_Unknown make this a vector-only data set. The data set closes when
  // the pointer leaves scope on return, before AddLayer reopens the file.
  GDALDatasetUniquePtr dataset(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset) return false;
  OGRLayer* layer = dataset->CreateLayer(cv::fileNameWithoutExt(file).toUtf8().constData(),
                                         nullptr, wkbPolygon, nullptr);
  if (!layer) return false;
  OGRFieldDefn dummy("DUMMY", OFTString);
  dummy.SetWidth(10);
  if (layer->CreateField(&dummy) != OGRERR_NONE) return false;
  OGRLinearRing ring;
  // The corners go round in order, left-top to left-bottom; closeRings repeats the first point so
  // the ring is closed.
  ring.addPoint(extent.left, extent.top);
  ring.addPoint(extent.right, extent.top);
  ring.addPoint(extent.right, extent.bottom);
  ring.addPoint(extent.left, extent.bottom);
  ring.closeRings();
  OGRPolygon polygon;
  polygon.addRing(&ring);
  // The one feature is written with its DUMMY field left unset.
  OGRFeature feature(layer->GetLayerDefn());
  feature.SetGeometry(&polygon);
  return layer->CreateFeature(&feature) == OGRERR_NONE;
}

// Nothing changes when the source layer has no coordinate system. Otherwise the source's system
// replaces the theme's, and the theme's coordinate-system file name is cleared.
void copyCoordinateSystem(TLayer& theme) {
  if (theme.SourceLayer && theme.SourceLayer->coordinateSystem()) {
    theme.CoordinateSystem = theme.SourceLayer->coordinateSystem();
    theme.CoordinateSystemFilename.clear();
  }
}

// What is wrong with a shapefile's main file as its 100-byte header tells: not a shapefile at
// all, or shorter than the header says (truncated). Empty when the header is sound.
QString shapefileHeaderProblem(const QString& shpFile) {
  QFile file(shpFile);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("The file cannot be read: ") + file.errorString();
  const QByteArray header = file.read(100);
  // The top byte is widened to 64 bits before it is shifted left by 24, so a high first byte
  // cannot turn the value negative. The lambda is only called after the header is known to hold
  // 100 bytes.
  auto bigEndian = [&header](int at) {
    return qint64(quint8(header[at])) << 24 | quint8(header[at + 1]) << 16 | quint8(header[at + 2]) << 8 |
           quint8(header[at + 3]);
  };
  if (header.size() < 100)
    return QStringLiteral("The file holds %1 bytes, fewer than the 100 of a shapefile header.").arg(header.size());
  // Bytes 0 to 3 hold the shapefile file code 9994, in big-endian order.
  if (bigEndian(0) != 9994) return QStringLiteral("The file is not a shapefile: its header lacks the shapefile code.");
  // For example, a stored 50 means 100 bytes, a header with no records. Only a declared length
  // beyond the real file size is reported; a file longer than declared passes.
  const qint64 declared = bigEndian(24) * 2;   // the length is counted in 16-bit words
  if (declared > file.size())
    return QStringLiteral("The file is truncated: its header gives %1 bytes, the file holds %2.")
        .arg(declared)
        .arg(file.size());
  return {};
}

// Why a shapefile's attribute table (.dbf), when it has one, cannot be read, from its header alone
// (the table is opened when attributes are first asked for): too short, a header that does not
// fit the file, or no field. Empty when the header is sound or there is no table.
QString attributeTableProblem(const QString& shpFile) {
  // The lower-case extension is looked for first, then the upper-case one. No table at all is not
  // a problem, because attributes are optional.
  QString table = cv::changeFileExt(shpFile, QStringLiteral(".dbf"));
  if (!QFileInfo::exists(table)) table = cv::changeFileExt(shpFile, QStringLiteral(".DBF"));
  if (!QFileInfo::exists(table)) return {};
  QFile file(table);
  // 65 bytes are read: the 32-byte header, one 32-byte field descriptor and the terminating byte.
  // A file that cannot be opened yields an empty array, and the first branch below reports it.
  const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(32 + 32 + 1) : QByteArray();
  QString why;
  // Bytes 8-9: the header's length (32 bytes, 32 a field, a terminating byte); 10-11: a record's.
  auto little16 = [&header](int at) { return int(quint8(header[at])) | int(quint8(header[at + 1])) << 8; };
  // The checks run in order, so each one can rely on the earlier ones; the 16-bit reads at bytes 8
  // to 11 only happen once 32 bytes are known to be there.
  if (!file.isOpen())
    why = file.errorString();
  else if (header.size() < 32)
    why = QStringLiteral("The table holds %1 bytes, fewer than the 32 of its header.").arg(file.size());
  else if (little16(8) < 32 + 32 + 1 || little16(10) < 2)
    why = QStringLiteral("Its header describes no field.");
  else if (little16(8) > file.size())
    why = QStringLiteral("Its header is longer than the table.");
  else if (header.size() < 64 || header[32] == '\0' || header[32] == '\x0d')
    why = QStringLiteral("Its first field has no name.");
  if (why.isEmpty()) return {};
  return QStringLiteral("The attribute table ") + table +
         QStringLiteral(" cannot be read; the theme is shown without attributes.\r") + why;
}

// What a source that opened lacks, for a warning: a damaged shapefile or attribute table, an image
// without georeferencing. Empty when nothing is missing.
QString loadShortcomings(SourceKind kind, const QString& path, const QString& file, const cv::mc::Layer& layer) {
  // Only shapefiles and images are checked; other kinds that opened produce no warning.
  QStringList found;
  if (kind == SourceKind::Shapefile) {
    const QString header = shapefileHeaderProblem(file);
    if (!header.isEmpty())
      found << QStringLiteral("The shapefile ") + path +
                   QStringLiteral(" is damaged; features past the damage are not shown.\r") + header;
    // The attribute check runs even when the main file is damaged, so both problems can be
    // reported together.
    found << attributeTableProblem(file);
  } else if (kind == SourceKind::Image) {
    found << layer.lastError();
  }
  // Empty entries are dropped so that the join adds no blank lines.
  found.removeAll(QString());
  return found.join(u'\r');
}

}  // namespace

// This opens a shapefile or coverage the same way AddLayer does, but without making a theme. error
// is written only when no map layer comes back; a component message is followed by its cause on
// the same line.
std::shared_ptr<cv::mc::MapLayer> OpenFeatureSource(const QString& path, bool isCoverage, QString& error) {
  const Loaded loaded = isCoverage ? loadCoverage(path)
                                   : openDataSet(folderOf(path), cv::fileNameWithoutExt(path),
                                                 QStringLiteral("Cannot load the ESRI Shapefile ") + path + u'.');
  auto layer = std::dynamic_pointer_cast<cv::mc::MapLayer>(loaded.layer);
  if (!layer) error = !loaded.message.isEmpty() ? loaded.message + u' ' + loaded.cause : loaded.cause;
  return layer;
}

bool TLayerManager::AddLayerFile(const QString& path, bool isCoverage, bool markForDelete, bool imageAtBottom,
                                 int catalogOpenMode, const QString& catalogPath, const QString& name, bool titleCase,
                                 bool sharing, int dxfShape, bool accessible) {
  // A .PRJ survey project goes to LoadProject instead. markForDelete, titleCase, sharing and
  // accessible are not passed on for it.
  if (cv::extractFileExt(path).toUpper() == QLatin1String(".PRJ"))
    return LoadProject(path, imageAtBottom, catalogOpenMode, catalogPath, name, dxfShape);
  const bool added = AddLayer(path, isCoverage, imageAtBottom, catalogOpenMode, catalogPath, name, titleCase, sharing,
                              dxfShape, accessible);
  // The mark is only set after a successful add, on the theme found by the file name with its
  // extension.
  if (added && markForDelete)
    if (TLayer* theme = FindLayer(cv::extractFileName(cv::normalizeSeparators(path)), true)) theme->Delete = true;
  return added;
}

// layer may be null when the failure came before any theme was made. OnError sees the theme before
// it is destroyed.
void TLayerManager::ReportFailure(std::unique_ptr<TLayer> layer) {
  if (OnError) OnError(this, layer.get(), mapRoutineLoadFailed);
  DestroyLayer(std::move(layer));
}

// Identify and snapping tolerances are in map units. Their default of 100 suits a map in metres or
// feet; on a map in degrees (or, without a map system, a theme in degrees) 100 would span
// continents, so there the default stands for 100 metres. A map file sets its own.
void TLayerManager::UseToleranceDefaultsOfTheMapUnits(TLayer& theme) const {
  // The map's coordinate system decides when there is one. Otherwise the theme's own data system
  // is used, and with neither the defaults stay.
  const cv::mc::CoordinateSystem* units = MapCoordinateSystem ? MapCoordinateSystem.get() : theme.DataCoordinateSystem();
  if (!units || !units->isGeographic()) return;
  const double metresPerDegree = units->metresPerUnit().x;
  // Written as a negation so that zero, negative and NaN values all leave the defaults alone.
  if (!(metresPerDegree > 0)) return;
  // If the system gives about 111,000 metres per degree, both tolerances become about 0.0009
  // degrees, roughly 100 metres.
  theme.IDTolerance = 100.0 / metresPerDegree;
  theme.SnappingTolerance = 100.0 / metresPerDegree;
}

bool TLayerManager::AddLayer(const QString& path, bool isCoverage, bool imageAtBottom, int catalogOpenMode,
                             const QString& catalogPath, const QString& name, bool titleCase, bool sharing,
                             int dxfShape, bool accessible) {
  bool addLayer = true;
  // A handler can veto the load; a veto returns before LastLoadError is cleared and without any
  // failure report.
  if (OnAddLayer) OnAddLayer(this, path, addLayer);
  if (!addLayer) return false;

  LastLoadError.clear();
  const SourceKind kind = kindOf(path, isCoverage);
  // A coverage is named by a folder-based path, so only the other kinds need the file to exist.
  if (kind == SourceKind::Unknown || (!isCoverage && !cv::fileExists(path))) {
    // Only an existing file of an unsupported type gets a message. A missing file fails with
    // LastLoadError left empty.
    if (kind == SourceKind::Unknown && cv::fileExists(path))
      LastLoadError = QStringLiteral("Files of the type ") + cv::extractFileExt(path) +
                      QStringLiteral(" cannot be shown as themes.");
    ReportFailure(nullptr);
    return false;
  }
  // The resolved file is what gets opened; path stays as the theme's file name and in messages.
  const QString file = cv::resolvePath(path);
  const QString baseName = cv::fileNameWithoutExt(cv::normalizeSeparators(path));

  std::unique_ptr<TLayer> theme;
  Loaded loaded;
  TLayerShape shape = shapeUnknown;
  bool atBottom = false;
  switch (kind) {
    case SourceKind::Shapefile:
      // The theme is made before the load so that a failed load can hand it to OnError.
      theme = std::make_unique<TLayer>(layerShapefile, path, baseName);
      loaded = openDataSet(folderOf(file), cv::fileNameWithoutExt(file),
                           QStringLiteral("Cannot load the ESRI Shapefile ") + path + u'.');
      break;
    case SourceKind::Coverage:
      theme = std::make_unique<TLayer>(layerCoverage, path, baseName);
      loaded = loadCoverage(path);
      break;
    case SourceKind::Drawing:
      theme = std::make_unique<TLayer>(layerDXF, path, baseName);
      // A drawing's data set is the full file name with its extension, in a database whose prefix
      // picks the geometry.
      loaded = openDataSet(drawingPrefix(dxfShape) + folderOf(file), cv::extractFileName(file),
                           QStringLiteral("Cannot load the DXF file."));
      // A dxfShape inside shapeUnknown..shapeMultiPoint becomes the theme's shape, and a drawing's
      // shape is not replaced later.
      shape = dxfShape >= shapeUnknown && dxfShape <= shapeMultiPoint ? TLayerShape(dxfShape) : shapeUnknown;
      break;
    case SourceKind::Image:
      theme = std::make_unique<TLayer>(layerImage, path, baseName);
      loaded = loadImage(file, path);
      shape = shapeImage;
      atBottom = imageAtBottom;
      break;
    case SourceKind::Catalogue:
      theme = std::make_unique<TLayer>(layerImageCatalog, path, baseName);
      loaded = loadCatalogue(file, path);
      shape = shapeImage;
      atBottom = imageAtBottom;
      break;
    // The ECW image is not opened as a component layer. A placeholder shapefile covering the
    // image's extent becomes the theme's source layer, and the dynamic theme is given the image
    // path.
    case SourceKind::Ecw: {
      atBottom = imageAtBottom;
      const QString errorText = QStringLiteral("Cannot load the dynamic layer ") + path + u'.';
      TEcwImage probe;
      // The probe failing shows its own error box and returns, because no theme exists yet.
      if (!probe.Open(file)) {
        LastLoadError = probe.ErrorText();
        cv::dialogs().error(LastLoadError.isEmpty() ? errorText : errorText + u'\r' + LastLoadError);
        ReportFailure(nullptr);
        return false;
      }
      const cv::mc::Point first = probe.CellToWorld(0, 0);
      // Cell (Width, Height) is the far corner of the last cell, so the two points span the whole
      // image.
      const cv::mc::Point last = probe.CellToWorld(probe.Width(), probe.Height());
      const cv::mc::Rect extent = cv::mc::Rect::fromPoints(first.x, first.y, last.x, last.y);
      const QString placeholder = placeholderName(TemporaryFolder());
      auto dynamic = std::make_unique<TECWDynamicLayer>(cv::changeFileExt(path, {}), placeholder, path);
      // If writing fails, the dynamic theme is already built, so it is the one reported.
      if (!writePlaceholder(placeholder, extent)) {
        LastLoadError = QStringLiteral("The placeholder ") + placeholder + QStringLiteral(" cannot be written.");
        cv::dialogs().error(errorText + u'\r' + LastLoadError);
        ReportFailure(std::move(dynamic));
        return false;
      }
      // A placeholder that will not open falls through to the common failure handling below, with
      // the dynamic theme.
      loaded = openDataSet(folderOf(placeholder), cv::fileNameWithoutExt(placeholder), errorText);
      if (loaded.layer) {
        auto& placeholderLayer = static_cast<cv::mc::MapLayer&>(*loaded.layer);
        // A transparent fill with no outline keeps the placeholder rectangle from hiding the map.
        auto symbol = std::make_shared<cv::mc::Symbol>(cv::mc::symbolFill);
        symbol->setColour(Qt::white);
        symbol->setStyle(cv::mc::fillTransparent);
        symbol->setOutline(false);
        placeholderLayer.setSymbol(symbol);
      }
      theme = std::move(dynamic);
      break;
    }
    case SourceKind::Unknown:
      break;
  }

  // For a shapefile that failed, the header diagnosis replaces the component's cause whenever it
  // finds something.
  if (!loaded.layer && kind == SourceKind::Shapefile) {
    const QString header = shapefileHeaderProblem(file);
    if (!header.isEmpty()) loaded.cause = header;
  }
  // LastLoadError always takes the cause, but an error box appears only for component errors,
  // which have a message.
  if (!loaded.layer) {
    LastLoadError = loaded.cause;
    if (!loaded.message.isEmpty())
      cv::dialogs().error(loaded.cause.isEmpty() ? loaded.message : loaded.message + u'\r' + loaded.cause);
    ReportFailure(std::move(theme));
    return false;
  }
  // These are warnings only; the theme is still added.
  const QString shortcomings = loadShortcomings(kind, path, file, *loaded.layer);
  if (!shortcomings.isEmpty()) cv::dialogs().warning(shortcomings);

  theme->SourceLayer = loaded.layer;
  // Only map (feature) layers report a shape type. Images and catalogues keep shapeImage, and
  // drawings keep the shape chosen above.
  const bool featureLayer = loaded.layer->kind() == cv::mc::LayerKind::Map;
  if (featureLayer && kind != SourceKind::Drawing)
    shape = LayerShapeFromComponent(static_cast<const cv::mc::MapLayer&>(*loaded.layer).shapeType());
  if (kind == SourceKind::Shapefile || kind == SourceKind::Coverage) copyCoordinateSystem(*theme);

  // The name: title case first when asked, then the given name or a unique one.
  QString themeName = theme->Name();
  // An ECW theme takes the base name untouched when titleCase is set. Other themes are title-cased
  // before and after naming, so that a given name or a uniqueness suffix is cased too; "main
  // ROADS" becomes "Main Roads".
  if (kind == SourceKind::Ecw) {
    if (titleCase) themeName = baseName;
    themeName = name.isEmpty() ? UniqueLayerName(themeName) : name;
  } else {
    if (titleCase) themeName = toTitleCase(themeName);
    themeName = name.isEmpty() ? UniqueLayerName(themeName) : name;
    if (titleCase) themeName = toTitleCase(themeName);
  }
  theme->SetName(themeName);
  // The component layer starts visible only if the theme's scale range includes the current scale.
  loaded.layer->setVisible(theme->IsVisibleAtScale(false, CurrentScale()));

  theme->Shape = shape;
  theme->Accessible = accessible;
  // Called after the source layer is set, so that the theme's data system can stand in when the
  // map has none.
  UseToleranceDefaultsOfTheMapUnits(*theme);
  if (kind == SourceKind::Catalogue) {
    theme->CatalogPath = catalogPath;
    theme->CatalogOpenMode = catalogOpenMode;
  }
  if (kind == SourceKind::Shapefile) theme->Sharing = sharing;

  // The raw pointer stays usable after the theme is moved into the manager by PlaceLayer.
  TLayer* placed = theme.get();
  PlaceLayer(std::move(theme), atBottom);
  // Selection symbols are only set up for map themes, from the symbol the placed theme has.
  if (placed->IsMapLayer()) placed->Selection.InitialiseFromSymbol(placed->DefaultSymbol());
  // Renumbering comes before OnLayerAdded, so the handler sees the final order.
  RenumberLayers();
  if (OnLayerAdded) OnLayerAdded(this, placed->Name(), placed->Filename());
  return true;
}

bool TLayerManager::AddSDELayer(const QString& dataSetName, const QString& server, const QString& database,
                                const QString& user, const QString& password, const QString& version,
                                const QString& name) {
  bool addLayer = true;
  if (OnAddLayer) OnAddLayer(this, dataSetName, addLayer);
  if (!addLayer) return false;
  LastLoadError.clear();

  auto theme = std::make_unique<TLayer>(layerSDE, dataSetName, DefaultDataSetThemeName(dataSetName));
  // The connection key joins server, database, user, password and version with commas, in that
  // order.
  theme->Database = QStringList{server, database, user, password, version}.join(u',');

  TDataConnection* connection = FindDataConnection(theme->Database);
  // A missing connection fails silently with LastLoadError empty; a connection that fails to
  // connect leaves its error text there.
  if (!connection || (!connection->Connected() && !connection->Connect())) {
    if (connection) LastLoadError = connection->ErrorText();
    ReportFailure(std::move(theme));
    return false;
  }
  // The key is rebuilt from the connection's own values, so the theme stores what the connection
  // holds.
  theme->Database = QStringList{connection->Server(), connection->Database(), connection->User(),
                                connection->Password(), connection->Version}
                        .join(u',');
  auto layer = connection->FindDataSet(dataSetName);
  if (!layer) {
    // Only CannotOpen shows an error box and drops the connection from the list; any other failure
    // is silent, with the component's text kept in LastLoadError.
    const bool componentError = connection->Component().errorCode() == cv::mc::DataConnection::CannotOpen;
    LastLoadError = connection->Component().errorText();
    if (componentError) {
      cv::dialogs().error(QStringLiteral("Cannot load the SDE Theme :") + dataSetName + u'.' +
                          (LastLoadError.isEmpty() ? QString() : u'\r' + LastLoadError));
      if (DataConnections) DataConnections->Remove(connection);
    }
    ReportFailure(std::move(theme));
    return false;
  }
  theme->SourceLayer = layer;
  copyCoordinateSystem(*theme);
  // A given name is used as it is; only the default name is made unique.
  theme->SetName(name.isEmpty() ? UniqueLayerName(theme->Name()) : name);
  layer->setVisible(theme->IsVisibleAtScale(false, CurrentScale()));
  theme->Shape = LayerShapeFromComponent(layer->shapeType());
  theme->Accessible = true;

  TLayer* placed = theme.get();
  PlaceLayer(std::move(theme), false);
  RenumberLayers();
  placed->Selection.InitialiseFromSymbol(placed->DefaultSymbol());
  if (OnLayerAdded) OnLayerAdded(this, placed->Name(), placed->Filename());
  return true;
}

bool TLayerManager::LoadProject(const QString& path, bool imageAtBottom, int catalogOpenMode,
                                const QString& catalogPath, const QString& name, int dxfShape) {
  int coordinates = 0, lines = 0, polygons = 0;
  // A missing converter, a missing file or a failed count all fail silently, with no theme.
  if (!ProjectConverter || !cv::fileExists(path) ||
      !ProjectConverter->Count(cv::resolvePath(path), coordinates, lines, polygons)) {
    ReportFailure(nullptr);
    return false;
  }
  const QString base = cv::fileNameWithoutExt(cv::normalizeSeparators(path));
  // The temporary folder is only the default place offered in each save dialog.
  const QString folder = cv::withTrailingSeparator(TemporaryFolder());

  struct Output {
    int count;
    const char* suffix;
    const char* title;
    const char* themeSuffix;
    QString file;
  };
  // Each entry holds one geometry's count, the default file suffix, the dialog title and the
  // theme-name suffix. file stays empty unless a name is chosen.
  Output outputs[] = {{coordinates, " Coordinates.SHP", "Coordinate Shapefile...", " Coordinates", {}},
                      {lines, " Lines.SHP", "Line Shapefile...", " Lines", {}},
                      {polygons, " Polygons.SHP", "Polygon Shapefile...", " Polygons", {}}};
  for (Output& output : outputs) {
    // A geometry the count found none of gets no dialog and keeps an empty file name.
    if (output.count <= 0) continue;
    cv::FileDialogOptions options;
    options.title = QString::fromLatin1(output.title);
    options.filter = QStringLiteral("Shape Files (*.SHP)|*.SHP");
    options.defaultExt = QStringLiteral("SHP");
    options.initialFile = folder + base + QString::fromLatin1(output.suffix);
    options.overwritePrompt = true;
    QString chosen = options.initialFile;
    // A cancelled or empty choice leaves that output's file name empty.
    if (cv::dialogs().saveFile(options, chosen) && !chosen.isEmpty()) output.file = chosen;
  }
  // Conversion runs even if every name is empty; its progress goes to OnProgress when a handler is
  // set.
  const bool converted = ProjectConverter->Convert(cv::resolvePath(path), outputs[0].file, outputs[1].file,
                                                   outputs[2].file, [this](int position, int count) {
                                                     if (OnProgress) OnProgress(this, position, count);
                                                   });
  // Polygons first, so the coordinates end on top.
  for (int i = 2; i >= 0; --i) {
    const Output& output = outputs[i];
    // Any output file that exists is added, even after a partial conversion.
    if (output.file.isEmpty() || !cv::fileExists(output.file)) continue;
    const QString themeName = name.isEmpty() ? base + QString::fromLatin1(output.themeSuffix) : name;
    // The outputs are added as plain shapefiles: no title case, no sharing, accessible. A given
    // name is used for each of them.
    if (AddLayer(output.file, false, imageAtBottom, catalogOpenMode, catalogPath, themeName, false, false, dxfShape,
                 true))
      if (TLayer* theme = FindLayer(themeName, false)) theme->Delete = false;
  }
  // What converted is shown; what did not is said.
  if (!converted) {
    const QString problems = ProjectConverter->ProblemReport();
    cv::dialogs().warning(QStringLiteral("The survey project ") + path + QStringLiteral(" was not converted in full.") +
                          (problems.isEmpty() ? QString() : u'\r' + problems));
  }
  // Success once the count has worked, even if no output was chosen or converted.
  return true;
}

QString TLayerManager::TemporaryFolder() const {
  // TempDir comes first, then the settings' temporary folder, then the user's; the first two are
  // used only when set and existing.
  if (!TempDir.isEmpty() && cv::directoryExists(TempDir)) return cv::resolvePath(TempDir);
  const QString settingsTemp = ServerInitialize().tempDir();
  if (!settingsTemp.isEmpty() && cv::directoryExists(settingsTemp)) return cv::resolvePath(settingsTemp);
  return cv::userTempDir();
}
