#pragma once
// Passwords and messages. A message is built without the password; what may still carry one is a
// connection string, quoted by a driver in its own message or given as a database's name. Only the
// value of each password item of such a string is left out: every other word of the message stays
// as it was written, whatever characters the password shares with it.

#include <QString>

namespace cv {

// text with the value of every "password=" and "pwd=" item (libpq, ODBC and data link strings;
// the value bare, quoted or in braces) replaced by "********".
QString withoutPasswords(const QString& text);

}  // namespace cv
