#pragma once
// Where the editing commands write a theme's features, so that the data set on disk is never left
// half-written.
//
// A shapefile is three files (.shp, .shx, .dbf) that OGR rewrites piece by piece, so a process
// killed while many records are being written would leave them disagreeing. A command that changes
// several records therefore writes "staged": into a copy of the three files in a hidden folder
// beside them, and the copy replaces the originals by rename only once every record was written.
// Until then the originals are untouched; a kill leaves the old records, a finished command the new.
// Before renaming, a marker file is written into the hidden folder; the next editor of the data
// set finds a marked copy whose renames a kill interrupted and completes them, and removes an
// unmarked (half-written) copy.
//
// A single added or changed record is written in place: OGR's shapefile driver writes the
// record's bytes first and the headers and index entry that make it count afterwards, and every
// write is synced, so a kill in between leaves a file that still reads (with or without that one
// record). A delete is staged even alone: after it OGR packs the shapefile, rewriting all three
// files and renumbering the records after the deleted one (so runs delete the highest id first).
// Other kinds of data set (GeoPackage, PostGIS) are written in place; their own
// transactions keep each write whole.

#include <QString>
#include <memory>
#include <vector>

class TLayer;
namespace cv::mc {
class MapLayer;
class RecordSet;
}  // namespace cv::mc

class TFeatureEditor {
public:
  enum class Mode { InPlace, Staged };
  TFeatureEditor(TLayer& layer, Mode mode);
  // Discards an uncommitted staged copy.
  ~TFeatureEditor();
  TFeatureEditor(const TFeatureEditor&) = delete;
  TFeatureEditor& operator=(const TFeatureEditor&) = delete;

  // Checks that the data set can be written and, when staged, makes the copy; false with Error().
  bool Begin();
  // The records with the given ids of the data set written to (none: a set to add records with);
  // null with Error() set. Every record set must be gone before Commit.
  std::unique_ptr<cv::mc::RecordSet> Records(std::vector<qint64> ids = {});
  // The layer written to: the copy when staged, the theme's own layer otherwise.
  cv::mc::MapLayer* Target() const { return target_.get(); }
  bool IsStaged() const { return staged_; }
  // Puts the written copy in place of the originals; false with Error() when it cannot.
  bool Commit();
  // Drops the staged copy; the originals stay as they were.
  void Rollback();
  QString Error() const { return error_; }

private:
  bool StageCopy();
  TLayer& layer_;
  bool staged_;
  bool begun_ = false;
  bool finished_ = false;
  std::shared_ptr<cv::mc::MapLayer> target_;
  QString shpPath_;     // the theme's shapefile (staged mode)
  QString stageFolder_;
  QString error_;
};

// Whether the data set numbers its records afresh after a delete (a shapefile, once packed): the
// ids above a deleted record then fall by one.
bool RenumbersAfterDelete(const cv::mc::MapLayer& layer);

// Completes or removes what a killed staged write left beside the shapefile; false with error
// set when a marked copy cannot be put in place.
bool RecoverStagedEdit(const QString& shpPath, QString* error = nullptr);
