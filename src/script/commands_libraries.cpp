// Extension library calls: run, execute, execute_interactive. The library is loaded on its first
// call and stays loaded; the procedure answers whether the script goes on.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "script/command_catalogue.h"
#include "script/extension_library.h"
#include "script/program_trust.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

#include <cartoveris/extension.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The procedure of a library, loading the library on its first call. A library that does not
// load, or lacks the procedure, is reported and the script goes on without the call.
QFunctionPointer libraryProcedure(const QString& library, const QString& procedure) {
  TDLLList& list = DLLList();
  TDLL* dll = list.FindLibrary(library);
  if (!dll) {
    QString reason;
    dll = list.OpenLibrary(library, &reason);
    if (!dll) {
      cv::dialogs().error(QStringLiteral("Unable to load library...\r") + library + u'\r' + reason);
      return nullptr;
    }
  }
  QFunctionPointer found = dll->LibraryProcedure(procedure);
  if (!found)
    cv::dialogs().error(QStringLiteral("Unable to find ") + procedure + QStringLiteral(" in the library...\r") + library);
  return found;
}

template <bool Interactive>
void cmdExecute(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString named = interpreter.InputFileArg(cv::field(arguments, 1));
  const QString procedure = cv::field(arguments, 2);
  if (!cv::fileExists(named)) {
    interpreter.SetMode(scriptCancelled);
    cv::dialogs().error(QStringLiteral("Unable to locate library...\r") + named);
    return;
  }
  if (!MayRunPrograms(interpreter, Interactive ? QStringLiteral("execute_interactive") : QStringLiteral("execute")))
    return;
  // The very file that was found (its name's case as on disk, a relative name made absolute) is
  // the one loaded; a bare name never reaches the system's library path.
  const QString library = QFileInfo(cv::resolvePath(named)).absoluteFilePath();
  cv::BusyCursor busy;
  const QFunctionPointer found = libraryProcedure(library, procedure);
  if (!found) return;
  // A fresh copy for every call: the library may write into it or keep nothing of it.
  QByteArray argument = cv::field(arguments, 3).toUtf8();
  bool goOn = false;
  if constexpr (Interactive) {
    QWidget* window = interpreter.Parent ? interpreter.Parent->ParentWindow() : nullptr;
    goOn = reinterpret_cast<CartoverisInteractiveProc>(found)(QCoreApplication::instance(), window, argument.data());
  } else {
    goOn = reinterpret_cast<CartoverisExecuteProc>(found)(argument.data());
  }
  if (!goOn) interpreter.SetMode(scriptCancelled);
}

}  // namespace

void RegisterLibraryCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("run"), &cmdExecute<false>);
  table.insert(QStringLiteral("execute"), &cmdExecute<false>);
  table.insert(QStringLiteral("execute_interactive"), &cmdExecute<true>);
}
