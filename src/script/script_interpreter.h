#pragma once

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include "script/data_set_locator.h"

class TLayer;
class TLayerManager;
class TLayerTOC;
class TGeoIndexOptions;
class QObject;
class TScriptParent;

enum TScriptMode { scriptOk = 0, scriptCancelled = 1 };

class TScriptInterpreter;
using TScriptInterpreterOnProgress = std::function<void(TScriptInterpreter* sender, int position, int count)>;
using TScriptInterpreterOnScript = std::function<void(QObject* sender)>;

// The ten properties of a text symbol in the order of its text form.
struct TTextSymbolFields {
  QString fontName;
  int fontSize = 0;
  bool bold = false;
  bool italic = false;
  int colour = 0;
  bool fitted = false;
  double height = 0;
  int horizontalAlignment = 0;
  int verticalAlignment = 0;
  double rotation = 0;
};

// Runs scripts of the command language: maps, script files, button and menu scripts.
class TScriptInterpreter {
public:
  TScriptInterpreter();
  ~TScriptInterpreter();
  TScriptInterpreter(const TScriptInterpreter&) = delete;
  TScriptInterpreter& operator=(const TScriptInterpreter&) = delete;

  // Published properties.
  int CommandCount() const { return Script.size(); }
  TLayerManager* Manager = nullptr;
  TGeoIndexOptions* GeoOptions = nullptr;
  QStringList Script;
  TScriptMode Mode() const { return mode_; }
  bool IsOk() const { return mode_ == scriptOk; }   // most commands act only then
  void SetMode(TScriptMode mode) { mode_ = mode; }
  TScriptParent* Parent = nullptr;
  TLayerTOC* TOC = nullptr;
  QObject* ImageList = nullptr;
  bool CloseOnCompletion() const { return closeOnCompletion_; }
  void SetCloseOnCompletion(bool value) { closeOnCompletion_ = value; }
  TScriptInterpreterOnProgress OnProgress;
  TScriptInterpreterOnScript OnScript;
  QString Filename;
  const QStringList& Variables() const { return variables_; }
  const QStringList& Values() const { return values_; }
  bool Busy = false;

  QDateTime StartTime;        // invalid until the first run
  bool LayerChosen = false;

  // A batch run stops executing lines after this many (0 = no limit); see RunScriptLines.
  qint64 LineLimit = 0;
  bool LineLimitReached() const { return lineLimitReached_; }

  void ClearScript();
  void AddScriptLines(const QStringList& lines);
  bool LoadScriptFile(const QString& file);
  void SetVariable(const QString& name, const QString& value);
  QString VariableValue(const QString& name, bool* found = nullptr) const;
  bool CheckDataSets(bool prompt, bool importScripts);
  void RunScriptLines();
  TScriptMode RunSubScript(const QString& file);
  void DispatchLine(int& position, const QString& line);

  // Line preparation.
  QString SubstituteVariables(const QString& text) const;
  QString ExpandPlaceholders(const QString& text) const;
  QString PrepareLine(const QString& line) const { return ExpandPlaceholders(SubstituteVariables(line)); }

  // Argument decoders; a field that begins with "?" asks the user.
  QString StringArg(const QString& field);
  int IntegerArg(const QString& field);
  double FloatArg(const QString& field);
  bool BooleanArg(const QString& field);
  double ScaleArg(const QString& field);
  QString InputFileArg(const QString& field);
  QString OutputFileArg(const QString& field);
  QString FilterArg(const QString& field);
  QStringList ListArg(const QString& field);
  TLayer* LayerArg(const QString& field, bool allowFileName = false);
  int ColourArg(const QString& field);
  QFont FontArg(const QString& field, int* colour = nullptr);
  TTextSymbolFields TextSymbolArg(const QString& field);

  // Locates a geocode index, attribute index or image catalogue file that may have moved.
  bool LocateDataFile(const QString& kind, QString& path, bool prompt);

  // The layer manager's data-set locator (set together with Manager); without it the pre-pass
  // checks nothing and data files share the interpreter's own relocation memory.
  TDataSetLocator* Locator = nullptr;
  TRelocationMemory& Relocations();

  // Lines executed by the last run (for the batch line limit and the benchmark).
  qint64 ExecutedLines() const { return executedLines_; }

private:
  QStringList variables_;
  QStringList values_;
  QHash<QString, int> variableIndex_;   // case-folded name -> position
  TScriptMode mode_ = scriptOk;
  bool closeOnCompletion_ = false;
  qint64 executedLines_ = 0;
  bool lineLimitReached_ = false;
  int runDepth_ = 0;
  int dispatchDepth_ = 0;
  QString lineAsWritten_;  // the script line being run, when it names a placeholder
  TRelocationMemory ownRelocations_;

  QString PromptText(const QString& field, bool* cancelled);
  // A text read from a field that a folder placeholder of the running line stood in for
  // ("<rundir>data\roads.shp") is remembered with the field as written, so that the map writer
  // can write it that way again (TPlaceholderSpellings of the layer manager). Nothing is kept for
  // a command run from inside another line, or without a layer manager.
  QString KeepPlaceholderSpelling(const QString& preparedField, const QString& value);
  void CopyWiringTo(TScriptInterpreter& other) const;
};

// Helpers shared by the command families and the pre-pass.
QString ScriptCommandWord(const QString& line);
QString ScriptArgumentText(const QString& line);
// Puts the folders of the settings in for the placeholders of a script text ("<mapdir>",
// "<workdir>", ...; without regard to case); "<rundir>" becomes runFolder, and stays when
// runFolder is empty.
QString ExpandScriptPlaceholders(const QString& text, const QString& runFolder);
