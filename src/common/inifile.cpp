/*
 * Keeps an INI file as a list of lines, each with its original text and, when it has one, its name
 * and value. The constructor reads the file and parse sorts every line into the preamble or the
 * section it follows. Reads go through findValue, which builds a case-folded lookup the first time
 * it is needed. Writers edit the Line and Section lists in place, and those that change something
 * end in save, which drops the lookup and writes every line back in order. m_lastError holds the
 * message of the latest failure and is never cleared on success.
 */
#include "common/inifile.h"

#include "common/fields.h"
#include "common/paths.h"
#include "common/textcodec.h"

#include <QDir>
#include <QFileInfo>

namespace cv {
namespace {

// Every name match except findValue's lookup uses this case-insensitive comparison, so "[Main]"
// and "[MAIN]" are the same section.
bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names and values live on one line of the file.
QString oneLine(const QString& text) {
  // Each CR and LF becomes a blank instead of being removed, so "a\r\nb" turns into "a  b", with
  // two blanks.
  QString result = text;
  result.replace(u'\r', u' ');
  result.replace(u'\n', u' ');
  return result;
}

bool isBlankLine(const QString& text) {
  return text.trimmed().isEmpty();
}

}  // namespace

// A path that is not a regular file, such as a missing one or a folder, leaves the store empty.
// readTextFile gets m_lastError for its message, and a false return also leaves the store empty.
IniFile::IniFile(const QString& path) : m_path(resolvePath(path)) {
  if (!QFileInfo(m_path).isFile())
    return;
  QStringList lines;
  if (readTextFile(m_path, lines, &m_lastError))
    parse(lines);
}

void IniFile::parse(const QStringList& lines) {
  // target is set again right after each append to m_sections, so the pointer into the last
  // section's lines stays valid even if the list reallocates.
  QList<Line>* target = &m_preamble;
  for (const QString& text : lines) {
    const QString trimmed = text.trimmed();
    const qsizetype close = trimmed.indexOf(u']');
    // A header needs "[" first and a "]" later on the trimmed line. "  [ Roads ] ; x" gives the
    // name "Roads", and the whole raw line is kept as the header text; "[]" gives an empty name.
    if (trimmed.startsWith(u'[') && close > 0) {
      m_sections.append(Section{trimmed.mid(1, close - 1).trimmed(), text, {}});
      target = &m_sections.last().lines;
      continue;
    }
    // The raw text is kept for every line, so a line that no writer touches is written back
    // exactly as it was read.
    Line line{text, {}, {}};
    const qsizetype equals = text.indexOf(u'=');
    // equals is found in the untrimmed text, so "  =x" has equals 2 but a name that trims to
    // empty, and it is then treated like a comment line.
    if (!trimmed.startsWith(u';') && equals > 0) {
      line.name = text.left(equals).trimmed();
      line.value = text.mid(equals + 1).trimmed();
    }
    target->append(line);
  }
}

QString IniFile::path() const {
  return m_path;
}

IniFile::Section* IniFile::findSection(const QString& section) {
  for (Section& candidate : m_sections)
    if (sameName(candidate.name, section))
      return &candidate;
  return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& section) const {
  for (const Section& candidate : m_sections)
    if (sameName(candidate.name, section))
      return &candidate;
  return nullptr;
}

// When section names repeat, only the first section of each folded name is indexed, and within it
// only the first line of each name. The stored pointers point into m_sections, so they hold only
// until the lists change, which is why save clears the index.
const IniFile::Line* IniFile::findValue(const QString& section, const QString& name) const {
  if (!m_indexed) {
    for (const Section& candidate : m_sections) {
      const QString folded = candidate.name.toCaseFolded();
      if (m_index.contains(folded))
        continue;
      QHash<QString, const Line*>& values = m_index[folded];
      for (const Line& line : candidate.lines)
        if (!line.name.isEmpty() && !values.contains(line.name.toCaseFolded()))
          values.insert(line.name.toCaseFolded(), &line);
    }
    m_indexed = true;
  }
  // The section name is only case-folded here, not trimmed, while the value name is also trimmed.
  const auto values = m_index.constFind(section.toCaseFolded());
  if (values == m_index.cend())
    return nullptr;
  return values->value(name.trimmed().toCaseFolded(), nullptr);
}

bool IniFile::sectionExists(const QString& section) const {
  return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& name) const {
  return findValue(section, name) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& name,
                            const QString& def) const {
  const Line* line = findValue(section, name);
  return line ? line->value : def;
}

int IniFile::readInteger(const QString& section, const QString& name, int def) const {
  const Line* line = findValue(section, name);
  // The stored value is already trimmed. A value such as "12abc" falls back to def through
  // toInteger.
  return line ? toInteger(line->value, def) : def;
}

double IniFile::readFloat(const QString& section, const QString& name, double def) const {
  const Line* line = findValue(section, name);
  return line ? toNumber(line->value, def) : def;
}

bool IniFile::readBool(const QString& section, const QString& name, bool def) const {
  const Line* line = findValue(section, name);
  if (!line)
    return def;
  const QString value = line->value;
  // The comparison is exact apart from case, so " 1" cannot occur after parsing, but "yes" or "on"
  // give def.
  if (value == u"1" || sameName(value, QStringLiteral("true")))
    return true;
  if (value == u"0" || sameName(value, QStringLiteral("false")))
    return false;
  return def;
}

// Duplicate sections appear once, spelled as in the first of them.
QStringList IniFile::sections() const {
  QStringList names;
  for (const Section& section : m_sections)
    if (!names.contains(section.name, Qt::CaseInsensitive))
      names.append(section.name);
  return names;
}

QStringList IniFile::valueNames(const QString& section) const {
  QStringList names;
  if (const Section* found = findSection(section))
    for (const Line& line : found->lines)
      if (!line.name.isEmpty() && !names.contains(line.name, Qt::CaseInsensitive))
        names.append(line.name);
  return names;
}

bool IniFile::writeString(const QString& section, const QString& name, const QString& value) {
  // All three parts pass through oneLine and are trimmed, so a value cannot spill onto a second
  // line. Leading and trailing blanks in the value are lost, as parse would lose them anyway.
  const QString sectionName = oneLine(section).trimmed();
  const QString valueName = oneLine(name).trimmed();
  const QString text = oneLine(value).trimmed();
  // These are the names that would parse back differently: "=" would split the name, a leading "["
  // can look like a header, and a leading ";" makes a comment.
  if (valueName.isEmpty() || valueName.contains(u'=') || valueName.startsWith(u'[') ||
      valueName.startsWith(u';')) {
    m_lastError = QStringLiteral("Invalid value name \"%1\"").arg(name);
    return false;
  }

  Section* target = findSection(sectionName);
  if (!target) {
    // A new section is set off from earlier text by one blank line, unless the last line is
    // already blank. A file with no lines gets no leading blank line.
    QList<Line>& previous = m_sections.isEmpty() ? m_preamble : m_sections.last().lines;
    const bool fileHasText = !m_preamble.isEmpty() || !m_sections.isEmpty();
    if (fileHasText && (previous.isEmpty() || !isBlankLine(previous.last().text)))
      previous.append(Line{});
    m_sections.append(Section{sectionName, u'[' + sectionName + u']', {}});
    target = &m_sections.last();
  }

  // Only the first line of the name in the first matching section changes. Its text is rebuilt as
  // "name=value", so any spacing around "=" on that line is lost.
  for (Line& line : target->lines) {
    if (!line.name.isEmpty() && sameName(line.name, valueName)) {
      line.value = text;
      line.text = line.name + u'=' + text;
      return save();
    }
  }

  // A new value goes after the last value of the section (or its last text line).
  qsizetype insertAt = 0;
  // Lines ["a=1", "", "; note"] give insertAt 1, so the new value goes right after "a=1". A
  // section without values uses its last non-blank line instead, and a section of blank lines only
  // gets the value at its front.
  for (qsizetype i = 0; i < target->lines.size(); ++i)
    if (!target->lines.at(i).name.isEmpty())
      insertAt = i + 1;
  if (insertAt == 0)
    for (qsizetype i = 0; i < target->lines.size(); ++i)
      if (!isBlankLine(target->lines.at(i).text))
        insertAt = i + 1;
  target->lines.insert(insertAt, Line{valueName + u'=' + text, valueName, text});
  return save();
}

bool IniFile::writeInteger(const QString& section, const QString& name, int value) {
  return writeString(section, name, QString::number(value));
}

bool IniFile::writeFloat(const QString& section, const QString& name, double value) {
  return writeString(section, name, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

bool IniFile::writeBool(const QString& section, const QString& name, bool value) {
  return writeString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A missing section counts as success. Every line of the name is removed, but only from the first
// section of that name.
bool IniFile::deleteValue(const QString& section, const QString& name) {
  Section* target = findSection(section);
  if (!target)
    return true;
  const qsizetype removed = target->lines.removeIf([&](const Line& line) {
    return !line.name.isEmpty() && sameName(line.name, name.trimmed());
  });
  return removed == 0 || save();
}

bool IniFile::eraseSection(const QString& section) {
  // Every section of that name is removed, duplicates included, together with all of their lines.
  const qsizetype removed = m_sections.removeIf(
      [&](const Section& candidate) { return sameName(candidate.name, section); });
  return removed == 0 || save();
}

bool IniFile::renameSection(const QString& from, const QString& to) {
  const QString newName = oneLine(to).trimmed();
  if (!findSection(from)) {
    m_lastError = QStringLiteral("No section [%1]").arg(from);
    return false;
  }
  // Changing only the case of a name is allowed, because sameName then skips the clash check,
  // which would otherwise find the section itself.
  if (!sameName(from, newName) && findSection(newName)) {
    m_lastError = QStringLiteral("The section [%1] already exists").arg(newName);
    return false;
  }
  // Every section called "from" is renamed, so duplicate sections stay together under the new
  // name.
  for (Section& section : m_sections) {
    if (sameName(section.name, from)) {
      section.name = newName;
      section.header = u'[' + newName + u']';
    }
  }
  return save();
}

QString IniFile::lastError() const {
  return m_lastError;
}

bool IniFile::save() {
  // Lines may have moved or been removed, so the index pointers are dropped before anything else
  // happens.
  m_index.clear();
  m_indexed = false;
  QStringList lines;
  for (const Line& line : m_preamble)
    lines.append(line.text);
  for (const Section& section : m_sections) {
    lines.append(section.header);
    for (const Line& line : section.lines)
      lines.append(line.text);
  }
  const QString target = resolveOutputPath(m_path);
  const QString folder = extractFilePath(target);
  if (!folder.isEmpty() && !QDir().mkpath(folder)) {
    m_lastError = QStringLiteral("Cannot create the folder \"%1\"").arg(folder);
    return false;
  }
  return writeTextFile(target, lines, &m_lastError);
}

}  // namespace cv
