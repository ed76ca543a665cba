/*
 * Holds a geocode index: level parameters and settings read from an INI header, and a tree of
 * TGeoNode under a root named after the index. LoadFromFile reads the header, relocates the files
 * it names, and then fills the tree either from the node file (LoadNodes) or by building from the
 * table (BuildFromTable). AddEntry and AddEntryLevels add one path of nodes, one node per level,
 * for each entry. SaveToFile writes the header back through a temporary file. Failures set error_
 * and return false.
 */
#include "geocoding/geo_index.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cstdio>

#include "common/inifile.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "geocoding/geo_located_nodes.h"
#include "geocoding/geo_match.h"
#include "geocoding/geo_node_file_reader.h"
#include "geocoding/geo_search.h"
#include "geocoding/geo_table_builder.h"

namespace {

const QString kMain = QStringLiteral("Main");
const QString kParameters = QStringLiteral("Parameters");
const QString kSearchMasks = QStringLiteral("SearchMasks");

// Values of keys "1", "2", ... of a section, up to the first that is empty or missing.
QStringList numberedValues(const cv::IniFile& ini, const QString& section) {
  QStringList values;
  for (int i = 1;; ++i) {
    const QString value = ini.readString(section, QString::number(i), QString());
    if (value.isEmpty()) return values;
    values << value;
  }
}

// A relative path in the header is taken from the header's folder. A file the header names that
// is not where it says is looked for beside the header, and the header is told of the new place
// (a header that cannot be written keeps the old one).
QString relocated(const QString& stored, const QString& headerPath, const QString& key) {
  // Three places are tried in order: the relative path taken from the header's folder, the path as
  // stored, and the bare file name beside the header. Only the third case writes to the header.
  // When none exists, the stored text is returned unchanged.
  if (stored.isEmpty()) return stored;
  const QString fromHeader = cv::extractFilePath(headerPath) + stored;
  if (QDir::isRelativePath(cv::normalizeSeparators(stored)) && cv::fileExists(fromHeader)) return fromHeader;
  if (cv::fileExists(stored)) return stored;
  const QString besideHeader = cv::extractFilePath(headerPath) + cv::extractFileName(stored);
  if (!cv::fileExists(besideHeader)) return stored;
  cv::IniFile(headerPath).writeString(kMain, key, besideHeader);
  return besideHeader;
}

TGeoEntryLevel entryLevel(const QStringList& fields, int& next, bool located) {
  // Past the end of fields this returns an empty string but still advances next, so later levels
  // keep reading past the end consistently.
  const auto field = [&]() { return next < fields.size() ? fields[next++] : (++next, QString()); };
  TGeoEntryLevel level;
  level.Key = cv::encodeText(field().trimmed());
  if (!located) return level;
  const QString type = field().trimmed();
  // A type other than "1" to "4" leaves the level unlocated; only its one field is used up.
  const int numbers = (type == QLatin1String("1") || type == QLatin1String("3")) ? 2
                      : (type == QLatin1String("2") || type == QLatin1String("4")) ? 4
                                                                                    : 0;
  if (numbers == 0) return level;
  level.LocationType = type.toInt();
  // Types 1 and 2 read their coordinates as integers; types 3 and 4 read them as real numbers.
  const bool integers = level.LocationType <= 2;
  for (int i = 0; i < numbers; ++i) {
    const QString text = field().trimmed();
    level.Coordinates[i] = integers ? double(text.toInt()) : text.toDouble();  // no number reads as 0
  }
  return level;
}

}  // namespace

TGeoIndex::TGeoIndex() { resetRoot(); }

TGeoIndex::~TGeoIndex() = default;

// The root is always level 0, and its text is the current index name. Replacing it drops the whole
// previous tree.
void TGeoIndex::resetRoot() {
  root_ = std::make_unique<TGeoNode>(cv::encodeText(indexName_));
  root_->Level = 0;
}

// The raw lines are kept alongside the parsed levels so that SaveToFile writes them back exactly
// as read.
void TGeoIndex::SetParameters(const QStringList& lines) {
  parameters_ = lines;
  levels_.clear();
  for (const QString& line : lines) levels_.push_back(TGeoLevelParameters::fromLine(line));
}

// Out-of-range levels, -1 for example, get default-constructed parameters instead of failing.
const TGeoLevelParameters& TGeoIndex::Level(int level) const {
  static const TGeoLevelParameters defaults;
  return level >= 0 && level < LevelCount() ? levels_[size_t(level)] : defaults;
}

void TGeoIndex::SetIndexName(const QString& name) {
  indexName_ = name;
  root_->SetText(cv::encodeText(name));
}

void TGeoIndex::ReportProgress(qint64 position, qint64 count, const QString& information) {
  if (OnProgress) OnProgress(this, position, count, information);
}

bool TGeoIndex::LoadFromFile(const QString& headerPath, bool loadNodes) {
  // A missing header returns false before error_ is cleared, so any earlier message stays.
  if (!cv::fileExists(headerPath)) return false;
  const QString header = cv::resolvePath(headerPath);
  error_.clear();
  const cv::IniFile ini(header);
  indexName_ = ini.readString(kMain, QStringLiteral("Name"), QString());
  // The root is reset after the name is read, so the empty tree carries the new index name.
  resetRoot();
  TableName = ini.readString(kMain, QStringLiteral("DBFName"), QString());
  FileName = ini.readString(kMain, QStringLiteral("IdxName"), QString());
  // The key is read under the name "Seperator", the spelling that SaveToFile writes. Only its
  // first character is used, and an empty value gives '@'.
  const QString separator = ini.readString(kMain, QStringLiteral("Seperator"), QString());
  FieldSeperator = separator.isEmpty() ? QLatin1Char('@') : separator[0];
  HighPrecision = ini.readInteger(kMain, QStringLiteral("HighPrecision"), 0) != 0;
  CaseSensitive = ini.readInteger(kMain, QStringLiteral("CaseSensitive"), 1) != 0;
  ZoomScale = ini.readFloat(kMain, QStringLiteral("ZoomScale"), 1000);
  // Only 1 selects zooming to the shape; every other value zooms to ZoomScale.
  ZoomMode = ini.readInteger(kMain, QStringLiteral("ZoomMode"), 0) == 1 ? geoToShape : geoToScale;
  const QStringList parameters = numberedValues(ini, kParameters);
  if (parameters.size() > kGeoMaxLevels) {
    error_ = QStringLiteral("The geocode index %1 names %2 levels; an index has at most %3.")
                 .arg(header)
                 .arg(parameters.size())
                 .arg(kGeoMaxLevels);
    // On too many levels the parameters are cleared, but the name, paths and settings read above
    // stay set.
    SetParameters({});
    return false;
  }
  SetParameters(parameters);
  SearchMasks = numberedValues(ini, kSearchMasks);

  // Relocation may rewrite the header even when loadNodes is false.
  TableName = relocated(TableName, header, QStringLiteral("DBFName"));
  FileName = relocated(FileName, header, QStringLiteral("IdxName"));
  HeaderName = header;
  if (!loadNodes) return true;

  // A node file that exists is preferred over the table. The table build uses shapes only when a
  // .SHP file sits beside the table.
  if (!FileName.isEmpty() && cv::fileExists(FileName)) {
    QFile file(cv::resolvePath(FileName));
    if (!file.open(QIODevice::ReadOnly)) {
      error_ = QStringLiteral("Unable to read the geocode node file %1: %2").arg(FileName, file.errorString());
      return false;
    }
    return LoadNodes(file.readAll(), FileName);
  }
  if (!TableName.isEmpty() && cv::fileExists(TableName))
    return BuildFromTable(cv::fileExists(cv::changeFileExt(TableName, QStringLiteral(".SHP"))));
  error_ = QStringLiteral("The geocode index %1 names neither a node file nor a table that exists (node file \"%2\", "
                          "table \"%3\").")
               .arg(header, FileName, TableName);
  return false;
}

bool TGeoIndex::SaveToFile(const QString& headerPath) {
  const QString target = cv::resolveOutputPath(headerPath);
  // Written whole beside the target, then renamed over it: a failure leaves the old header.
  const QString temporary = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
  bool written = true;
  {
    cv::IniFile ini(temporary);
    const auto write = [&](const QString& section, const QString& key, const QString& value) {
      // After the first failed write, the rest are skipped.
      written = written && ini.writeString(section, key, value);
    };
    write(kMain, QStringLiteral("Name"), indexName_);
    write(kMain, QStringLiteral("DBFName"), TableName);
    write(kMain, QStringLiteral("IdxName"), FileName);
    write(kMain, QStringLiteral("Seperator"), QString(FieldSeperator));
    write(kMain, QStringLiteral("HighPrecision"), HighPrecision ? QStringLiteral("1") : QStringLiteral("0"));
    write(kMain, QStringLiteral("CaseSensitive"), CaseSensitive ? QStringLiteral("1") : QStringLiteral("0"));
    write(kMain, QStringLiteral("ZoomScale"), QString::number(ZoomScale, 'g', 15));
    write(kMain, QStringLiteral("ZoomMode"), QString::number(int(ZoomMode)));
    for (int i = 0; i < parameters_.size(); ++i) write(kParameters, QString::number(i + 1), parameters_[i]);
    for (int i = 0; i < SearchMasks.size(); ++i) write(kSearchMasks, QString::number(i + 1), SearchMasks[i]);
    if (!written) error_ = QStringLiteral("Unable to write the geocode index %1: %2").arg(target, ini.lastError());
  }
  if (written && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
    error_ = QStringLiteral("Unable to write the geocode index %1.").arg(target);
    written = false;
  }
  if (!written) {
    QFile::remove(temporary);
    return false;
  }
  // HeaderName changes only after a successful rename.
  HeaderName = target;
  return true;
}

bool TGeoIndex::AddEntry(const QString& line) {
  // Fields beyond those the levels use are ignored. Missing fields read as empty, which an
  // AllowEmpty level accepts.
  const QStringList fields = line.split(FieldSeperator);
  std::vector<TGeoEntryLevel> levels;
  int next = 0;
  for (int i = 0; i < LevelCount(); ++i) levels.push_back(entryLevel(fields, next, Level(i).Located));
  return AddEntryLevels(levels);
}

bool TGeoIndex::AddEntryLevels(const std::vector<TGeoEntryLevel>& levels) {
  TGeoNode* current = root_.get();
  for (int i = 0; i < LevelCount(); ++i) {
    const TGeoLevelParameters& level = Level(i);
    static const TGeoEntryLevel missing;
    const TGeoEntryLevel& entry = size_t(i) < levels.size() ? levels[size_t(i)] : missing;
    // An empty key at a level that does not allow it stops the walk; nodes already added for
    // earlier levels stay in the tree.
    if (entry.Key.isEmpty() && !level.AllowEmpty) return false;
    // Levels without location get type 0, whatever the entry holds.
    std::unique_ptr<TGeoNode> node = makeGeoNode(level.Located ? entry.LocationType : 0, entry.Key, entry.Coordinates);
    node->Image = quint8(qBound(0, level.Image, 255));
    node->Mode = level.Numeric ? compareNumeric : compareString;
    const TGeoNode::AddResult added = current->AddChild(node, level.Growth, level.Duplicates, true);
    // The walk continues from the child at the position AddChild reports, so the next level's node
    // goes under it.
    current = current->GetChild(added.Position);
  }
  return true;
}

bool TGeoIndex::BuildFromTable(bool withShapes) {
  error_.clear();
  TGeoTableBuilder builder(*this);
  if (builder.build(withShapes)) return true;
  error_ = builder.error();
  return false;
}

bool TGeoIndex::LoadNodes(const QByteArray& bytes, const QString& name) {
  error_.clear();
  // The root is reset before and after a failed read, so a damaged file leaves an empty tree under
  // the index name.
  resetRoot();
  TGeoNodeFileReader reader(*this);
  if (reader.read(bytes, *root_)) return true;
  error_ = QStringLiteral("The geocode node file %1 is damaged: %2").arg(name, reader.error());
  resetRoot();
  return false;
}

bool TGeoIndex::Search(const QString& text, TGeoMatchList& matches) {
  // The result is true when the search left at least one match in matches.
  TGeoSearch(*this, text).run(matches);
  return matches.Count() > 0;
}
