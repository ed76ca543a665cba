#pragma once
// The view lock's password is never kept in the clear: it is stored as a salted hash that starts
// with a recognisable prefix. A password read from an old map in the clear is hashed on arrival;
// compared against such a plain value, the same answer still unlocks.

#include <QString>

// The prefix of a stored password hash. Hash texts hold neither blanks, "$" nor commas, so they
// pass through map file fields unchanged.
inline constexpr char kLockHashPrefix[] = "{CVLOCK1}";

bool IsProtectedLockPassword(const QString& stored);
// A hash of a plain password (a fresh salt each time); an already protected value and the empty
// password (no password) are returned unchanged.
QString ProtectLockPassword(const QString& password);
// Whether an answer unlocks a stored password (hashed, or plain from an old map).
bool LockPasswordMatches(const QString& stored, const QString& answer);
