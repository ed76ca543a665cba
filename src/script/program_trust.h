#pragma once
// Maps and scripts travel by e-mail and shared folders, and a map runs the moment it opens. The
// commands that start programs or load native code (system_execute, execute, run,
// execute_interactive) therefore run without asking only for scripts from the user's trusted
// folders (the settings' list and the program's own folders: install, script, startup and
// resource folders). For any other map, the first such command asks once: "This map wants to run
// programs on this computer." Yes lets the map's scripts run programs until it closes; No cancels
// the script with a message, and so does every later such command of the map. The setting
// "ProgramsFromElsewhere" may instead allow or refuse them without asking.
//
// A script's origin is every file its lines came from: a sub-script run from a map is trusted only
// when the map and the sub-script both are, so that a map cannot hand its values to a trusted
// script that starts programs. Runs that the user's own programs ask for (automation clients, the
// script hand-over, the spool service) are vouched for and run as before. Without a screen
// (batch runs) nobody can be asked: a script from elsewhere is refused with a message unless the
// run trusts every script (--trust-programs).

#include <QString>

class TScriptInterpreter;

// A map's answer, shared by its interpreter and every sub-script it runs.
struct TProgramPermission {
  enum Answer { Unasked, Allowed, Refused };
  Answer answer = Unasked;
};

// What a run without anyone to ask does with a script from elsewhere.
enum class TUnattendedPrograms {
  Ask,      // there is someone to ask (the interactive program)
  Refuse,   // refuse it with a message (batch runs, the program without a screen)
  Trust     // run it (a batch run given --trust-programs)
};
void SetUnattendedPrograms(TUnattendedPrograms mode);

// Whether file lies in one of the trusted folders (links followed).
bool IsInTrustedFolder(const QString& file);

// Whether the running script may start a program or load a library for command; when not, the
// script is cancelled and the user told why. Asks the question at most once per map.
bool MayRunPrograms(TScriptInterpreter& interpreter, const QString& command);
