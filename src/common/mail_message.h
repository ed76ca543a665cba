#pragma once
// An e-mail as the system sends it: the fields a sender fills in, the address lists made from
// them, and the message text (MIME, multipart with the attachments in base64) handed to the SMTP
// server.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The fields of one message and the server that takes it.
struct TEMailMessage {
  QString to;    // addresses separated by ";"
  QString copy;  // addresses separated by ";"
  QString subject;
  QString senderName;
  QString senderAddress;
  QStringList attachments;  // file names
  QStringList body;         // lines
  QString host;
  int port = 25;
  QString userId;
};

// Addresses separated by ";", each trimmed of blanks; empty entries are left out.
QStringList SplitAddresses(const QString& addresses);
// A bare mailbox: local part "@" domain, with no blank, control character or the characters
// that would end or nest it in a header ("<>,;:\"()[]\\").
bool IsMailAddress(const QString& address);

// The text with every control character (CR and LF among them) made a blank.
QString WithoutControlCharacters(QString text);

// One header value on one line whatever the text holds: control characters (CR and LF among them)
// become blanks, and text that is not plain printable ASCII, or too long for one line, is
// written as encoded words.
QByteArray EncodeHeaderText(const QString& text);

// The whole message, lines ending in CR LF. The addresses must have passed IsMailAddress; the
// attachments are read here: error says which one could not be read (the result is then empty).
QByteArray ComposeMailMessage(const TEMailMessage& message, const QStringList& to, const QStringList& copy,
                              const QDateTime& date, QString* error);
