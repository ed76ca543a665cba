/*
 * Decides whether a running script may start programs. IsInTrustedFolder compares a file's path,
 * with links followed, against the trusted folders. MayRunPrograms checks every file in the
 * interpreter's ScriptFiles, then the ProgramsFromElsewhere setting, the process-wide unattended
 * mode and the map's shared TProgramPermission answer, in that order. It asks the user only when
 * none of these decides, and stores the answer so that later commands of the same map never ask
 * again.
 */
#include "script/program_trust.h"

#include <QDir>
#include <QFileInfo>

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/settings.h"
#include "script/script_interpreter.h"

namespace {

// Process-wide; SetUnattendedPrograms writes it and MayRunPrograms reads it on every call.
TUnattendedPrograms g_unattended = TUnattendedPrograms::Ask;

// The path with links followed, as far as it exists; cleaned and absolute.
QString realPath(const QString& path) {
  const QString resolved = QFileInfo(cv::resolvePath(path)).absoluteFilePath();
  // canonicalFilePath is empty for a path that does not exist, hence the fallback to the cleaned
  // absolute path.
  const QString real = QFileInfo(resolved).canonicalFilePath();
  return real.isEmpty() ? QDir::cleanPath(resolved) : real;
}

QStringList trustedFolders() {
  const TServerInitialize& settings = ServerInitialize();
  QStringList folders = settings.trustedFolders();
  // The program's own folders; never the user's data folder, where the default map and work
  // folders lie.
  const QString userData = realPath(cv::userDataDir());
  for (const QString& own : {settings.installDir(), settings.scriptDir(), settings.startupDir(), settings.resourceDir()})
    if (!own.trimmed().isEmpty() && realPath(own) != userData) folders << own;
  return folders;
}

}  // namespace

void SetUnattendedPrograms(TUnattendedPrograms mode) { g_unattended = mode; }

bool IsInTrustedFolder(const QString& file) {
  const QString real = realPath(file);
  for (const QString& folder : trustedFolders()) {
    const QString trusted = realPath(folder);
    // The trailing "/" keeps "/maps2/x" out of "/maps", and a folder does not count as inside
    // itself.
    if (real.startsWith(trusted.endsWith(u'/') ? trusted : trusted + u'/')) return true;
  }
  return false;
}

bool MayRunPrograms(TScriptInterpreter& interpreter, const QString& command) {
  if (interpreter.ProgramsVouched) return true;
  QString stranger;
  // One untrusted file is enough to decide; the first is kept to be named in the message.
  for (const QString& file : interpreter.ScriptFiles())
    if (!IsInTrustedFolder(file)) {
      stranger = file;
      break;
    }
  if (stranger.isEmpty()) return true;
  const QString policy = ServerInitialize().programsFromElsewhere();
  // An allowing setting or a trusting batch run takes effect before any stored refusal is looked
  // at.
  if (policy == QLatin1String("allow") || g_unattended == TUnattendedPrograms::Trust) return true;
  TProgramPermission& permission = *interpreter.ProgramPermission;
  if (permission.answer == TProgramPermission::Allowed) return true;

  const auto refuse = [&](const QString& why) {
    interpreter.SetMode(scriptCancelled);
    cv::dialogs().error(QStringLiteral("The script was cancelled at %1: this map may not run programs on this "
                                       "computer.\r")
                            .arg(command) +
                        stranger + u'\r' + why);
    return false;
  };
  if (permission.answer == TProgramPermission::Refused) return refuse(QStringLiteral("It was refused when it asked."));
  if (policy == QLatin1String("refuse"))
    return refuse(QStringLiteral("It lies outside your trusted folders, and the settings refuse programs to such maps."));
  if (g_unattended == TUnattendedPrograms::Refuse)
    return refuse(QStringLiteral("It lies outside the trusted folders, and there is nobody to ask; a batch run lets "
                                 "it with --trust-programs."));
  const cv::DialogResult answer = cv::dialogs().message(
      cv::MessageKind::Confirmation, QStringLiteral("Confirm"),
      QStringLiteral("This map wants to run programs on this computer.\r\r") + stranger +
          QStringLiteral("\r\rIt lies outside your trusted folders. Programs can do anything you can do: let it run "
                         "them only if you trust where the map came from. Let it run programs?"),
      cv::MessageButtons::YesNo);
  // Any answer but Yes is a refusal; either answer is stored in the permission that sub-scripts
  // share.
  permission.answer = answer == cv::DialogResult::Yes ? TProgramPermission::Allowed : TProgramPermission::Refused;
  if (permission.answer == TProgramPermission::Refused) return refuse(QStringLiteral("You refused it."));
  return true;
}
