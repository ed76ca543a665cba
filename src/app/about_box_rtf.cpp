/*
 * Turns RTF bytes into a QTextDocument in one forward pass. read() walks the bytes and keeps a
 * stack of RtfState copies, one per open group. Control sequences go through controlSequence and
 * controlWord, which change the top state or insert text. Plain bytes pile up in m_bytesRun, and
 * flush() writes them out before every format or structure change, so each run keeps the format it
 * was collected under. Alignment belongs to the reader, not to a group, and is applied to the
 * current block before each insertion.
 */
#include "app/about_box_rtf.h"

#include "common/textcodec.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct RtfState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // The insertion divides this by two: 24 becomes 12 points.
  int halfPoints = 24;
  bool skip = false;     // inside a destination that is not shown
  int unicodeSkip = 1;   // characters that follow a \u as its fallback
};

// Destinations whose text is not part of the document.
const QSet<QString>& skippedDestinations() {
  // Matched only when the word is the first thing in its group. "{\fonttbl ...}" is hidden, while
  // "\info" in the middle of a group is ignored.
  static const QSet<QString> names{
      QStringLiteral("fonttbl"),   QStringLiteral("colortbl"),  QStringLiteral("stylesheet"),
      QStringLiteral("info"),      QStringLiteral("pict"),      QStringLiteral("object"),
      QStringLiteral("header"),    QStringLiteral("footer"),    QStringLiteral("headerl"),
      QStringLiteral("headerr"),   QStringLiteral("footerl"),   QStringLiteral("footerr"),
      QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
      QStringLiteral("themedata"), QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"),
      QStringLiteral("datastore"), QStringLiteral("generator"), QStringLiteral("xmlnstbl"),
      QStringLiteral("filetbl"),   QStringLiteral("revtbl"),    QStringLiteral("fldinst"),
  };
  return names;
}

class RtfReader {
public:
  RtfReader(const QByteArray& bytes, QTextDocument& document) : m_bytes(bytes), m_cursor(&document) {}

  void read() {
    // The base state is never popped, because '}' only pops while more than one state remains.
    // Extra closing braces therefore keep the current formatting.
    m_stack.append(RtfState());
    while (m_pos < m_bytes.size()) {
      const char c = m_bytes[m_pos++];
      if (c == '{') {
        flush();
        // A group begins as a copy of the enclosing state. Its changes, including skip, vanish
        // when it closes, and skip also reaches the groups nested in it.
        m_stack.append(m_stack.last());
        // Any byte or control sequence after '{' clears this, so only the group's first control
        // word can name a destination.
        m_groupStart = true;
        continue;
      }
      if (c == '}') {
        flush();
        if (m_stack.size() > 1) m_stack.removeLast();
        m_groupStart = false;
        continue;
      }
      if (c == '\\') {
        controlSequence();
        m_groupStart = false;
        continue;
      }
      m_groupStart = false;
      // Raw line breaks are layout in the RTF source, not text; paragraphs come only from \par and
      // its kin.
      if (c == '\r' || c == '\n') continue;
      if (m_pendingSkip > 0) {
        --m_pendingSkip;
        continue;
      }
      m_bytesRun.append(c);
    }
    flush();
  }

private:
  RtfState& state() { return m_stack.last(); }

  void controlSequence() {
    // A backslash as the very last byte is dropped.
    if (m_pos >= m_bytes.size()) return;
    const char c = m_bytes[m_pos];
    if (!isAlpha(c)) {
      ++m_pos;
      switch (c) {
        case '\\': case '{': case '}': literal(c); break;
        case '~': text(QString(QChar(0x00A0))); break;
        case '_': text(QStringLiteral("-")); break;
        // \* hides the whole group, whichever word follows it.
        case '*': flush(); state().skip = true; break;
        case '\'': hexByte(); break;
        // A backslash followed by a line break counts as a paragraph break.
        case '\r': case '\n': paragraph(); break;
        default: break;   // \- optional hyphen, \: index entry and the like
      }
      return;
    }
    const qsizetype start = m_pos;
    while (m_pos < m_bytes.size() && isAlpha(m_bytes[m_pos])) ++m_pos;
    // For "\fs28 x" this yields word "fs" and value 28, and the single delimiting space is
    // consumed.
    const QString word = QString::fromLatin1(m_bytes.mid(start, m_pos - start));
    bool hasValue = false;
    int value = 0;
    const qsizetype numberStart = m_pos;
    if (m_pos < m_bytes.size() && (m_bytes[m_pos] == '-' || isDigit(m_bytes[m_pos]))) {
      ++m_pos;
      while (m_pos < m_bytes.size() && isDigit(m_bytes[m_pos])) ++m_pos;
      bool ok = false;
      // A lone "-", or a number too large for int, leaves hasValue false, so the word acts as if
      // it had no parameter.
      value = QString::fromLatin1(m_bytes.mid(numberStart, m_pos - numberStart)).toInt(&ok);
      hasValue = ok;
    }
    // Only one space is eaten; any further spaces are text.
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ') ++m_pos;
    controlWord(word, hasValue, value);
  }

  void controlWord(const QString& word, bool hasValue, int value) {
    if (m_groupStart && skippedDestinations().contains(word)) {
      flush();
      state().skip = true;
      return;
    }
    // "\b" and "\b1" switch bold on; "\b0" switches it off.
    const bool on = !hasValue || value != 0;
    if (word == u"par" || word == u"sect" || word == u"page") {
      paragraph();
    } else if (word == u"line") {
      text(QString(QChar::LineSeparator));
    } else if (word == u"tab") {
      text(QStringLiteral("\t"));
    } else if (word == u"b") {
      setFormat([on](RtfState& s) { s.bold = on; });
    } else if (word == u"i") {
      setFormat([on](RtfState& s) { s.italic = on; });
    } else if (word == u"ul") {
      setFormat([on](RtfState& s) { s.underline = on; });
    } else if (word == u"ulnone") {
      setFormat([](RtfState& s) { s.underline = false; });
    } else if (word == u"fs" && hasValue && value > 0) {
      setFormat([value](RtfState& s) { s.halfPoints = value; });
    } else if (word == u"plain") {
      setFormat([](RtfState& s) { s.bold = s.italic = s.underline = false; s.halfPoints = 24; });
    } else if (word == u"pard") {
      flush();
      // Alignment is the only paragraph property kept, so it is the only one \pard resets.
      m_alignment = Qt::AlignLeft;
    } else if (word == u"qc" || word == u"ql" || word == u"qr" || word == u"qj") {
      flush();
      m_alignment = word == u"qc" ? Qt::AlignHCenter : word == u"qr" ? Qt::AlignRight
                  : word == u"qj" ? Qt::AlignJustify : Qt::AlignLeft;
    } else if (word == u"uc" && hasValue) {
      state().unicodeSkip = qMax(0, value);
    } else if (word == u"u" && hasValue) {
      text(QString(QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value))));
      m_pendingSkip = state().unicodeSkip;
    } else if (word == u"emdash") {
      text(QString(QChar(0x2014)));
    } else if (word == u"endash") {
      text(QString(QChar(0x2013)));
    } else if (word == u"bullet") {
      text(QString(QChar(0x2022)));
    } else if (word == u"lquote" || word == u"rquote") {
      text(QString(QChar(word == u"lquote" ? 0x2018 : 0x2019)));
    } else if (word == u"ldblquote" || word == u"rdblquote") {
      text(QString(QChar(word == u"ldblquote" ? 0x201C : 0x201D)));
    }
  }

  void hexByte() {
    // With fewer than two bytes left, the position does not move, and the remaining byte is read
    // as ordinary input.
    if (m_pos + 2 > m_bytes.size()) return;
    bool ok = false;
    const int byte = QString::fromLatin1(m_bytes.mid(m_pos, 2)).toInt(&ok, 16);
    m_pos += 2;
    // Invalid hex digits still consume both bytes but insert nothing.
    if (!ok) return;
    if (m_pendingSkip > 0) {
      --m_pendingSkip;
      return;
    }
    // The byte joins the run instead of being decoded alone, so a multibyte UTF-8 character
    // written as several \'xx escapes decodes as one character.
    m_bytesRun.append(static_cast<char>(byte));
  }

  void literal(char c) {
    if (m_pendingSkip > 0) {
      --m_pendingSkip;
      return;
    }
    m_bytesRun.append(c);
  }

  template <typename Change>
  void setFormat(Change change) {
    flush();
    change(state());
  }

  void text(const QString& value) {
    flush();
    insert(value);
  }

  void paragraph() {
    flush();
    // A hidden destination emits no paragraph breaks either.
    if (state().skip) return;
    // Alignment is set before the break, so the finished block keeps it. insertBlock gives the new
    // block the current block format, so the alignment carries on.
    applyAlignment();
    m_cursor.insertBlock();
  }

  // Bytes collected since the last change are decoded together (Windows-1252 unless they are
  // valid UTF-8) and inserted with the current format.
  void flush() {
    if (m_bytesRun.isEmpty()) return;
    const QByteArray run = m_bytesRun;
    m_bytesRun.clear();
    insert(cv::decodeText(run));
  }

  void insert(const QString& value) {
    // Hidden or empty text does not set m_any. A file that has only tables or line breaks
    // therefore counts as empty.
    if (state().skip || value.isEmpty()) return;
    QTextCharFormat format;
    format.setFontWeight(state().bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(state().italic);
    format.setFontUnderline(state().underline);
    // For example, \fs28 gives 14-point text.
    format.setFontPointSize(state().halfPoints / 2.0);
    applyAlignment();
    m_cursor.insertText(value, format);
    m_any = true;
  }

  void applyAlignment() {
    QTextBlockFormat block = m_cursor.blockFormat();
    if (block.alignment() != m_alignment) {
      block.setAlignment(m_alignment);
      m_cursor.setBlockFormat(block);
    }
  }

  static bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

public:
  bool any() const { return m_any; }

private:
  const QByteArray& m_bytes;
  qsizetype m_pos = 0;
  QTextCursor m_cursor;
  QList<RtfState> m_stack;
  QByteArray m_bytesRun;
  Qt::Alignment m_alignment = Qt::AlignLeft;
  bool m_groupStart = false;
  bool m_any = false;
  int m_pendingSkip = 0;
};

}  // namespace

bool LoadRichText(const QByteArray& bytes, QTextDocument& document) {
  document.clear();
  // Leading whitespace before "{\rtf" is allowed; anything else is taken as plain text.
  if (!bytes.trimmed().startsWith("{\\rtf")) {
    document.setPlainText(cv::decodeText(bytes));
    return !document.isEmpty();
  }
  RtfReader reader(bytes, document);
  reader.read();
  // True only when some visible text was inserted through insert().
  return reader.any();
}
