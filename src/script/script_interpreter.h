#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "document/data_set_locator.h"
#include "document/text_encodings.h"
#include "script/program_trust.h"

class TLayer;
class TLayerManager;
class TScriptTOC;
class TGeoIndexOptions;
class QObject;
class TScriptParent;
namespace cv::mc {
class CoordinateSystem;
}

enum TScriptMode { scriptOk = 0, scriptCancelled = 1 };

// Limits that keep a hostile or runaway script from exhausting the stack or memory. A script that
// reaches one is cancelled with a message that names it.
// Sub-scripts (script, spawn, buttons, menu items) running inside one another.
constexpr int kMaxScriptDepth = 100;
// Characters a line may grow to through its variables (a line longer as written may stay so).
constexpr qsizetype kMaxPreparedLineLength = 16 * 1024 * 1024;

class TScriptInterpreter;
using TScriptInterpreterOnProgress = std::function<void(TScriptInterpreter* sender, int position, int count)>;
using TScriptInterpreterOnScript = std::function<void(QObject* sender)>;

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
  // The coordinate system feature exports write in (set_export_coordinatesystem); null: each
  // theme's own.
  std::shared_ptr<cv::mc::CoordinateSystem> OutputCoordinateSystem;
  QStringList Script;
  TScriptMode Mode() const { return mode_; }
  bool IsOk() const { return mode_ == scriptOk; }   // most commands act only then
  void SetMode(TScriptMode mode) { mode_ = mode; }
  TScriptParent* Parent = nullptr;
  TScriptTOC* TOC = nullptr;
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
  // A batch run waits at most this many milliseconds in one waiting command (0 = no limit).
  qint64 WaitLimit = 0;
  // When above 0, a run lets the application handle its pending events at least this often (in
  // milliseconds), also between lines that never wait: scripts run for automation clients must
  // not keep the service from answering the others. Sub-scripts keep it.
  qint64 YieldInterval = 0;
  // A run that is still going at this moment stops, up through every script that called it, and
  // its waiting commands give up (the spool service bounds each job with it).
  QDeadlineTimer Deadline{QDeadlineTimer::Forever};
  // True (and the run cancelled) once the deadline has passed.
  bool PassedDeadline();
  bool DeadlineReached() const { return deadlineReached_; }
  // The longest one waiting command may still wait in milliseconds (-1: no limit).
  qint64 WaitAllowance() const;
  // Whether this script may start programs and load libraries (see program_trust.h): the map's
  // answer to the question, shared with every sub-script; and whether whoever started the run
  // vouches for it (the user's own programs), which sub-scripts inherit.
  std::shared_ptr<TProgramPermission> ProgramPermission = std::make_shared<TProgramPermission>();
  bool ProgramsVouched = false;
  // Every file the running lines came from: those of the scripts that ran this one, then its own.
  QStringList ScriptFiles() const;

  // When set, only the command words it accepts run (sub-scripts keep it); the fuzzing harnesses
  // use it to keep generated scripts away from files and programs.
  std::function<bool(const QString& word)> CommandFilter;

  // Shows the message of a limit the script reached and cancels it. With stopRun the run ends at
  // once, up through every script that called this one.
  void StopForLimit(const QString& message, bool stopRun = false);

  void ClearScript();
  void AddScriptLines(const QStringList& lines);
  bool LoadScriptFile(const QString& file);
  void SetVariable(const QString& name, const QString& value);
  QString VariableValue(const QString& name, bool* found = nullptr) const;
  bool CheckDataSets(bool prompt, bool importScripts);
  void RunScriptLines();
  TScriptMode RunSubScript(const QString& file);
  void DispatchLine(int& position, const QString& line);

  // Line preparation. A line that would grow past kMaxPreparedLineLength through its variables
  // sets *tooLong (when given) and comes back unprepared.
  QString SubstituteVariables(const QString& text, bool* tooLong = nullptr) const;
  QString ExpandPlaceholders(const QString& text) const;
  QString PrepareLine(const QString& line, bool* tooLong = nullptr) const;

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
  bool stopRun_ = false;        // a limit ended the run (see StopForLimit)
  bool deadlineReached_ = false;
  int runDepth_ = 0;
  int dispatchDepth_ = 0;
  QString lineAsWritten_;  // the script line being run, when it names a placeholder
  int scriptDepth_ = 0;         // how many sub-scripts this interpreter runs inside
  QStringList callerFiles_;     // the files of the scripts that run this one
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
