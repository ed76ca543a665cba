#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TScriptInterpreter;

// A command handler: the interpreter, the current line position (a jump changes it) and the
// argument text after the command word.
using TScriptCommand = void (*)(TScriptInterpreter& interpreter, int& position, const QString& arguments);

// The handler of a command word of the language (compared exactly), or null for any other word.
TScriptCommand FindScriptCommand(const QString& word);

// Gives a word of the language the handler of a library above the interpreter (printing); the
// word does nothing until its library installs it. False for a word the language does not have.
bool InstallScriptCommand(const QString& word, TScriptCommand handler);

// Whether a family has given the word a handler of its own; the other words of the language do
// nothing yet.
bool ScriptCommandActs(const QString& word);

// Every command word of the language, in catalogue order.
const QStringList& ScriptCommandWords();

// One command of the language as its reference describes it: its family, the word, its comma
// fields in order ("[...]" may be left off) and what it does.
struct TScriptCommandInfo {
  QString family;
  QString word;
  QString fields;
  QString meaning;
};
// Every command word with its fields and meaning, by family, in catalogue order.
const QList<TScriptCommandInfo>& ScriptCommandReference();

// Command families add their handlers to the table; a word of the language without a handler of its
// own does nothing (the commands that need a map window or a layer manager while there is none).
using TScriptCommandTable = QHash<QString, TScriptCommand>;
void RegisterControlCommands(TScriptCommandTable& table);
void RegisterMarkerCommands(TScriptCommandTable& table);
void RegisterTopologyCommands(TScriptCommandTable& table);
void RegisterVariableCommands(TScriptCommandTable& table);
void RegisterDialogCommands(TScriptCommandTable& table);
void RegisterFileCommands(TScriptCommandTable& table);
void RegisterApplicationCommands(TScriptCommandTable& table);
void RegisterMapBuildingCommands(TScriptCommandTable& table);
void RegisterMapWindowCommands(TScriptCommandTable& table);
void RegisterSpatialIndexCommands(TScriptCommandTable& table);
void RegisterRendererCommands(TScriptCommandTable& table);
void RegisterThemeFileCommands(TScriptCommandTable& table);
void RegisterThemePropertiesCommands(TScriptCommandTable& table);
void RegisterQueryCommands(TScriptCommandTable& table);
void RegisterDatabaseCommands(TScriptCommandTable& table);
void RegisterLibraryCommands(TScriptCommandTable& table);
void RegisterThemeCommands(TScriptCommandTable& table);
void RegisterViewCommands(TScriptCommandTable& table);
void RegisterSelectionCommands(TScriptCommandTable& table);
void RegisterFeatureExportCommands(TScriptCommandTable& table);
void RegisterMapOutputCommands(TScriptCommandTable& table);
void RegisterSnappingCommands(TScriptCommandTable& table);
void RegisterInterfaceCommands(TScriptCommandTable& table);
void RegisterEditingCommands(TScriptCommandTable& table);
void RegisterShapeCommands(TScriptCommandTable& table);
void RegisterOverlayEditingCommands(TScriptCommandTable& table);
void RegisterReshapeEditingCommands(TScriptCommandTable& table);
void RegisterVertexEditingCommands(TScriptCommandTable& table);
void RegisterTransferEditingCommands(TScriptCommandTable& table);
void RegisterEditLogCommands(TScriptCommandTable& table);
void RegisterEmailCommands(TScriptCommandTable& table);
