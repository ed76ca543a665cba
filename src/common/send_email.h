#pragma once
// Sending an e-mail over SMTP, the one way the system mails anything (the map window's
// "E-Mail View..." and the script command email).

#include "common/mail_message.h"

#include <functional>

// Sends message through its server (host, port, user identifier). With showDialog the compose
// dialog shows it first: Cancel ends without sending, and after a failure the dialog shows again
// with the values last entered. A failure is reported in an error box; without the dialog that
// ends the operation. True when the message was sent.
bool SendEMail(TEMailMessage message, bool showDialog);

// The error box text of a failed sending.
QString SendFailureText(const QString& reason);

// The compose dialog: shows the message to be completed and sent, false when the user cancelled.
// The windows install it when the program starts; until then a message that asks for the dialog
// is not sent.
using TMailComposer = std::function<bool(TEMailMessage& message)>;
void SetMailComposer(TMailComposer composer);
