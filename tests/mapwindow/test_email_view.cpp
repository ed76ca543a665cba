// "E-Mail View...": the view as a bitmap mailed through a real SMTP server on this machine.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "../support/smtp_test_server.h"
#include "app/application_services.h"
#include "common/paths.h"
#include "map_window_fixture.h"

namespace {

// Each test gets a window showing one world theme, with the mail settings aimed at a local SMTP
// test server, so a sent message can be read back from disk.
class EmailViewTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    InstallApplicationServices();  // as the program does when it starts
    QString reason;
    // When the local server cannot start, the test is skipped with the server's reason instead of
    // failing; the server writes each message it receives under the fixture's "received" folder.
    if (!server.start(dir.filePath("received"), reason)) GTEST_SKIP() << reason.toStdString();
    settings->setMsHost("127.0.0.1");
    // The server's port is read back rather than fixed, so the window mails to whichever port the
    // server got.
    settings->setMsPort(server.port());
    settings->setEmSubject("Map of the day");
    settings->setEmAddress("maps@example.org");
    settings->setEmFromName("Map Server");
    addTheme("vector/world.shp", "World");
    setExtent(-20, 30, 40, 30);
  }

  void trigger() {
    QAction* action = window->findChild<QAction*>(QStringLiteral("mniEMailView"));
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
  }

  // The bitmap's expected path: the temp folder with exactly one trailing separator, then
  // "msemail.png". Both tests check that it no longer exists once the command returns.
  QString picture() const { return cv::withTrailingSeparator(settings->tempDir()) + "msemail.png"; }

  SmtpTestServer server;
};

TEST_F(EmailViewTest, ThePictureOfTheViewArrivesAndIsThenDeleted) {
  bool panelShown = false;
  // The handler runs while the compose form is open. It checks the attachment and the prefilled
  // fields, notes the processing panel's state, fills in a recipient and clicks Send.
  dialogs.setFormHandler([&](QDialog& form) {
    auto* attachments = form.findChild<QComboBox*>("cmbAttachments");
    EXPECT_EQ(attachments->count(), 1);
    EXPECT_EQ(attachments->currentText(), picture());
    EXPECT_TRUE(QFile::exists(picture()));
    EXPECT_EQ(form.findChild<QLineEdit*>("edtTo")->text(), "");
    EXPECT_EQ(form.findChild<QLineEdit*>("edtSubject")->text(), "Map of the day");
    // Sampled here because the panel is hidden again by the time trigger() returns.
    panelShown = window->ProcessingPanelVisible();
    form.findChild<QLineEdit*>("edtTo")->setText("reader@example.org");
    form.findChild<QPushButton*>("btnSend")->click();
    return form.result() == QDialog::Accepted;
  });
  trigger();
  EXPECT_TRUE(panelShown) << "\"Sending EMail...\" shows while the message is composed";
  EXPECT_FALSE(window->ProcessingPanelVisible());
  EXPECT_FALSE(QFile::exists(picture()));
  EXPECT_EQ(messages(), QStringList({"Cartoveris eMail"}));

  const QStringList files = server.messageFiles();
  ASSERT_EQ(files.size(), 1);
  const QJsonObject got = server.parse(files.first());
  EXPECT_EQ(got["X-RcptTo"].toString(), "reader@example.org");
  EXPECT_EQ(got["From"].toString(), "Map Server <maps@example.org>");
  EXPECT_EQ(got["Subject"].toString(), "Map of the day");
  const QJsonArray attachments = got["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0]["name"].toString(), "msemail.png");
  // The attachment arrives as hex; it is decoded and loaded as a PNG of the view's size.
  const QImage view = QImage::fromData(QByteArray::fromHex(attachments[0]["hex"].toString().toLatin1()), "PNG");
  ASSERT_FALSE(view.isNull());
  EXPECT_EQ(view.size(), QSize(400, 300));
  // France (2.5 E, 47 N) is drawn; the Atlantic (15 W, 45 N) is background.
  EXPECT_NE(view.pixelColor(225, 130), QColor(Qt::white));
  EXPECT_EQ(view.pixelColor(50, 150), QColor(Qt::white));
}

TEST_F(EmailViewTest, TheToolbarButtonCancelledSendsNothingAndCleansUp) {
  auto* button = window->findChild<QToolButton*>(QStringLiteral("btnEMailView"));
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->isEnabled());
  // Returning false without clicking Send amounts to cancelling the form. The notice still
  // appears, but no file reaches the server and the bitmap is still removed.
  dialogs.setFormHandler([](QDialog&) { return false; });
  button->click();
  EXPECT_EQ(messages(), QStringList({"Cartoveris eMail"}));
  EXPECT_TRUE(server.messageFiles().isEmpty());
  EXPECT_FALSE(QFile::exists(picture()));
  EXPECT_FALSE(window->ProcessingPanelVisible());
}

}  // namespace
