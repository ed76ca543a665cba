/*
 * Hashes view lock passwords and checks answers against them. ProtectLockPassword draws a 16-byte
 * salt from the system generator and stores the prefix, the salt in hex, a colon and the stretched
 * digest in hex. LockPasswordMatches splits that text after the prefix, rebuilds the digest from
 * the stored salt and the answer, and compares the two.
 */
#include "mapwindow/view_lock.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// The SHA-256 of the salt followed by the UTF-8 password, then rehashed 10000 more times over salt
// plus previous result; the same salt and password always give the same 32 bytes.
QByteArray digest(const QByteArray& salt, const QString& password) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(salt);
  hash.addData(password.toUtf8());
  QByteArray result = hash.result();
  // Stretch it, so that guessing costs more than one hash per try.
  for (int i = 0; i < 10000; ++i) result = QCryptographicHash::hash(salt + result, QCryptographicHash::Sha256);
  return result;
}

}  // namespace

bool IsProtectedLockPassword(const QString& stored) { return stored.startsWith(QLatin1String(kLockHashPrefix)); }

QString ProtectLockPassword(const QString& password) {
  // Checking the prefix first keeps a stored hash from being hashed a second time.
  if (password.isEmpty() || IsProtectedLockPassword(password)) return password;
  QByteArray salt(16, '\0');
  for (char& byte : salt) byte = char(QRandomGenerator::system()->bounded(256));
  return QLatin1String(kLockHashPrefix) + QString::fromLatin1(salt.toHex()) + u':' +
         QString::fromLatin1(digest(salt, password).toHex());
}

bool LockPasswordMatches(const QString& stored, const QString& answer) {
  if (!IsProtectedLockPassword(stored)) return stored == answer;
  // A prefixed text without exactly one colon after the prefix matches no answer.
  const QStringList parts = stored.mid(int(qstrlen(kLockHashPrefix))).split(u':');
  if (parts.size() != 2) return false;
  const QByteArray salt = QByteArray::fromHex(parts[0].toLatin1());
  const QByteArray expected = QByteArray::fromHex(parts[1].toLatin1());
  const QByteArray actual = digest(salt, answer);
  // Compared without an early exit.
  if (expected.size() != actual.size()) return false;
  unsigned char difference = 0;
  for (int i = 0; i < actual.size(); ++i) difference |= static_cast<unsigned char>(expected[i] ^ actual[i]);
  return difference == 0;
}
