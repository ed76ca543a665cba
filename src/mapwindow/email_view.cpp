/*
 * Saves the map's current view as a PNG in the configured temporary directory and sends it as the
 * attachment of a message. The message's subject, sender and mail server come from the server
 * settings, and the file is deleted afterwards. The panel shows a text for the send and is hidden
 * again when the send returns.
 */
#include "mapwindow/email_view.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/send_email.h"
#include "common/settings.h"
#include "component/map_view.h"
#include "document/layer_manager.h"
#include "export/view_picture.h"
#include "script/script_parent.h"

#include <QFile>

void EMailView(TLayerManager& manager, TScriptParent& panel) {
  const TServerInitialize& settings = ServerInitialize();
  // A blank temporary directory stops the command before anything is rendered; "\r" breaks the
  // message into lines.
  if (settings.tempDir().trimmed().isEmpty()) {
    cv::dialogs().error(
        QStringLiteral("Cartoveris temporary directory is not valid.\rPlease correct this before continuing."));
    return;
  }
  // A PNG: a tenth of the size of a bitmap of the view, and read by every mail program.
  const QString picture = cv::withTrailingSeparator(settings.tempDir()) + QStringLiteral("msemail.png");
  cv::mc::MapView& view = *manager.Map();
  QString error;
  bool written = false;
  {
    cv::BusyCursor hourglass;
    written = SavePicture(RenderViewPicture(view, view.extent(), view.size(), 1.0), picture, "PNG", -1, &error);
  }
  if (!written) {
    cv::dialogs().error(QStringLiteral("The picture ") + picture + QStringLiteral(" could not be written:\r") + error);
    // A failed write may leave a partial file, so it is removed as well.
    QFile::remove(picture);
    return;
  }
  panel.ShowHidePanel(QStringLiteral("Sending EMail..."), true);
  TEMailMessage message;
  message.subject = settings.emSubject();
  message.senderName = settings.emFromName();
  message.senderAddress = settings.emAddress();
  message.attachments = QStringList{picture};
  message.userId = settings.msUserId();
  message.host = settings.msHost();
  message.port = settings.msPort();
  SendEMail(message, true);
  // The picture is deleted as soon as SendEMail returns.
  QFile::remove(picture);
  panel.ShowHidePanel(QStringLiteral("Processing Request"), false);
}
