#pragma once
// The selected features of one map layer, and the symbol that draws them.
//
// Membership is kept as feature ids of the source layer, which follow the data set's numbering
// (cv::mc::OpenDataSet) whoever changes it, so that drawing, counting and reading the
// selected records never copy a feature. Combining follows shapes rather than ids: a feature counts
// as selected when a selected feature has an identical shape, so two features of the same shape
// are never both added to a selection that already holds one of them, and toggling or removing
// one of them takes out the other. Identical shapes are found through the source layer's spatial
// index (a search with the relation "identical" narrowed to the selected ids), never by reading
// the whole selection.

#include <QDir>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "component/field_types.h"
#include "component/geometry_types.h"
#include "component/symbol.h"

namespace cv::mc {
class MapLayer;
class RecordSet;
}

// How a search result is merged into a selection.
enum TSelectionMode { selectionAdd = 0, selectionToggle = 1, selectionRemove = 2, selectionKeepCommon = 3 };

class TMapSelection {
public:
  std::shared_ptr<cv::mc::MapLayer> SourceLayer() const { return source_; }
  // Forgets the current selection and selects within another layer from now on.
  void Bind(std::shared_ptr<cv::mc::MapLayer> source);
  // Forgets the selection and its source layer; the next selection binds afresh.
  void Clear();
  int Count() const;
  bool Contains(qint64 id) const;
  // Whether a selected feature has a shape identical to shape (in the source layer's coordinates).
  bool Contains(const cv::mc::Shape& shape) const;
  // The selected ids, as the data set numbers its records now: a change written through any layer
  // on the same data set (another theme, another map window) is followed.
  const std::set<qint64>& Ids() const;
  // Merges features of the source layer by mode (TSelectionMode); nothing happens while unbound.
  void Combine(const std::vector<qint64>& ids, int mode);
  // The box around the selected shapes, in the source layer's coordinates; none when empty.
  std::optional<cv::mc::Rect> Extent() const;
  // The selected records of the source layer (null while unbound).
  std::unique_ptr<cv::mc::RecordSet> Records() const;

  // Writes the selected features with all their attributes to the selection's shapefile in
  // folder and gives its full name; empty while unbound or when it cannot be written. The file is
  // "_sel" + number + ".shp", the number taken when first written (the next one whose ".shp" does
  // not exist) and kept for the selection's life; each write replaces the files whole, and
  // clearing, binding anew and destroying the selection delete them.
  QString WriteShapefile(const QString& folder);
  // The name a source field has in the selection's shapefile: blanks and "#" become "_", cut to
  // 10 characters.
  static QString ShapefileFieldName(const QString& sourceField);

  TMapSelection() = default;
  TMapSelection(const TMapSelection&) = delete;
  TMapSelection& operator=(const TMapSelection&) = delete;
  // Deletes the selection's shapefile.
  ~TMapSelection();

  bool HasSymbol() const { return symbol_ != nullptr; }
  const cv::mc::Symbol* Symbol() const { return symbol_.get(); }
  void SetSymbol(const cv::mc::Symbol& symbol);
  // The symbol's colour value; yellow (65535) when there is no symbol.
  int SymbolColour() const;
  void SetSymbolColour(int colour);
  // A copy of a theme's symbol drawn in yellow.
  void InitialiseFromSymbol(const cv::mc::Symbol& themeSymbol);

private:
  // The selected ids whose shapes are identical to shape.
  std::vector<qint64> IdenticalTo(const cv::mc::Shape& shape) const;
  // The selected features that match feature id of the source layer: those of an identical shape
  // and the feature itself.
  std::vector<qint64> SelectedMatching(qint64 id) const;
  void Add(const std::vector<qint64>& ids);
  void Toggle(const std::vector<qint64>& ids);
  void Remove(const std::vector<qint64>& ids);
  void KeepCommon(const std::vector<qint64>& ids);

  void DeleteShapefile();
  // Brings the ids up to the data set's revision.
  void Follow() const;

  std::shared_ptr<cv::mc::MapLayer> source_;
  mutable std::set<qint64> ids_;
  mutable quint64 revision_ = 0;  // of the data set, when the ids were last brought up to it
  QString file_;  // the selection's shapefile (empty: never written)
  std::unique_ptr<cv::mc::Symbol> symbol_;
};

// The records of these features of a layer, in id order.
std::unique_ptr<cv::mc::RecordSet> RecordsWithIds(const cv::mc::MapLayer& layer, const std::set<qint64>& ids);
// The table of a shapefile written from features with these fields: each source field under its
// shapefile name (TMapSelection::ShapefileFieldName, made unique when two come out the same), reals
// 19 wide with 8 decimals, booleans 1 wide, dates without decimals, text and unknown types as text.
cv::mc::TableDescription ShapefileTableDescription(const QList<cv::mc::FieldInfo>& source);
