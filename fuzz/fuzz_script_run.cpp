// Runs whole scripts the way a map window runs them: control flow (if chains, goto loops, cancel,
// set_mode), sub-scripts that call each other, variables, dialogs, and the theme settings of a map
// with one theme loaded. The input's first section is the script; each line "#file" starts the
// next sub-script file (1.scr, 2.scr, ... in a sandbox folder whose path, with a trailing "/", is
// the variable d). Commands that write files, delete them or start programs are filtered out; a
// line limit, a wait limit of one millisecond and the interpreter's own limits keep runs short.
#include "common/dialogs.h"
#include "common/paths.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "document/data_connection_list.h"
#include "document/layer_manager.h"
#include "script/script_interpreter.h"
#include "source_tree.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Commands that only read: control, variables, dialogs, queries and the settings of themes.
const QSet<QString>& allowedCommands() {
  static const QSet<QString> words = {
      "if", "ifnot", "goto", "rem", "cancel", "set_mode", "close_on_completion", "script", "spawn",
      "set", "variable", "check_variable", "load_variables", "prompt",
      "find_layer", "check_layer_field", "message", "dialog", "progress", "progress_stop",
      "update_application", "info", "hide", "refresh_information", "refresh_map", "disable_save",
      "wait_for_file",
      "set_layer_properties", "set_layer_hotlink_properties", "set_layer_editing_properties",
      "set_layer_attribute_properties", "set_layer_filter", "set_layer_filterfields", "set_layer_hints",
      "set_maplayer_symbol", "set_layer_editing", "set_other_map_properties", "set_map_timer",
      "set_map_full_extent", "zoom_rectangle", "toc_index", "toc_layer", "toc_move",
  };
  return words;
}

struct Environment {
  Environment() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(argc, argv);
    settings = new TServerInitialize(dir.filePath("m.ini"), dir.filePath("u.ini"));
    settings->setInstallDir(dir.path());
    settings->setTempDir(dir.filePath("temp"));
    settings->setWorkDir(dir.filePath("work"));
    settings->setPromptWhenNoFile(true);
    QDir(dir.path()).mkpath("sandbox");
    SetServerInitialize(settings);
    cv::setDialogs(&dialogs);
    manager.DataConnections = &connections;
    const QString world = cvtest::testDataTree(QStringLiteral("/vector/cycle_hire_by_area.shp"));
    manager.AddLayerFile(world, false, false, false, 0, QString(), QStringLiteral("Areas"), false, false, 0, true);
  }
  QString sandbox() const { return dir.filePath("sandbox") + u'/'; }

  int argc = 1;
  char name[8] = "fuzzer";
  char* argv[2] = {name, nullptr};
  QGuiApplication* application = nullptr;  // kept for the whole run
  QTemporaryDir dir;
  TServerInitialize* settings = nullptr;
  cv::ScriptedDialogs dialogs;
  TDataConnectionList connections;
  TLayerManager manager;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Environment* environment = new Environment;
  environment->dialogs.clear();
  const QStringList lines = cv::splitLines(cv::decodeText(QByteArray(reinterpret_cast<const char*>(data), int(size))));

  // The script, then the sub-script files.
  QList<QStringList> sections{{}};
  for (const QString& line : lines) {
    if (line == QLatin1String("#file") && sections.size() < 5)
      sections.append(QStringList());
    else
      sections.last().append(line);
  }
  for (int i = 1; i < 5; ++i) {
    const QString file = environment->sandbox() + QString::number(i) + QStringLiteral(".scr");
    QFile out(file);
    if (i < sections.size() && out.open(QIODevice::WriteOnly))   // plain writes: no sync to disk per run
      out.write(cv::encodeText(sections[i].join(QStringLiteral("\r\n"))));
    else
      out.remove();
  }

  TScriptInterpreter interpreter;
  interpreter.Manager = &environment->manager;
  interpreter.Locator = &environment->manager;
  interpreter.LineLimit = 1000;
  interpreter.WaitLimit = 1;
  interpreter.CommandFilter = [](const QString& word) { return allowedCommands().contains(word); };
  interpreter.SetVariable(QStringLiteral("d"), environment->sandbox());
  interpreter.AddScriptLines(sections.first());
  interpreter.CheckDataSets(false, true);
  interpreter.RunScriptLines();
  return 0;
}
