#pragma once
// A real SMTP server on 127.0.0.1 for tests: Debian's aiosmtpd (python3-aiosmtpd) with its Mailbox
// handler, which writes every message it receives into a maildir folder. Messages are read back
// with Python's own e-mail parser, so what a test checks is what an independent reader sees.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class SmtpTestServer {
public:
  ~SmtpTestServer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // The Python interpreter that has aiosmtpd (Debian's own first), or empty.
  static QString python() {
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
      QProcess probe;
      probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
      if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        return candidate;
    }
    return {};
  }

  // A TCP port of 127.0.0.1 that nothing listens on at the moment.
  static int freePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    close(probe);
    return port;
  }

  // Whether something accepts connections on the port of 127.0.0.1.
  static bool answers(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
  }

  // Starts the server writing into folder and waits until its port answers. With a login the
  // server takes mail only from a client that authenticates with it and password (over plain
  // SMTP: it offers no TLS). False with the reason.
  bool start(const QString& folder, QString& reason, const QString& login = {}, const QString& password = {}) {
    python_ = python();
    if (python_.isEmpty()) {
      reason = QStringLiteral("python3-aiosmtpd is not installed (scripts/setup installs it)");
      return false;
    }
    folder_ = folder;
    port_ = freePort();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    if (login.isEmpty())
      process_.start(python_, {"-m", "aiosmtpd", "-n", "-l", QStringLiteral("127.0.0.1:%1").arg(port_), "-c",
                               "aiosmtpd.handlers.Mailbox", folder});
    else
      process_.start(python_, {"-c", QString::fromLatin1(kAuthenticatingServer), QString::number(port_), folder, login,
                               password});
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
      if (process_.state() == QProcess::NotRunning) break;
      if (answers(port_)) return true;
      QThread::msleep(100);
    }
    reason = QStringLiteral("the SMTP server did not start: ") + QString::fromLocal8Bit(process_.readAll());
    return false;
  }

  int port() const { return port_; }

  // The files of the messages received so far.
  QStringList messageFiles() const {
    QStringList files;
    for (const QString& name : QDir(folder_ + "/new").entryList(QDir::Files, QDir::Name)) files << folder_ + "/new/" + name;
    return files;
  }

  // One received message as Python's e-mail parser reads it: the named headers ("" when absent),
  // "headers" (every header name), "body" (the text part) and "attachments" (name, type and the
  // decoded bytes in hexadecimal).
  QJsonObject parse(const QString& file) const {
    static const char* const script = R"(
import sys, json, email, email.policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
out = {k: str(m[k]) if m[k] is not None else '' for k in ['From', 'Reply-To', 'To', 'Cc', 'Subject', 'X-Mailer', 'X-MailFrom', 'X-RcptTo', 'Bcc']}
out['headers'] = list(m.keys())
body = m.get_body(('plain',))
out['body'] = body.get_content() if body is not None else ''
out['attachments'] = [{'name': p.get_filename() or '', 'type': p.get_content_type(),
                       'hex': p.get_payload(decode=True).hex()} for p in m.iter_attachments()]
print(json.dumps(out))
)";
    QProcess parser;
    parser.start(python_, {QStringLiteral("-c"), QString::fromLatin1(script), file});
    parser.waitForFinished(20000);
    return QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
  }

private:
  static constexpr const char* kAuthenticatingServer = R"(
import sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult
port, folder, login, password = sys.argv[1:5]
def check(server, session, envelope, mechanism, data):
    return AuthResult(success=data.login == login.encode() and data.password == password.encode())
Controller(Mailbox(folder), hostname='127.0.0.1', port=int(port), authenticator=check,
           auth_required=True, auth_require_tls=False).start()
while True:
    time.sleep(3600)
)";

  static sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  QString python_;
  QString folder_;
  int port_ = 0;
  QProcess process_;
};
