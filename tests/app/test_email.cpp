// Sending e-mail: the message text, and whole exchanges with a real SMTP server on this machine.

#include "../support/smtp_test_server.h"
#include "../support/test_session.h"
#include "app/application_services.h"
#include "common/mail_message.h"
#include "common/send_email.h"
#include "script/script_interpreter.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The prefix and suffix that wrap every reported send failure, with bare carriage returns as line
// breaks; the tests match the prefix after "ERROR: " and the suffix at the end, and the failure's
// own text lies between them.
const QString kFailureStart = QStringLiteral("Error sending the email!\r\r");
const QString kFailureEnd = QStringLiteral("\r\rYou must be connected to the\rinternet to use this functionality.");

TEST(MailMessage, AddressesAreSplitAtSemicolonsAndTrimmed) {
  // Parts are split at semicolons, trimmed and dropped when empty, so the doubled ";;" and the
  // trailing blanks add nothing and " ; " yields no address at all.
  EXPECT_EQ(SplitAddresses(QStringLiteral(" a@example.org ;b@example.org;; ")),
            QStringList({"a@example.org", "b@example.org"}));
  EXPECT_TRUE(SplitAddresses(QStringLiteral(" ; ")).isEmpty());
}

TEST(MailMessage, OnlyBareMailboxesAreAddresses) {
  const struct {
    const char* address;
    bool valid;
  } cases[] = {{"office@example.org", true},      {"first.last+maps@sub.example.org", true},
               {"", false},                       {"example.org", false},
               {"@example.org", false},           {"office@", false},
               {"a@b@example.org", false},        {"office@example.org\r\nBcc: spy@example.org", false},
               {"office @example.org", false},    {"Office <office@example.org>", false},
               {"office@example.org,x@y.z", false}};
  // Only a bare local@domain passes: a display name, a blank, a comma, a second '@' or an embedded
  // line break each makes the text no address, so none of these can reach the envelope or the
  // headers.
  for (const auto& c : cases) EXPECT_EQ(IsMailAddress(QString::fromLatin1(c.address)), c.valid) << c.address;
}

// A header value never starts a new header line: line breaks in the text become blanks, and the
// only line breaks of a long or non-ASCII value are folds (followed by a blank).
TEST(MailMessage, HeaderTextStaysOneHeader) {
  EXPECT_EQ(EncodeHeaderText(QStringLiteral("Requested Cartoveris Information")), "Requested Cartoveris Information");
  // Each of the two characters of "\r\n" becomes one blank, which is why two blanks stand between
  // "Report" and "Bcc".
  EXPECT_EQ(EncodeHeaderText(QStringLiteral("Report\r\nBcc: spy@example.org")), "Report  Bcc: spy@example.org");
  // The umlauts force a UTF-8 encoded word, and 300 of them are too long for one header line, so
  // the result has to be folded.
  const QByteArray folded = EncodeHeaderText(QStringLiteral("Übersicht\r\n") + QString(300, u'ä'));
  EXPECT_TRUE(folded.startsWith("=?UTF-8?B?"));
  // Every LF found must sit between a CR and a blank, which makes it a fold rather than the start
  // of a new header line.
  for (qsizetype at = folded.indexOf('\n'); at >= 0; at = folded.indexOf('\n', at + 1)) {
    ASSERT_GT(at, 0);
    EXPECT_EQ(folded.at(at - 1), '\r');
    ASSERT_LT(at + 1, folded.size());
    EXPECT_EQ(folded.at(at + 1), ' ');
  }
  // The first CR must begin a CRLF pair; when the value has no CR, both searches give -1 and still
  // compare equal.
  EXPECT_EQ(folded.indexOf('\r'), folded.indexOf("\r\n"));
}

// Settings of their own, scripted dialogs and a local SMTP server writing into a folder.
class EmailTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Application services are installed before the settings and dialogs are set up, in the same
    // order the program uses when it starts.
    InstallApplicationServices();  // as the program does when it starts
    ASSERT_TRUE(dir.isValid());
    settings = temporarySettings(dir);
    // The temporary settings become the ones the mail code reads; TearDown clears this pointer
    // before the member holding the settings is destroyed.
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
    QString reason;
    // Failing to start the local server skips the test instead of failing it, and the reason is
    // printed.
    if (!server.start(dir.filePath("received"), reason)) GTEST_SKIP() << reason.toStdString();
  }

  void TearDown() override {
    cv::setDialogs(nullptr);
    // Both global hooks are cleared here because TearDown runs before the fixture's members are
    // destroyed, so no hook is left pointing at a dead object.
    SetServerInitialize(nullptr);
  }

  TEMailMessage message() const {
    TEMailMessage m;
    m.to = QStringLiteral("reader@example.org");
    m.subject = QStringLiteral("The view");
    m.senderName = QStringLiteral("Map Office");
    m.senderAddress = QStringLiteral("office@example.org");
    m.host = QStringLiteral("127.0.0.1");
    // The message goes to the local test server on its own port, never to an outside host.
    m.port = server.port();
    return m;
  }

  // A file of every byte value, so that any change in transit shows.
  QString binaryFile(const QString& name) {
    QByteArray bytes;
    // Because 7 has no common factor with 256, i * 7 % 256 reaches every byte value once in each
    // run of 256 values of i; for example, i = 37 gives 259 % 256 = 3.
    for (int i = 0; i < 5000; ++i) bytes.append(char(i * 7 % 256));
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  static QString hexOf(const QString& file) {
    QFile in(file);
    // A file that cannot be opened gives an empty string, which never equals the hex text of a
    // real attachment.
    return in.open(QIODevice::ReadOnly) ? QString::fromLatin1(in.readAll().toHex()) : QString();
  }

  // The one message received, parsed.
  QJsonObject onlyMessage() const {
    const QStringList files = server.messageFiles();
    EXPECT_EQ(files.size(), 1);
    // With no file received, an empty object is returned, so later field lookups yield empty
    // strings instead of failing on a missing file.
    return files.isEmpty() ? QJsonObject() : server.parse(files.first());
  }

  QStringList messages() const { return recordedMessages(dialogs); }

  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  cv::ScriptedDialogs dialogs;
  SmtpTestServer server;
};

TEST_F(EmailTest, OneMessageReachesEveryAddressWithItsFieldsAndAttachments) {
  TEMailMessage m = message();
  m.to = QStringLiteral(" first@example.org ; second@example.org ");
  m.copy = QStringLiteral("copy@example.org");
  m.body = QStringList{"Line one", "Zeile zwei: Straße"};
  const QString picture = binaryFile("view picture.bmp");
  const QString text = binaryFile("Übersicht.txt");
  m.attachments = QStringList{picture, text};
  ASSERT_TRUE(SendEMail(m, false));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

  const QJsonObject got = onlyMessage();
  // The envelope recipients are the trimmed To addresses followed by the Cc address, while the To
  // header below carries only the To addresses.
  EXPECT_EQ(got["X-RcptTo"].toString(), "first@example.org, second@example.org, copy@example.org");
  EXPECT_EQ(got["X-MailFrom"].toString(), "office@example.org");
  EXPECT_EQ(got["To"].toString(), "first@example.org, second@example.org");
  EXPECT_EQ(got["Cc"].toString(), "copy@example.org");
  EXPECT_EQ(got["From"].toString(), "Map Office <office@example.org>");
  EXPECT_EQ(got["Reply-To"].toString(), "office@example.org");
  EXPECT_EQ(got["Subject"].toString(), "The view");
  EXPECT_EQ(got["X-Mailer"].toString(), "Cartoveris");
  // The body lines arrive joined by CRLF; replacing these with LF makes the comparison independent
  // of line-end style.
  EXPECT_EQ(got["body"].toString().replace("\r\n", "\n"), "Line one\nZeile zwei: Straße");
  const QJsonArray attachments = got["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 2);
  // This name contains a blank and the next one a non-ASCII letter; both must come through
  // unchanged, and the hex comparison checks every byte.
  EXPECT_EQ(attachments[0]["name"].toString(), "view picture.bmp");
  EXPECT_EQ(attachments[0]["type"].toString(), "image/bmp");
  EXPECT_EQ(attachments[0]["hex"].toString(), hexOf(picture));
  EXPECT_EQ(attachments[1]["name"].toString(), "Übersicht.txt");
  EXPECT_EQ(attachments[1]["hex"].toString(), hexOf(text));
}

TEST_F(EmailTest, ScriptTextCannotAddHeadersOrRecipients) {
  TEMailMessage m = message();
  m.subject = QStringLiteral("Report\r\nBcc: spy@example.org");
  m.senderName = QStringLiteral("Office\r\nX-Injected: yes");
  ASSERT_TRUE(SendEMail(m, false));
  const QJsonObject got = onlyMessage();
  EXPECT_EQ(got["X-RcptTo"].toString(), "reader@example.org");
  EXPECT_EQ(got["Bcc"].toString(), "");
  const QJsonArray headers = got["headers"].toArray();
  EXPECT_FALSE(headers.contains(QStringLiteral("X-Injected")));
  EXPECT_FALSE(headers.contains(QStringLiteral("Bcc")));
  EXPECT_EQ(got["Subject"].toString(), "Report  Bcc: spy@example.org");

  // A line break inside an address makes it no address: nothing is sent.
  m.to = QStringLiteral("reader@example.org\r\nBcc: spy@example.org");
  EXPECT_FALSE(SendEMail(m, false));
  // Still only the message from the first send: the invalid address stopped the second send before
  // anything reached the server.
  EXPECT_EQ(server.messageFiles().size(), 1);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().first().startsWith("ERROR: " + kFailureStart)) << messages().first().toStdString();
  EXPECT_TRUE(messages().first().contains("is not a valid e-mail address."));
}

TEST_F(EmailTest, AnUnreachableServerIsReportedOnce) {
  TEMailMessage m = message();
  // A port from freePort, on which the test expects the connection attempt to fail.
  m.port = SmtpTestServer::freePort();
  EXPECT_FALSE(SendEMail(m, false));
  ASSERT_EQ(messages().size(), 1);
  const QString text = messages().first();
  EXPECT_TRUE(text.startsWith("ERROR: " + kFailureStart)) << text.toStdString();
  EXPECT_TRUE(text.endsWith(kFailureEnd)) << text.toStdString();
  // Being longer than the prefix and suffix together shows that the failure's own explanation sits
  // between them.
  EXPECT_GT(text.size(), QString("ERROR: " + kFailureStart + kFailureEnd).size()) << "the failure's own message";
}

TEST_F(EmailTest, TheDialogSendsWhatWasEdited) {
  TEMailMessage m = message();
  m.to.clear();
  m.attachments = QStringList{binaryFile("view.bmp")};
  const QString added = binaryFile("added.dat");
  // This queued answer is consumed when "Add Attachment..." asks for a file, which appears below
  // as the INPUT message.
  dialogs.setAnswers({added});
  int shown = 0;
  dialogs.setFormHandler([&](QDialog& form) {
    ++shown;
    EXPECT_EQ(form.windowTitle(), "Cartoveris eMail");
    EXPECT_EQ(form.findChild<QLineEdit*>("edtSubject")->text(), "The view");
    auto* attachments = form.findChild<QComboBox*>("cmbAttachments");
    EXPECT_EQ(attachments->currentIndex(), 0);
    form.findChild<QLineEdit*>("edtTo")->setText("one@example.org; two@example.org");
    form.findChild<QLineEdit*>("edtCC")->setText("copy@example.org");
    form.findChild<QPushButton*>("btnAddAttachment")->click();
    EXPECT_EQ(attachments->count(), 2);
    form.findChild<QPushButton*>("btnSend")->click();
    // The handler's return value reports whether the form was accepted, here by the Send button.
    return form.result() == QDialog::Accepted;
  });
  ASSERT_TRUE(SendEMail(m, true));
  EXPECT_EQ(shown, 1);
  // The dialogs record the form title and the input prompt in the order they appear, and nothing
  // else is recorded.
  EXPECT_EQ(messages(), QStringList({"FORM: Cartoveris eMail", "INPUT: Add Attachment..."}));
  const QJsonObject got = onlyMessage();
  EXPECT_EQ(got["X-RcptTo"].toString(), "one@example.org, two@example.org, copy@example.org");
  const QJsonArray attachments = got["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 2);
  EXPECT_EQ(attachments[1]["name"].toString(), "added.dat");
  EXPECT_EQ(attachments[1]["hex"].toString(), hexOf(added));
}

// After a failure the dialog shows again with what was entered; Cancel then ends it quietly.
TEST_F(EmailTest, CancelAfterAFailureEndsWithoutAFurtherMessage) {
  TEMailMessage m = message();
  m.port = SmtpTestServer::freePort();
  int shown = 0;
  dialogs.setFormHandler([&](QDialog& form) {
    auto* to = form.findChild<QLineEdit*>("edtTo");
    // The first showing corrects To and sends, which fails on the unused port; the second must
    // keep that correction and is cancelled.
    if (++shown == 1) {
      to->setText("corrected@example.org");
      form.findChild<QPushButton*>("btnSend")->click();
    } else {
      EXPECT_EQ(to->text(), "corrected@example.org");
      form.findChild<QPushButton*>("btnCancel")->click();
    }
    return form.result() == QDialog::Accepted;
  });
  EXPECT_FALSE(SendEMail(m, true));
  EXPECT_EQ(shown, 2);
  const QStringList got = messages();
  // Exactly three entries, form, error and form, so cancelling adds no further message.
  ASSERT_EQ(got.size(), 3) << got.join('\n').toStdString();
  EXPECT_EQ(got[0], "FORM: Cartoveris eMail");
  EXPECT_TRUE(got[1].startsWith("ERROR: " + kFailureStart));
  EXPECT_EQ(got[2], "FORM: Cartoveris eMail");
}

// The script command: settings fill the empty fields, absent attachments are dropped, and a
// failure is reported once while the script goes on.
TEST_F(EmailTest, TheEmailCommandSendsWithTheSettingsDefaults) {
  settings->setMsHost("127.0.0.1");
  settings->setMsPort(server.port());
  settings->setEmSubject("Daily map");
  settings->setEmAddress("maps@example.org");
  settings->setEmFromName("Map Server");
  const QString picture = binaryFile("view.bmp");
  TScriptInterpreter interpreter;
  // Empty fields fall back to the settings; "first@second" arrives as two body lines, and the
  // '@'-separated attachments lose the file that does not exist.
  interpreter.AddScriptLines({"email a@example.org;b@example.org,,,,,,first@second," + picture + "@" +
                                  dir.filePath("absent.bmp") + ",false",
                              "message sent"});
  interpreter.RunScriptLines();
  EXPECT_EQ(messages(), QStringList({"INFORMATION: sent"}));
  const QJsonObject got = onlyMessage();
  EXPECT_EQ(got["X-RcptTo"].toString(), "a@example.org, b@example.org");
  EXPECT_EQ(got["Subject"].toString(), "Daily map");
  EXPECT_EQ(got["From"].toString(), "Map Server <maps@example.org>");
  EXPECT_EQ(got["body"].toString().replace("\r\n", "\n"), "first\nsecond");
  const QJsonArray attachments = got["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0]["hex"].toString(), hexOf(picture));

  // The recorded messages are cleared so that the second run's messages are counted alone.
  dialogs.clear();
  settings->setMsPort(SmtpTestServer::freePort());
  interpreter.ClearScript();
  interpreter.AddScriptLines({"email a@example.org,,,,,,,,false", "message went on"});
  interpreter.RunScriptLines();
  // The failed send leaves the interpreter in scriptOk, so the following message line still runs.
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  const QStringList got2 = messages();
  ASSERT_EQ(got2.size(), 2) << got2.join('\n').toStdString();
  EXPECT_TRUE(got2[0].startsWith("ERROR: " + kFailureStart));
  EXPECT_EQ(got2[1], "INFORMATION: went on");
}

// A server that wants a login and offers no TLS: the user identifier's password, from ~/.netrc or
// typed, is sent only over TLS, so nothing is sent, no password is asked for in vain and no
// message ever shows it.
TEST(EmailLogin, NoPasswordGoesToAServerWithoutEncryption) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SmtpTestServer server;
  QString reason;
  if (!server.start(dir.filePath("received"), reason, "mapper", "s3cret")) GTEST_SKIP() << reason.toStdString();
  const QByteArray home = qgetenv("HOME");
  // HOME points at the temporary folder, so ~/.netrc is only the test's own file.
  qputenv("HOME", dir.path().toLocal8Bit());
  cv::ScriptedDialogs dialogs;
  cv::setDialogs(&dialogs);
  TEMailMessage m;
  m.to = QStringLiteral("reader@example.org");
  m.senderAddress = QStringLiteral("office@example.org");
  m.host = QStringLiteral("127.0.0.1");
  m.port = server.port();
  m.userId = QStringLiteral("mapper");

  // A password answer is queued; the single recorded message expected later shows that it is never
  // asked for.
  dialogs.setAnswers({"s3cret"});
  const bool sentWithoutNetrc = SendEMail(m, false);
  const QStringList toldWithoutNetrc = recordedMessages(dialogs);

  QFile netrc(dir.filePath(".netrc"));
  EXPECT_TRUE(netrc.open(QIODevice::WriteOnly));
  netrc.write("machine 127.0.0.1 login mapper password s3cret\n");
  netrc.close();
  dialogs.clear();
  const bool sentWithNetrc = SendEMail(m, false);
  const QStringList toldWithNetrc = recordedMessages(dialogs);
  cv::setDialogs(nullptr);
  // HOME is restored before any assertion, because a failing ASSERT returns from the test and
  // would otherwise leave HOME changed.
  qputenv("HOME", home);

  EXPECT_FALSE(sentWithoutNetrc);
  EXPECT_FALSE(sentWithNetrc) << "the password of ~/.netrc went to a server without encryption";
  for (const QStringList& told : {toldWithoutNetrc, toldWithNetrc}) {
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].startsWith("ERROR: " + kFailureStart));
    EXPECT_TRUE(told[0].contains("The mail server 127.0.0.1 offers no encrypted connection; the password of mapper "
                                 "is sent only over one."))
        << told[0].toStdString();
    // No reported message may contain the password, whether it was typed or came from .netrc.
    EXPECT_FALSE(told[0].contains("s3cret"));
  }
  // The server stored nothing, so neither attempt delivered a message.
  EXPECT_TRUE(server.messageFiles().isEmpty());
}

}  // namespace
