#pragma once
// The parts a theme owns besides its layer: its selection, attribute indices, edit log, editing
// properties, attribute-window layout and relates. Each is kept here as a small holder of what
// the map file records; the behaviour behind it belongs to the attribute, selection and editing
// subsystems.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <set>
#include <vector>

#include "component/geometry_types.h"
#include "component/symbol.h"
#include "document/field_index_manager.h"
#include "document/map_selection.h"

class TRelateTable;

// What one logged change did to a feature.
enum TEditAction { editNone = 0, editAdd = 1, editDelete = 2, editEdit = 3 };

// One logged change of a feature: its shape before and after (a null shape when there is none),
// and the record's field names and values before the change. FeatureId is the record the change
// was written to, as the data set numbered its records at revision IdRevision (see
// cv::mc::OpenDataSet, which follows it through later changes); -1 when unknown.
struct GEditFeature {
  cv::mc::Shape ShapeBefore;
  cv::mc::Shape ShapeAfter;
  TEditAction Action = editNone;
  int FieldCount = 0;
  bool Linked = false;  // undone together with the entry before it
  QVariantList FieldValues;
  QStringList FieldNames;
  qint64 FeatureId = -1;
  quint64 IdRevision = 0;
};

// The log of a theme's feature edits, oldest first; the editing subsystem records and undoes them.
class GEditFeatureList {
public:
  int Count() const { return int(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  GEditFeature& At(int index) { return *entries_[std::size_t(index)]; }
  const GEditFeature& At(int index) const { return *entries_[std::size_t(index)]; }
  GEditFeature& Append(GEditFeature entry) {
    entries_.push_back(std::make_unique<GEditFeature>(std::move(entry)));
    return *entries_.back();
  }
  // Records a change whose details nobody needs (an entry of action "none").
  void RecordEdit() { Append({}); }
  void RemoveLast() {
    if (!entries_.empty()) entries_.pop_back();
  }
  void Clear() { entries_.clear(); }

private:
  std::vector<std::unique_ptr<GEditFeature>> entries_;
};

// The editing settings of a theme, with their defaults.
struct GEditingProperties {
  QString FormCaption = QStringLiteral("Feature Attributes");
  QString FormFile;
  QString DefaultsFile;
  int LabelWidth = 100;
  int ControlWidth = 100;
  bool PromptOnDelete = true;
  bool PromptOnAdd = true;
  bool ClearSelectionAfterEdit = true;
  double XConstant = 0;
  double YConstant = 0;
  bool Exchange = false;
  bool NegateX = false;
  bool NegateY = false;
  int CoordinateDP = 2;
  double FeatureIdentityTolerance = 0.001;
  double FeatureInsertTolerance = 1e-6;
  double FeatureDuplicateTolerance = 1e-6;
  bool Snap = false;
  bool AutoSnap = false;
  int SnapMode = 0;
  QString SnapLayer;
  double SnapTolerance = 0.001;
  int FeatureInsertMode = 0;
  QString CC = QStringLiteral("0@5@0@8421504@0@true@false@@@-1@false@false");
  QString NC = QStringLiteral("0@5@0@255@0@true@false@@@-1@false@false");
  QString CL = QStringLiteral("1@1@2@8421504@0@true@false@@@-1@false@false");
  QString NL = QStringLiteral("1@1@0@255@0@true@false@@@-1@false@false");
  QString CP = QStringLiteral("2@0@0@16777215@0@true@true@FS_Rectangles@@-1@false@false");
  QString NP = QStringLiteral("2@0@1@16777215@255@true@false@@@-1@false@false");
  QString CT = QStringLiteral("Arial@8@false@false@12632256@false@0.00@5@6@0.00");
  bool DrawText = false;
  double TextOffset = 2.0;
  int DirectionDP = 4;
  int DistanceDP = 3;
  int DirectionNorth = 0;
  int DirectionUnit = 0;
  int DistanceUnit = 0;
  int TracingTolerance = 5;    // pixels
  int TracingInterval = 500;   // milliseconds (map files without it give 250)

  bool operator==(const GEditingProperties&) const = default;
};

// One column of the attribute window's layout.
struct TRecordSetColumn {
  QString FieldName;
  int Width = 100;
  bool Visible = true;
  int Position = -1;
  int Decimals = 3;
  QString DisplayName;
};

// The attribute window's layout of a theme.
struct TRecordSetSettings {
  std::vector<TRecordSetColumn> Columns;
  QString FontName = QStringLiteral("Verdana");
  int FontSize = 8;
  int FontStyle = 0;  // not kept in map files
  int Left = -1;
  int Top = -1;
  int Width = -1;
  int Height = -1;
  bool ShowFooters = false;
};

// A link from a theme to an external table (database table or data source).
struct TRelate {
  int Kind = 0;  // 0 database table, 1 data source
  QString Database;
  QString Table;
  QString ThemeField;
  QString TableField;
  QString User;
  QString Password;
  bool CheckFields = false;
  QString Server;
  int CommandType = 2;
  QString CommandText;
  QString DatabaseType;
  // While the theme's layer is related to the table: the table. Otherwise why it is not (a relate
  // read from a map file stays listed when its table cannot be reached).
  std::shared_ptr<TRelateTable> Opened;
  QString Error;
  // The table was not opened because the relate asks for what a relate may not do (load a
  // library that is not a registered driver, run more than one statement): the map is told.
  bool Refused = false;
};
