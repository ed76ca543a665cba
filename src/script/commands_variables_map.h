#pragma once

#include <QString>

class TScriptInterpreter;

// The kinds of the command "variable" that read the map's themes and the map itself. Stores the
// value in the variable name and returns true for such a kind; false for any other kind.
bool StoreMapVariable(TScriptInterpreter& interpreter, const QString& kind, const QString& name,
                      const QString& arguments);
