#pragma once
// A geocode index: a tree of named places held in memory, described by a header file (.gix, INI
// syntax) that names a dBASE table and, optionally, a prepared binary node file. The tree is read
// from the node file when it exists, otherwise built from the table (and the shapefile beside it).
// The system reads node files but never writes them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "geocoding/geo_level_parameters.h"
#include "geocoding/geo_node.h"

class TGeoMatchList;

// How a chosen match is shown on the map.
enum TGeocodeZoomMode {
  geoToScale = 0,  // centred on the place at the index's zoom scale
  geoToShape = 1,  // the extent of the place
};

class TGeoIndex;

// The most levels an index may have: far more than any index has, and few enough that walking a
// tree level by level (loading, searching) never runs out of stack. A header asking for more, and
// a node file nested deeper, are refused.
constexpr int kGeoMaxLevels = 256;

// Progress of a long load or build: position of count done, and what is being done.
using TGeoIndexOnProgress = std::function<void(TGeoIndex* sender, qint64 position, qint64 count, const QString& information)>;

// One level of an entry: its key and, at a located level, its location.
struct TGeoEntryLevel {
  QByteArray Key;
  // 0 none; 1 integer point, 2 integer rectangle, 3 double point, 4 double rectangle.
  int LocationType = 0;
  double Coordinates[4] = {0, 0, 0, 0};  // x, y or xmin, ymin, xmax, ymax
};

class TGeoIndex {
public:
  TGeoIndex();
  ~TGeoIndex();
  TGeoIndex(const TGeoIndex&) = delete;
  TGeoIndex& operator=(const TGeoIndex&) = delete;

  TGeoNode* Root() const { return root_.get(); }

  const QStringList& Parameters() const { return parameters_; }
  void SetParameters(const QStringList& lines);
  QStringList SearchMasks;
  QString TableName;
  QString FileName;
  QString IndexName() const { return indexName_; }
  void SetIndexName(const QString& name);  // renames the root too
  QString HeaderName;
  QChar FieldSeperator = QLatin1Char('@');
  bool HighPrecision = false;
  bool CaseSensitive = false;
  double ZoomScale = 1000;
  TGeocodeZoomMode ZoomMode = geoToScale;
  TGeoIndexOnProgress OnProgress;

  int LevelCount() const { return int(levels_.size()); }
  // The parsed parameter line of a level (counted from 0); the defaults outside 0 .. LevelCount - 1.
  const TGeoLevelParameters& Level(int level) const;
  QString LevelExpression(int level) const { return Level(level).Expression; }
  int LevelGrowth(int level) const { return Level(level).Growth; }
  bool LevelAllowEmpty(int level) const { return Level(level).AllowEmpty; }
  bool LevelDuplicates(int level) const { return Level(level).Duplicates; }
  bool LevelLocated(int level) const { return Level(level).Located; }
  bool LevelNumeric(int level) const { return Level(level).Numeric; }
  int LevelImage(int level) const { return Level(level).Image; }

  // Nodes in the tree, the root included.
  qint64 Count() const { return root_->SubtreeCount(); }

  // Reads the header file and, with loadNodes, fills the tree from the node file or the table.
  // False when the header file does not exist (nothing changes then), and false with Error() set
  // when the tree cannot be loaded: the node file is damaged, the table or shapefile cannot be
  // read, or neither the node file nor the table is there; false with Error() set and nothing
  // loaded when the header names more than kGeoMaxLevels levels.
  bool LoadFromFile(const QString& headerPath, bool loadNodes);
  // Writes the header file (to a temporary file renamed over the old one) and sets HeaderName.
  // False with Error() set when it cannot be written.
  bool SaveToFile(const QString& headerPath);

  // Inserts one entry line; true when every level was inserted.
  bool AddEntry(const QString& line);
  // The same for an entry already split into its levels.
  bool AddEntryLevels(const std::vector<TGeoEntryLevel>& levels);
  // Builds the tree from TableName, with the shapefile beside it when withShapes is set. False
  // with Error() set when the table or the shapefile cannot be read (the tree keeps what was built).
  bool BuildFromTable(bool withShapes);
  // Reads a node file held in memory into a new tree; name stands for the file in messages. False
  // with Error() set (and the tree left empty) when the file is damaged.
  bool LoadNodes(const QByteArray& bytes, const QString& name);

  // Adds the matches of the search text to the list (upper-cased first unless CaseSensitive); true
  // when the list is not empty afterwards.
  bool Search(const QString& text, TGeoMatchList& matches);

  QString Error() const { return error_; }
  void ReportProgress(qint64 position, qint64 count, const QString& information);

private:
  void resetRoot();

  std::unique_ptr<TGeoNode> root_;
  QStringList parameters_;
  std::vector<TGeoLevelParameters> levels_;
  QString indexName_;
  QString error_;
};
