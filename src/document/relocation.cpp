// Finding data sets that moved (remembered folder substitutions, prompts, browsing) and the
// shared spatial-database connections of the layer manager.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "component/data_connection.h"
#include "component/map_layer.h"
#include "document/data_connection_list.h"
#include "document/layer_manager.h"

namespace {

// A coverage exists as the folder named by its path without the feature-table extension.
bool sourceExists(const QString& path, bool isCoverage) {
  // A coverage path keeps its feature-table extension, so the extension is dropped and the rest
  // must be a folder; any other source must be an existing file.
  if (isCoverage) return cv::directoryExists(cv::changeFileExt(path, {}));
  return cv::fileExists(path);
}

// The path as messages show it: a coverage as its folder, without the extension.
QString shown(const QString& path, bool isCoverage) { return isCoverage ? cv::changeFileExt(path, {}) : path; }

// What the locate dialog offers for the kind of the missing file.
QString locateFilter(const QString& path) {
  // The extension is compared upper-cased, and each filter lists both cases of its patterns; an
  // extension not listed gives an empty filter, which makes LocateFile browse for a folder.
  const QString ext = cv::extractFileExt(path).toUpper();
  if (ext == QLatin1String(".SHP")) return QStringLiteral("Shapefiles (*.shp)|*.shp;*.SHP");
  if (ext == QLatin1String(".DXF") || ext == QLatin1String(".DWG") || ext == QLatin1String(".DGN"))
    return QStringLiteral("CAD Files (*.dxf;*.dwg;*.dgn)|*.dxf;*.dwg;*.dgn;*.DXF;*.DWG;*.DGN");
  if (ext == QLatin1String(".PRJ")) return QStringLiteral("Survey Projects (*.prj)|*.prj;*.PRJ");
  if (ext == QLatin1String(".DBF")) return QStringLiteral("Image Catalogs (*.dbf)|*.dbf;*.DBF");
  static const QStringList images = {".TIF", ".JPG", ".BMP", ".RAS", ".SID", ".ADF", ".GIF", ".BIL", ".IMG", ".ECW"};
  // Any image kind offers all the image patterns, so the dialog shows images of every listed kind,
  // not only the missing file's.
  if (images.contains(ext)) {
    QStringList patterns;
    for (const QString& e : images) patterns << u'*' + e.toLower() << u'*' + e;
    return QStringLiteral("Images|") + patterns.join(u';');
  }
  if (ext == QLatin1String(".THM")) return QStringLiteral("Theme Files (*.thm)|*.thm;*.THM");
  return {};  // coverages: a folder
}

// One entry of a PostgreSQL password file: host:port:database:user:password, "*" matching all,
// "\:" and "\\" escaping.
QStringList passwordFileFields(const QString& line) {
  // Starts with one empty field, so an empty line gives one field and each unescaped colon adds
  // one; a backslash takes the next character literally, so "h\:x:5432" gives "h:x" and "5432",
  // while a backslash at the very end is kept.
  QStringList fields{QString()};
  for (int i = 0; i < line.size(); ++i) {
    if (line[i] == u'\\' && i + 1 < line.size()) {
      fields.last() += line[++i];
    } else if (line[i] == u':') {
      fields.append(QString());
    } else {
      fields.last() += line[i];
    }
  }
  return fields;
}

QString passwordFilePath() {
  // PGPASSFILE, when set and not empty, replaces the .pgpass file in the home folder.
  const QString fromEnvironment = qEnvironmentVariable("PGPASSFILE");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QDir::homePath() + QStringLiteral("/.pgpass");
}

// Whether the password file holds a password for this server ("host" or "host:port", after an SDE
// version prefix), database and user; the database client reads it itself when the connection
// names no password.
bool passwordFileHasEntry(const QString& server, const QString& database, const QString& user) {
  QFile file(passwordFilePath());
  // A file that is missing or cannot be read means no entry.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QString host, port;
  cv::mc::DataConnection::splitServer(server, host, port);
  // Without a port the server is matched as 5432, the PostgreSQL default.
  if (port.isEmpty()) port = QStringLiteral("5432");
  // An empty host, or one starting with a slash, is a local socket, which entries for localhost
  // match too.
  const bool socket = host.isEmpty() || host.startsWith(u'/');
  auto matches = [](const QString& pattern, const QString& value) { return pattern == u'*' || pattern == value; };
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // Blank lines and lines starting with # are skipped; an entry needs five fields and a
    // password, and fields after the fifth are not looked at.
    if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
    const QStringList f = passwordFileFields(line);
    if (f.size() < 5 || f[4].isEmpty()) continue;
    const bool hostMatches = matches(f[0], host) || (socket && f[0] == QLatin1String("localhost"));
    // Any single matching entry is enough.
    if (hostMatches && matches(f[1], port) && matches(f[2], database) && matches(f[3], user)) return true;
  }
  return false;
}

}  // namespace

TDataConnection* TLayerManager::FindDataConnection(const QString& key) {
  if (!DataConnections) return nullptr;
  // The key is read at positions 1 to 4 as server, database, user and password, the order
  // LocateSDELayer joins them in.
  const QString server = cv::field(key, 1), database = cv::field(key, 2), user = cv::field(key, 3);
  const QString password = cv::field(key, 4);
  // A connection listed for the same server, database and user is reused whatever password the key
  // holds.
  if (TDataConnection* existing = DataConnections->Find(server, database, user)) return existing;

  const bool complete = !server.isEmpty() && !database.isEmpty() && !user.isEmpty() && !password.isEmpty();
  // Without a password in the key the connection is made only when the password file has one;
  // a GeoPackage file needs neither server nor user.
  const bool fromPasswordFile = !server.isEmpty() && !database.isEmpty() && !user.isEmpty() && password.isEmpty() &&
                                passwordFileHasEntry(server, database, user);
  // A GeoPackage is named by database alone, ending in .gpkg in any case, and its path is resolved
  // before the connection keeps it.
  const bool geoPackage = server.isEmpty() && database.endsWith(QLatin1String(".gpkg"), Qt::CaseInsensitive);
  // Any other incomplete key makes no connection and adds nothing to the list.
  if (!complete && !fromPasswordFile && !geoPackage) return nullptr;

  auto connection = std::make_unique<TDataConnection>();
  connection->SetServer(server);
  connection->SetDatabase(geoPackage ? cv::resolvePath(database) : database);
  connection->SetUser(user);
  connection->SetPassword(password);
  TDataConnection* made = connection.get();
  // The list takes ownership; the pointer returned stays valid while the list holds the
  // connection, which LocateSDELayer may end by removing it.
  DataConnections->Add(std::move(connection));
  return made;
}

bool TLayerManager::LocateFile(QString& path, bool isCoverage, bool prompt) {
  // A source that is where the theme says is kept as it is, with no prompt and nothing learned.
  if (sourceExists(path, isCoverage)) return true;

  const QString noun = isCoverage ? QStringLiteral("coverage") : QStringLiteral("theme file");
  // Each remembered substitution offers a candidate; the first that exists and is accepted
  // replaces path, and declining one moves on to the next. Without prompt the first existing
  // candidate is taken silently.
  for (int i = 0; i < relocations_.Count(); ++i) {
    const QString candidate = relocations_.Candidate(path, i);
    if (candidate.isEmpty() || !sourceExists(candidate, isCoverage)) continue;
    const bool accept =
        !prompt ||
        cv::dialogs().confirm(QStringLiteral("The Cartoveris ") + noun + QStringLiteral(" : \r\r") +
                              shown(path, isCoverage) +
                              QStringLiteral("\r\rdoes not exist or has been moved. Another\r") + noun +
                              QStringLiteral(" with the same name was found at :\r\r") + shown(candidate, isCoverage) +
                              QStringLiteral("\r\rWould you like to use this ") +
                              (isCoverage ? QStringLiteral("coverage") : QStringLiteral("file")) +
                              QStringLiteral(" instead?"));
    if (accept) {
      path = candidate;
      return true;
    }
  }
  // Without prompt there is no browsing, so the source stays missing.
  if (!prompt) return false;

  const QString question =
      isCoverage ? QStringLiteral("The Cartoveris coverage : \r\r") + shown(path, true) +
                       QStringLiteral("\r\rdoes not exist or has been moved. Would you like to\rbrowse for the coverage now?")
                 : QStringLiteral("The Cartoveris theme file : \r\r") + path +
                       QStringLiteral("\r\rdoes not exist or has been moved. would you like to\rbrowse for the file now?");
  if (!cv::dialogs().confirm(question)) return false;

  // A coverage is browsed for as a folder, starting from its own folder; a file starts from its
  // own path.
  const QString filter = isCoverage ? QString() : locateFilter(path);
  QString chosen = isCoverage ? shown(path, true) : path;
  bool picked = false;
  // A LocateDialog set on the manager replaces both stock dialogs and gets the same title, filter
  // and starting path.
  if (LocateDialog) {
    picked = LocateDialog(QStringLiteral("Locate Theme"), filter, chosen);
  } else if (filter.isEmpty()) {
    picked = cv::dialogs().browseFolder(QStringLiteral("Locate Theme"), chosen);
  } else {
    cv::FileDialogOptions options;
    options.title = QStringLiteral("Locate Theme");
    options.filter = filter;
    options.initialFile = path;
    options.fileMustExist = true;
    options.pathMustExist = true;
    picked = cv::dialogs().openFile(options, chosen);
  }
  // Cancelling, or choosing nothing, leaves path unchanged.
  if (!picked || chosen.isEmpty()) return false;
  chosen = cv::normalizeSeparators(chosen);
  if (isCoverage) {
    // A coverage is picked as its folder; the theme keeps its feature table's extension.
    if (chosen.endsWith(u'/')) chosen.chop(1);
    // A chosen path that is not a folder loses its extension: with path old/roads.ext and
    // new/roads/ chosen, newBase is new/roads, old/roads to new/roads is learned, and path becomes
    // new/roads.ext.
    const QString newBase = QFileInfo(chosen).isDir() ? chosen : cv::changeFileExt(chosen, {});
    relocations_.Learn(cv::changeFileExt(path, {}), newBase);
    path = newBase + cv::extractFileExt(path);
  } else {
    // The old and new paths are learned into relocations_, whose candidates the loop above offers
    // for later missing sources.
    relocations_.Learn(path, chosen);
    path = chosen;
  }
  return true;
}

bool TLayerManager::LocateSDELayer(const QString& layerName, const QString& server, bool prompt,
                                   const QString& version, const QString& password, const QString& user,
                                   const QString& database) {
  // Joined with commas in the order FindDataConnection reads it, with the version last.
  const QString key = QStringList{server, database, user, password, version}.join(u',');
  TDataConnection* connection = FindDataConnection(key);
  bool found = false;
  // A connection that is not connected is connected first; one that fails to connect leaves the
  // layer not found.
  if (connection && (connection->Connected() || connection->Connect())) {
    auto layer = connection->FindDataSet(layerName);
    // A layer not found on a connection is looked for once more after a reconnect.
    if (!layer && connection->Reconnect()) layer = connection->FindDataSet(layerName);
    if (layer) {
      found = true;
    } else if (connection->Component().errorCode() == cv::mc::DataConnection::CannotOpen && DataConnections) {
      DataConnections->Remove(connection);
    }
  }
  // Shown only when prompting, with every part of the connection but the password.
  if (!found && prompt)
    cv::dialogs().error(QStringLiteral("Unable to locate the SDE Theme\r\rServer : ") + server +
                        QStringLiteral("\rDatabase : ") + database + QStringLiteral("\rUser Name : ") + user +
                        QStringLiteral("\rVersion : ") + version + QStringLiteral("\rLayer : ") + layerName +
                        QStringLiteral("\r\rPlease check that the server is running and that\r"
                                       "the user has sufficient priviledges to access\rthe required layer."));
  return found;
}
