#include "script/script_interpreter.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "document/layer_manager.h"
#include "script/command_catalogue.h"
#include "script/script_parent.h"
#include "script/script_toc.h"
#include "styling/renderer_persistence.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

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

// Maps are read through this interpreter and written back by the map writer: both must know the
// renderer commands.
TScriptInterpreter::TScriptInterpreter() { InstallRendererPersistence(); }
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

// One scan from left to right: every reference "%name%" to a variable (name without regard to
// case) is replaced by its value with "$" as blanks, and the inserted value is scanned in turn for
// references to variables defined after that one only. So an earlier-defined value may refer to a
// later variable, a later value is not searched for earlier references, and no value ever expands
// itself again. The work is counted as characters scanned plus a fixed cost per reference looked
// up: a result past kMaxPreparedLineLength, or work past twice that (values that expand to nothing
// an exponential number of times), stops the preparation.
QString TScriptInterpreter::SubstituteVariables(const QString& text, bool* tooLong) const {
  if (tooLong) *tooLong = false;
  if (variables_.isEmpty() || !text.contains(u'%')) return text;
  struct Pending {
    QString text;    // the line itself, or an inserted value
    qsizetype next;  // where the scan goes on
    int firstIndex;  // references to variables defined before this one stay as they are
  };
  const qsizetype limit = std::max(kMaxPreparedLineLength, text.size());
  // Work allowed: characters scanned plus a fixed cost per reference looked up, so that values
  // expanding to nothing 2^40 times stop as surely as values that grow.
  constexpr qint64 kReferenceCost = 64;
  qint64 budget = 2 * qint64(limit);
  QString out;
  std::vector<Pending> stack{{text, 0, 0}};
  while (!stack.empty()) {
    Pending& top = stack.back();
    const qsizetype open = top.text.indexOf(u'%', top.next);
    const qsizetype close = open < 0 ? -1 : top.text.indexOf(u'%', open + 1);
    if (close < 0) {
      out += QStringView(top.text).mid(top.next);
      budget -= top.text.size() - top.next;
      stack.pop_back();
    } else {
      const auto it = variableIndex_.constFind(caseKey(top.text.mid(open + 1, close - open - 1)));
      budget -= close + 1 - top.next + kReferenceCost;
      if (it != variableIndex_.constEnd() && *it >= top.firstIndex) {
        out += QStringView(top.text).mid(top.next, open - top.next);
        top.next = close + 1;
        QString value = values_[*it];
        if (value.contains(u'$')) value.replace(u'$', u' ');
        stack.push_back({std::move(value), 0, *it + 1});   // top is not used after this
      } else {
        // Not a reference: the closing "%" may open the next one.
        out += QStringView(top.text).mid(top.next, close - top.next);
        top.next = close;
      }
    }
    if (out.size() > limit || budget < 0) {
      if (tooLong) *tooLong = true;
      return text;
    }
  }
  return out;
}

QString TScriptInterpreter::PrepareLine(const QString& line, bool* tooLong) const {
  bool grew = false;
  const QString substituted = SubstituteVariables(line, &grew);
  if (tooLong) *tooLong = grew;
  return grew ? line : ExpandPlaceholders(substituted);
}

QString TScriptInterpreter::ExpandPlaceholders(const QString& text) const {
  if (!text.contains(u'<')) return text;
  // The folder of the loaded file is looked up only for lines that use it.
  QString runFolder;
  if (!Filename.isEmpty() && text.contains(QLatin1String("<rundir>"), Qt::CaseInsensitive) && cv::fileExists(Filename))
    runFolder = cv::withTrailingSeparator(QFileInfo(cv::resolvePath(Filename)).absolutePath());
  return ExpandScriptPlaceholders(text, runFolder);
}

void TScriptInterpreter::DispatchLine(int& position, const QString& line) {
  const QString word = ScriptCommandWord(line);
  const TScriptCommand handler = FindScriptCommand(word);
  if (!handler || (CommandFilter && !CommandFilter(word))) return;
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
  TScriptTOC* toc = TOC;
  const QString rememberedLayer = toc ? toc->CurrentLayerName() : QString();
  if (toc) toc->BeginUpdate();
  mode_ = scriptOk;
  executedLines_ = 0;
  lineLimitReached_ = false;
  stopRun_ = false;
  deadlineReached_ = false;
  QElapsedTimer sinceYield;
  sinceYield.start();

  for (int i = 0; i < CommandCount(); ++i) {
    if (YieldInterval > 0 && sinceYield.elapsed() >= YieldInterval) {
      QCoreApplication::processEvents();
      sinceYield.restart();
    }
    if (LineLimit > 0 && executedLines_ >= LineLimit) {
      lineLimitReached_ = true;
      mode_ = scriptCancelled;
      break;
    }
    if (PassedDeadline()) break;
    ++executedLines_;
    const QString line = (i >= 0 && i < Script.size()) ? Script[i] : QString();
    bool tooLong = false;
    const QString prepared = PrepareLine(line, &tooLong);
    lineAsWritten_ = line.contains(u'<') ? line : QString();
    if (!tooLong)
      DispatchLine(i, prepared);
    else if (IsOk())
      StopForLimit(QStringLiteral("Line %1 of the script grows past %2 characters through its variables.")
                       .arg(i + 1)
                       .arg(kMaxPreparedLineLength));
    lineAsWritten_.clear();
    if (lineLimitReached_ || stopRun_) break;   // reached here or inside a sub-script
    if (Parent) Parent->RefreshFrameStatus();
    if (OnProgress) OnProgress(this, i + 1, CommandCount());
  }

  if (toc && TOC == toc) {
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
  other.CommandFilter = CommandFilter;
  other.ProgramPermission = ProgramPermission;
  other.ProgramsVouched = ProgramsVouched;
  other.YieldInterval = YieldInterval;
  other.callerFiles_ = ScriptFiles();
}

QStringList TScriptInterpreter::ScriptFiles() const {
  QStringList files = callerFiles_;
  if (!Filename.isEmpty()) files << Filename;
  return files;
}

bool TScriptInterpreter::PassedDeadline() {
  if (!deadlineReached_ && !Deadline.hasExpired()) return false;
  deadlineReached_ = true;
  stopRun_ = true;
  mode_ = scriptCancelled;
  return true;
}

qint64 TScriptInterpreter::WaitAllowance() const {
  qint64 allowance = WaitLimit > 0 ? WaitLimit : -1;
  if (!Deadline.isForever()) {
    const qint64 left = Deadline.remainingTime();
    allowance = allowance < 0 ? left : qMin(allowance, left);
  }
  return allowance;
}

void TScriptInterpreter::StopForLimit(const QString& message, bool stopRun) {
  cv::dialogs().error(message);
  mode_ = scriptCancelled;
  if (stopRun) stopRun_ = true;
}

TScriptMode TScriptInterpreter::RunSubScript(const QString& file) {
  // A script that runs itself (or two that run each other) would otherwise go on until the
  // stack overflows.
  if (scriptDepth_ >= kMaxScriptDepth) {
    StopForLimit(QStringLiteral("The script %1 was not run: scripts are running inside one another more than %2 "
                                "levels deep.")
                     .arg(file)
                     .arg(kMaxScriptDepth),
                 true);
    return scriptCancelled;
  }
  TScriptInterpreter sub;
  CopyWiringTo(sub);
  sub.ClearScript();
  sub.scriptDepth_ = scriptDepth_ + 1;
  for (int i = 0; i < variables_.size(); ++i) sub.SetVariable(variables_[i], values_[i]);
  if (LineLimit > 0) sub.LineLimit = qMax<qint64>(1, LineLimit - executedLines_);
  sub.WaitLimit = WaitLimit;
  sub.Deadline = Deadline;
  if (sub.LoadScriptFile(file)) sub.RunScriptLines();
  for (int i = 0; i < sub.variables_.size(); ++i) SetVariable(sub.variables_[i], sub.values_[i]);
  executedLines_ += sub.executedLines_;
  if (sub.lineLimitReached_) lineLimitReached_ = true;
  if (sub.stopRun_) stopRun_ = true;
  if (sub.deadlineReached_) deadlineReached_ = true;
  return sub.Mode();
}
