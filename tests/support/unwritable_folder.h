#pragma once
// A folder no new file can be made in, for the length of a test: read-only for an ordinary user,
// immutable (chattr +i) for root, whom permissions do not stop. Active() is false where neither
// can be had; the folder is made writable again on destruction.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

class UnwritableFolder {
public:
  explicit UnwritableFolder(const QString& folder) : folder_(folder) {
    if (geteuid() == 0)
      immutable_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder_}) == 0;
    else
      QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
    // The proof: a file cannot be made there.
    QFile probe(folder_ + QStringLiteral("/.probe"));
    active_ = !probe.open(QIODevice::WriteOnly);
    if (!active_) probe.remove();
  }
  ~UnwritableFolder() {
    if (immutable_) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder_});
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

  bool Active() const { return active_; }

private:
  QString folder_;
  bool immutable_ = false;
  bool active_ = false;
};
