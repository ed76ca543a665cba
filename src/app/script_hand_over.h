#pragma once
// A second start of the program with --hand-over FILE: the script goes to the copy already
// running on the D-Bus session bus, which runs it in its active map window.

#include <QString>

class QTextStream;

// Copies the script to the hand-over file of the temporary folder and asks the running copy to
// run it. 0 when the running copy took it; 1, with the reason written to err, when the script
// cannot be read, no copy runs, or it has no map window (the hand-over file is then removed).
int HandOverToRunningCopy(const QString& scriptFile, QTextStream& err);
