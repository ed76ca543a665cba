/*
 * Builds an outgoing e-mail as raw bytes. Header helpers keep each header value on one line of
 * ASCII and turn anything else into RFC 2047 encoded words. ComposeMailMessage writes the headers,
 * then a base64 UTF-8 text part, then one base64 part per attachment, separated by a boundary made
 * from a fresh UUID. The address helpers split ";" lists and check bare mailboxes before
 * composing, which copies addresses into headers with toLatin1 and does not check them again.
 */
#include "common/mail_message.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QUuid>

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// A header line stays well inside the 998 characters SMTP allows.
constexpr int kLongestPlainHeader = 900;
// Raw bytes per encoded word, so that each word stays within 75 characters.
constexpr int kEncodedWordBytes = 45;
constexpr int kBase64LineLength = 76;

// Only 0x20 to 0x7E count, so a tab or any non-ASCII character sends the text down the
// encoded-word path.
bool isPlainAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

// RFC 2047 encoded words, folded one per line; a character is never split between two words.
QByteArray encodedWords(const QString& text) {
  QList<QByteArray> words;
  QByteArray chunk;
  // 45 raw bytes make 60 base64 characters, and with "=?UTF-8?B?" (10) and "?=" (2) a word is 72
  // characters, within the 75 allowed. A character whose bytes would pass 45 starts the next word.
  auto flush = [&] {
    if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (int i = 0; i < text.size(); ++i) {
    // A surrogate pair is taken as one character, so its UTF-8 bytes are never split between two
    // words.
    const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray character = text.mid(i, length).toUtf8();
    i += length - 1;
    if (chunk.size() + character.size() > kEncodedWordBytes) flush();
    chunk += character;
  }
  flush();
  // Words are folded with CR LF and a blank; the blank between adjacent encoded words is ignored
  // when they are decoded.
  return words.join(kCrLf + ' ');
}

// A display name: a quoted string when it is plain ASCII, otherwise encoded words.
QByteArray encodePhrase(const QString& name) {
  const QString clean = WithoutControlCharacters(name).trimmed();
  // Plain text that contains "=?" could be read as an encoded word, so it is encoded instead.
  if (!isPlainAscii(clean) || clean.size() > kLongestPlainHeader || clean.contains(QStringLiteral("=?")))
    return encodedWords(clean);
  QByteArray quoted = clean.toLatin1();
  // Backslashes are escaped before quotes. In the other order, the backslash added before a quote
  // would itself be doubled.
  quoted.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + quoted + '"';
}

QByteArray base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray lines;
  // Each 76-character line gains two bytes of CR LF, and the extra two cover a short last line.
  // Empty data gives an empty result.
  lines.reserve(encoded.size() + encoded.size() / kBase64LineLength * 2 + 2);
  for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength)
    lines += encoded.mid(at, kBase64LineLength) + kCrLf;
  return lines;
}

// A file name parameter: quoted when plain ASCII, otherwise in the extended UTF-8 form.
QByteArray fileNameParameter(const QString& name) {
  if (isPlainAscii(name) && !name.contains(u'"') && !name.contains(u'\\')) return "filename=\"" + name.toLatin1() + '"';
  // The name's UTF-8 bytes are percent-encoded apart from unreserved characters, so "é.pdf"
  // becomes "filename*=UTF-8''%C3%A9.pdf".
  return "filename*=UTF-8''" + QUrl::toPercentEncoding(name);
}

QByteArray header(const char* name, const QByteArray& value) { return QByteArray(name) + ": " + value + kCrLf; }

QByteArray addressList(const QStringList& addresses) { return addresses.join(QStringLiteral(", ")).toLatin1(); }

}  // namespace

QString WithoutControlCharacters(QString text) {
  // Tab, CR, LF and DEL all become blanks; characters at or above 0x80 are kept.
  for (QChar& c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
  return text;
}

QStringList SplitAddresses(const QString& addresses) {
  QStringList list;
  // "a@x; ;b@y" gives ["a@x", "b@y"].
  for (const QString& address : addresses.split(u';')) {
    const QString trimmed = address.trimmed();
    if (!trimmed.isEmpty()) list << trimmed;
  }
  return list;
}

bool IsMailAddress(const QString& address) {
  static const QString forbidden = QStringLiteral("<>,;:\"()[]\\");
  const qsizetype at = address.lastIndexOf(u'@');
  // There must be exactly one "@", neither first nor last, and at most 254 characters in all. "@b"
  // and "a@" fail, while "a@b" passes, since dots are not checked.
  if (at <= 0 || at == address.size() - 1 || address.count(u'@') != 1 || address.size() > 254) return false;
  for (QChar c : address)
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || forbidden.contains(c)) return false;
  return true;
}

QByteArray EncodeHeaderText(const QString& text) {
  const QString clean = WithoutControlCharacters(text);
  if (isPlainAscii(clean) && clean.size() <= kLongestPlainHeader && !clean.contains(QStringLiteral("=?")))
    return clean.toLatin1();
  return encodedWords(clean);
}

QByteArray ComposeMailMessage(const TEMailMessage& message, const QStringList& to, const QStringList& copy,
                              const QDateTime& date, QString* error) {
  // The boundary starts with "=_", which cannot occur inside base64 lines, where "=" appears only
  // as padding at the end, so it cannot clash with any part's content.
  const QByteArray boundary = "=_cartoveris_" + QUuid::createUuid().toByteArray(QUuid::Id128);
  const QByteArray domain = message.senderAddress.section(u'@', -1).toLatin1();

  QByteArray text;
  text += header("Date", date.toString(Qt::RFC2822Date).toLatin1());
  const QByteArray sender = '<' + message.senderAddress.toLatin1() + '>';
  text += header("From", message.senderName.trimmed().isEmpty() ? sender
                                                                  : encodePhrase(message.senderName) + ' ' + sender);
  text += header("Reply-To", sender);
  if (!to.isEmpty()) text += header("To", addressList(to));
  if (!copy.isEmpty()) text += header("Cc", addressList(copy));
  text += header("Subject", EncodeHeaderText(message.subject));
  // The Message-ID uses a second UUID together with the part of the sender's address after its
  // last "@".
  text += header("Message-ID", '<' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain + '>');
  text += header("X-Mailer", "Cartoveris");
  text += header("MIME-Version", "1.0");
  text += header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"');
  text += kCrLf;
  text += "This is a message in MIME format." + kCrLf;

  text += "--" + boundary + kCrLf;
  text += header("Content-Type", "text/plain; charset=UTF-8");
  text += header("Content-Transfer-Encoding", "base64");
  // The body lines are joined with CR LF and sent as UTF-8 in base64, so any characters and any
  // line length get through unchanged.
  text += kCrLf + base64Lines(message.body.join(QStringLiteral("\r\n")).toUtf8());

  const QMimeDatabase types;
  for (const QString& file : message.attachments) {
    QFile in(file);
    // Each attachment is read whole into memory. One unreadable file discards everything built so
    // far, and the result is empty.
    if (!in.open(QIODevice::ReadOnly)) {
      if (error)
        *error = QStringLiteral("The attachment ") + file + QStringLiteral(" could not be read: ") + in.errorString();
      return {};
    }
    const QString name = QFileInfo(file).fileName();
    text += "--" + boundary + kCrLf;
    // The MIME type is chosen from the file's extension only, and QMimeDatabase falls back to
    // application/octet-stream when nothing matches.
    text += header("Content-Type", types.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toLatin1());
    text += header("Content-Transfer-Encoding", "base64");
    text += header("Content-Disposition", "attachment; " + fileNameParameter(name));
    text += kCrLf + base64Lines(in.readAll());
  }
  text += "--" + boundary + "--" + kCrLf;
  return text;
}
