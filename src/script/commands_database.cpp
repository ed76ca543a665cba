// Databases and table structure: login_database, add_field, drop_field.
#include <QFileInfo>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "component/map_layer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/named_databases.h"
#include "document/table_fields.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

#include <optional>

namespace {

// login_database alias,prompt,user,password: with prompt true the user may change the user name
// and give the password; cancelling leaves the database closed.
void cmdLoginDatabase(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString alias = interpreter.StringArg(cv::field(arguments, 1));
  const bool prompt = interpreter.BooleanArg(cv::field(arguments, 2));
  QString user = interpreter.StringArg(cv::field(arguments, 3));
  QString password = interpreter.StringArg(cv::field(arguments, 4));
  TNamedDatabases& databases = NamedDatabases();
  if (databases.IsOpen(alias)) return;
  const QString caption = QStringLiteral("Database Login");
  const bool answered = !prompt || (cv::dialogs().inputBox(caption, QStringLiteral("User Name : ") + alias, user) &&
                                    cv::dialogs().passwordBox(caption, QStringLiteral("Password"), password));
  if (!answered || !databases.Open(alias, user, password))
    cv::dialogs().error(QStringLiteral("Unable to connect to the datbase!"));
}

// The table of field 1: a dBASE file (a shapefile's name stands for its ".dbf"), or, when no such
// file exists, the attribute table of the map's theme of that name. None when neither exists.
std::optional<TAttributeTable> tableArgument(TScriptInterpreter& interpreter, const QString& field) {
  QString table = interpreter.InputFileArg(field);
  if (cv::extractFileExt(table).compare(QLatin1String(".SHP"), Qt::CaseInsensitive) == 0)
    table = cv::changeFileExt(table, QStringLiteral(".dbf"));
  if (cv::fileExists(table)) return TAttributeTable{cv::resolvePath(table), {}, {}};
  const TLayer* theme = interpreter.Manager ? interpreter.Manager->FindLayer(table, false) : nullptr;
  const cv::mc::MapLayer* source = theme ? theme->MapLayer() : nullptr;
  if (!source) return std::nullopt;
  if (theme->TypeOfLayer == layerShapefile) {
    const QString dbase = cv::changeFileExt(theme->Filename(), QStringLiteral(".dbf"));
    if (!cv::fileExists(dbase)) return std::nullopt;
    return TAttributeTable{cv::resolvePath(dbase), {}, {}};
  }
  return TAttributeTable{{}, source->source(), source->layerName()};
}

std::optional<TNewFieldKind> fieldKind(const QString& word) {
  if (word == QLatin1String("integer")) return TNewFieldKind::Integer;
  if (word == QLatin1String("double")) return TNewFieldKind::Double;
  if (word == QLatin1String("date")) return TNewFieldKind::Date;
  if (word == QLatin1String("boolean")) return TNewFieldKind::Boolean;
  if (word == QLatin1String("char")) return TNewFieldKind::Text;
  return std::nullopt;
}

// The themes of the map that show the table read its new structure.
void reopenThemesOf(const TLayerManager& manager, const TAttributeTable& table) {
  for (const auto& layer : manager.Layers()) {
    cv::mc::MapLayer* source = layer->MapLayer();
    if (!source) continue;
    const bool shows =
        table.dbaseFile.isEmpty()
            ? source->source() == table.source && source->layerName() == table.layerName
            : layer->TypeOfLayer == layerShapefile &&
                  QFileInfo(cv::resolvePath(cv::changeFileExt(layer->Filename(), QStringLiteral(".dbf")))) ==
                      QFileInfo(table.dbaseFile);
    if (shows) source->reopenTable();
  }
}

// The script is cancelled when the table is missing, the change cannot be expressed or it failed;
// a change that was attempted and failed (a field the table does not have, a table that cannot be
// written) is also said, with the reason. After an attempt the map is redrawn.
void finishTableChange(TScriptInterpreter& interpreter, const std::optional<TAttributeTable>& attempted, bool done,
                       const QString& error = {}) {
  if (attempted && interpreter.Manager) {
    if (done) reopenThemesOf(*interpreter.Manager, *attempted);
    interpreter.Manager->Refresh(true);
  }
  if (done) return;
  if (attempted)
    cv::dialogs().error(QStringLiteral("Unable to change the table ") +
                        (attempted->dbaseFile.isEmpty() ? attempted->layerName : attempted->dbaseFile) +
                        QStringLiteral(":\r") + error);
  interpreter.SetMode(scriptCancelled);
}

// add_field table,field,type,width
void cmdAddField(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const std::optional<TAttributeTable> table = tableArgument(interpreter, cv::field(arguments, 1));
  const QString field = interpreter.StringArg(cv::field(arguments, 2));
  const std::optional<TNewFieldKind> kind = fieldKind(interpreter.StringArg(cv::field(arguments, 3)));
  const int width = interpreter.IntegerArg(cv::field(arguments, 4));
  if (!table || !kind) return finishTableChange(interpreter, std::nullopt, false);
  QString error;
  const bool done = AddTableField(*table, field, *kind, width, &error);
  finishTableChange(interpreter, table, done, error);
}

// drop_field table,fields
void cmdDropField(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const std::optional<TAttributeTable> table = tableArgument(interpreter, cv::field(arguments, 1));
  QStringList fields = interpreter.ListArg(cv::field(arguments, 2));
  fields.removeAll(QString());
  if (!table || fields.isEmpty()) return finishTableChange(interpreter, std::nullopt, false);
  QString error;
  const bool done = DropTableFields(*table, fields, &error);
  finishTableChange(interpreter, table, done, error);
}

}  // namespace

void RegisterDatabaseCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("login_database"), &cmdLoginDatabase);
  table.insert(QStringLiteral("add_field"), &cmdAddField);
  table.insert(QStringLiteral("drop_field"), &cmdDropField);
}
