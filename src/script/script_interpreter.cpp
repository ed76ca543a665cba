#include "script/script_interpreter.h"

#include "app/settings.h"
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "document/layer_manager.h"
#include "script/command_catalogue.h"
#include "script/script_parent.h"
#include "script/script_toc.h"

#include <climits>

namespace {

// A prepared line never grows past this: values that reference each other can otherwise
// double the line with every variable.
constexpr int kMaxPreparedLength = 64 * 1024 * 1024;

QString caseKey(const QString& name) { return name.toCaseFolded(); }

}  // namespace

QString ScriptCommandWord(const QString& line) {
  const int blank = line.indexOf(u' ');
  return blank < 0 ? line : line.left(blank);
}

QString ScriptArgumentText(const QString& line) {
  const int blank = line.indexOf(u' ');
  return blank < 0 ? QString() : line.mid(blank + 1);
}

TScriptInterpreter::TScriptInterpreter() = default;
TScriptInterpreter::~TScriptInterpreter() = default;

TRelocationMemory& TScriptInterpreter::Relocations() {
  return Locator ? Locator->Relocations() : ownRelocations_;
}

void TScriptInterpreter::ClearScript() {
  Script.clear();
  closeOnCompletion_ = false;
  mode_ = scriptOk;
}

void TScriptInterpreter::AddScriptLines(const QStringList& lines) { Script.append(lines); }

bool TScriptInterpreter::LoadScriptFile(const QString& file) {
  const QString expanded = ExpandPlaceholders(file);
  if (!cv::fileExists(expanded)) return false;
  QStringList lines;
  const bool read = cv::readTextFile(expanded, lines);
  if (read) {
    ClearScript();
    AddScriptLines(lines);
  }
  Filename = expanded;
  return read;
}

void TScriptInterpreter::SetVariable(const QString& name, const QString& value) {
  const QString key = caseKey(name);
  const auto it = variableIndex_.constFind(key);
  if (it != variableIndex_.constEnd()) {
    values_[*it] = value;
    return;
  }
  variableIndex_.insert(key, variables_.size());
  variables_.append(name);
  values_.append(value);
}

QString TScriptInterpreter::VariableValue(const QString& name, bool* found) const {
  const auto it = variableIndex_.constFind(caseKey(name));
  if (found) *found = it != variableIndex_.constEnd();
  return it == variableIndex_.constEnd() ? QString() : values_[*it];
}

// Variables are substituted in definition order. Each variable's references are replaced left to
// right and the search goes on after the inserted value, so a value may hold references to
// variables defined later (they are replaced when their turn comes) but never expands itself again.
QString TScriptInterpreter::SubstituteVariables(const QString& text) const {
  if (variables_.isEmpty() || !text.contains(u'%')) return text;
  QString line = text;
  int next = 0;
  while (next < variables_.size()) {
    // The earliest-defined variable, not yet done, that the line refers to.
    int best = INT_MAX;
    int open = line.indexOf(u'%');
    while (open >= 0) {
      const int close = line.indexOf(u'%', open + 1);
      if (close < 0) break;
      const auto it = variableIndex_.constFind(caseKey(line.mid(open + 1, close - open - 1)));
      if (it != variableIndex_.constEnd() && *it >= next && *it < best) best = *it;
      open = close;
    }
    if (best == INT_MAX) break;
    QString value = values_[best];
    value.replace(u'$', u' ');
    line.replace(u'%' + variables_[best] + u'%', value, Qt::CaseInsensitive);
    next = best + 1;
    if (line.size() > kMaxPreparedLength) break;
  }
  return line;
}

QString ExpandScriptPlaceholders(const QString& text, const QString& runFolder) {
  if (!text.contains(u'<')) return text;
  const TServerInitialize& settings = ServerInitialize();
  const std::pair<const char*, QString> placeholders[] = {
      {"<installdir>", settings.installDir()},   {"<workdir>", settings.workDir()},
      {"<scriptdir>", settings.scriptDir()},     {"<tempdir>", settings.tempDir()},
      {"<resourcedir>", settings.resourceDir()}, {"<startupdir>", settings.startupDir()},
      {"<mapdir>", settings.mapDir()},           {"<internetdir>", settings.internetDir()},
  };
  QString line = text;
  for (const auto& [name, dir] : placeholders) {
    if (dir.trimmed().isEmpty()) continue;
    line.replace(QLatin1String(name), cv::withTrailingSeparator(dir), Qt::CaseInsensitive);
  }
  if (!runFolder.isEmpty())
    line.replace(QLatin1String("<rundir>"), cv::withTrailingSeparator(runFolder), Qt::CaseInsensitive);
  return line;
}

QString TScriptInterpreter::ExpandPlaceholders(const QString& text) const {
  if (!text.contains(u'<')) return text;
  // The folder of the loaded file is looked up only for lines that use it.
  QString runFolder;
  if (!Filename.isEmpty() && text.contains(QLatin1String("<rundir>"), Qt::CaseInsensitive) && cv::fileExists(Filename))
    runFolder = cv::extractFilePath(cv::resolvePath(Filename));
  return ExpandScriptPlaceholders(text, runFolder);
}

void TScriptInterpreter::DispatchLine(int& position, const QString& line) {
  const TScriptCommand handler = FindScriptCommand(ScriptCommandWord(line));
  if (!handler) return;
  ++dispatchDepth_;
  try {
    handler(*this, position, ScriptArgumentText(line));
  } catch (...) {
    // A failing command ends its own line only.
  }
  --dispatchDepth_;
}

void TScriptInterpreter::RunScriptLines() {
  Busy = true;
  ++runDepth_;
  if (!StartTime.isValid()) StartTime = QDateTime::currentDateTime();
  if (Parent) Parent->ClearInformation();
  LayerChosen = false;
  // The theme current before the run becomes current again afterwards unless a toc_ command
  // chose one; the table of contents does not repaint meanwhile.
  TScriptTOC* toc = ScriptTOC(TOC);
  const QString rememberedLayer = toc ? toc->CurrentLayerName() : QString();
  if (toc) toc->BeginUpdate();
  mode_ = scriptOk;
  executedLines_ = 0;
  lineLimitReached_ = false;

  for (int i = 0; i < CommandCount(); ++i) {
    if (LineLimit > 0 && executedLines_ >= LineLimit) {
      lineLimitReached_ = true;
      mode_ = scriptCancelled;
      break;
    }
    ++executedLines_;
    const QString line = (i >= 0 && i < Script.size()) ? Script[i] : QString();
    lineAsWritten_ = line.contains(u'<') ? line : QString();
    DispatchLine(i, PrepareLine(line));
    lineAsWritten_.clear();
    if (lineLimitReached_) break;   // reached inside a sub-script
    if (Parent) Parent->RefreshFrameStatus();
    if (OnProgress) OnProgress(this, i + 1, CommandCount());
  }

  if (toc && ScriptTOC(TOC) == toc) {
    if (!LayerChosen) toc->SelectLayerByName(rememberedLayer);
    toc->EndUpdate();
  }

  --runDepth_;
  Busy = runDepth_ > 0;
}

void TScriptInterpreter::CopyWiringTo(TScriptInterpreter& other) const {
  other.Manager = Manager;
  other.GeoOptions = GeoOptions;
  other.ImageList = ImageList;
  other.Parent = Parent;
  other.TOC = TOC;
  other.OnScript = OnScript;
  other.Locator = Locator;
}

TScriptMode TScriptInterpreter::RunSubScript(const QString& file) {
  TScriptInterpreter sub;
  CopyWiringTo(sub);
  sub.ClearScript();
  for (int i = 0; i < variables_.size(); ++i) sub.SetVariable(variables_[i], values_[i]);
  if (LineLimit > 0) sub.LineLimit = qMax<qint64>(1, LineLimit - executedLines_);
  if (sub.LoadScriptFile(file)) sub.RunScriptLines();
  for (int i = 0; i < sub.variables_.size(); ++i) SetVariable(sub.variables_[i], sub.values_[i]);
  executedLines_ += sub.executedLines_;
  if (sub.lineLimitReached_) lineLimitReached_ = true;
  return sub.Mode();
}
