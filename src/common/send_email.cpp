#include "common/send_email.h"

#include "common/dialogs.h"

#include <QUrl>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

TMailComposer& mailComposer() {
  static TMailComposer composer;
  return composer;
}

// Each wait of the exchange (connecting, every server reply, a stalled upload) ends after this.
constexpr long kTimeOutSeconds = 30;

enum class SendResult { Sent, Failed, Cancelled };

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Upload {
  const QByteArray* data;
  qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t left = size_t(upload->data->size() - upload->offset);
  const size_t length = std::min(size * count, left);
  std::memcpy(buffer, upload->data->constData() + upload->offset, length);
  upload->offset += qsizetype(length);
  return length;
}

// One SMTP exchange; reply gets the server's last reply code. Without a password the login and
// password for the host come from ~/.netrc when the user identifier is set. A password, typed or
// from ~/.netrc, is only ever sent over TLS: an exchange with a user identifier fails when the
// server offers no encryption; one without tries TLS and sends in clear only what has no secret.
CURLcode transfer(const TEMailMessage& message, const QStringList& recipients, const QByteArray& text,
                  const QString& password, QString& error, long& reply) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    error = QStringLiteral("The mail library could not start.");
    return CURLE_FAILED_INIT;
  }
  QUrl url;
  url.setScheme(QStringLiteral("smtp"));
  url.setHost(message.host.trimmed());
  url.setPort(message.port);
  if (!url.isValid() || url.host().isEmpty()) {
    error = QStringLiteral("The mail server \"") + WithoutControlCharacters(message.host) +
            QStringLiteral("\" is not a valid host name.");
    return CURLE_URL_MALFORMAT;
  }
  std::unique_ptr<curl_slist, SlistDeleter> rcpt;
  for (const QString& address : recipients)
    rcpt.reset(curl_slist_append(rcpt.release(), ('<' + address.toLatin1() + '>').constData()));
  const QByteArray urlText = url.toEncoded();
  const QByteArray from = '<' + message.senderAddress.toLatin1() + '>';
  const QByteArray user = message.userId.toUtf8();
  const QByteArray secret = password.toUtf8();
  Upload upload{&text};
  char errorBuffer[CURL_ERROR_SIZE] = {};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(c, CURLOPT_USE_SSL, long(user.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &readUpload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(text.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kTimeOutSeconds);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeOutSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTimeOutSeconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  if (!user.isEmpty() && secret.isEmpty()) {
    // libcurl reads ~/.netrc only when it is given no user name of its own.
    curl_easy_setopt(c, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
  } else if (!user.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, secret.constData());
  }
  const CURLcode result = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
  if (result == CURLE_USE_SSL_FAILED && !user.isEmpty())
    error = QStringLiteral("The mail server %1 offers no encrypted connection; the password of %2 is sent only over "
                           "one.")
                .arg(WithoutControlCharacters(message.host.trimmed()), WithoutControlCharacters(message.userId));
  else if (result != CURLE_OK)
    error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result)).trimmed();
  return result;
}

// One attempt: the addresses checked, the message composed and handed to the server.
SendResult sendOnce(const TEMailMessage& message, QString& error) {
  const QStringList to = SplitAddresses(message.to);
  const QStringList copy = SplitAddresses(message.copy);
  for (const QString& address : QStringList{message.senderAddress.trimmed()} + to + copy)
    if (!IsMailAddress(address)) {
      error = QStringLiteral("\"") + WithoutControlCharacters(address) +
              QStringLiteral("\" is not a valid e-mail address.");
      return SendResult::Failed;
    }
  if (to.isEmpty() && copy.isEmpty()) {
    error = QStringLiteral("The message has no recipient.");
    return SendResult::Failed;
  }
  TEMailMessage sent = message;
  sent.senderAddress = message.senderAddress.trimmed();
  const QByteArray text = ComposeMailMessage(sent, to, copy, QDateTime::currentDateTime(), &error);
  if (text.isEmpty()) return SendResult::Failed;

  long reply = 0;
  CURLcode result = transfer(sent, to + copy, text, QString(), error, reply);
  // The server wants a login (530) or refused the one of ~/.netrc (535): the password is asked for once.
  const bool loginWanted = result == CURLE_LOGIN_DENIED || reply == 530 || reply == 535;
  if (result != CURLE_OK && loginWanted && !sent.userId.isEmpty()) {
    QString password;
    if (!cv::dialogs().passwordBox(QStringLiteral("Cartoveris eMail"),
                                   QStringLiteral("Password of ") + sent.userId + QStringLiteral(" on ") + sent.host,
                                   password))
      return SendResult::Cancelled;
    result = transfer(sent, to + copy, text, password, error, reply);
    password.fill(u'\0');
  }
  return result == CURLE_OK ? SendResult::Sent : SendResult::Failed;
}

}  // namespace

QString SendFailureText(const QString& reason) {
  return QStringLiteral("Error sending the email!\r\r") + reason +
         QStringLiteral("\r\rYou must be connected to the\rinternet to use this functionality.");
}

bool SendEMail(TEMailMessage message, bool showDialog) {
  for (;;) {
    if (showDialog && !(mailComposer() && mailComposer()(message))) return false;
    QString error;
    const SendResult result = sendOnce(message, error);
    if (result == SendResult::Sent) return true;
    if (result == SendResult::Cancelled) return false;
    cv::dialogs().error(SendFailureText(error));
    if (!showDialog) return false;
  }
}

void SetMailComposer(TMailComposer composer) { mailComposer() = std::move(composer); }
