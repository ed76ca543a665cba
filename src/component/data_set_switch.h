#pragma once
// How a shapefile's files change without ever being left half-written, whatever stops the writer
// (a kill, a full disk, a failed sync).
//
// Every writer holds the data set's lock (data_set_lock.h) and works in a hidden folder beside the
// data set, its working folder ("." + name + ".cartoveris-edit"), which only the lock's holder
// touches:
// - A write of several records (or of a new data set) goes to a copy of the files in the working
//   folder. Putting the copy in place checks it whole (CheckShapefile, every record), syncs its
//   files, writes a switch file listing the renames and syncs the folder: from then on the copy is
//   the data set. Each file is then renamed over its original, the data set's folder synced and
//   the working folder removed.
// - A write of one record in place first saves, in a journal in the working folder, every byte the
//   write can change (the headers, the record's bytes and index entry) and the files' sizes. Once the
//   record is written and the files synced, the journal goes; a failed write is rolled back from it.
// Whoever takes the lock next and finds the working folder (the next writer, or any program opening
// the data set while no writer holds the lock) finishes the work of the one before: a journal is
// rolled back, a switch whose file is there is completed, anything else is removed, so the data set
// is as it was before the write or after it.

#include <QString>
#include <QStringList>
#include <QVector>

namespace cv::mc {

// The working folder of the shapefile at shpPath.
QString WorkingFolderOf(const QString& shpPath);

// Copies the .shp, .shx and .dbf of shpPath into its working folder (the caller holds the lock)
// and gives the copy's .shp in copyShp; false with error (nothing left behind) when it cannot.
bool StageShapefileCopy(const QString& shpPath, QString& copyShp, QString& error);

// Puts the shapefile copy at copyShp (in the working folder of shpPath) in place of shpPath's
// files: its .shp, .shx and .dbf, and with replaceAll also its other files (.prj, .cpg), the old
// companions it lacks being removed. The caller holds the lock. False with error when the copy
// is damaged or cannot be synced (the originals then stay and the copy goes), or when a rename
// fails once the switch was written (the next open then completes it).
bool PutStagedCopyInPlace(const QString& shpPath, const QString& copyShp, bool replaceAll, QString& error);

// Finishes what the last writer left in the working folder of shpPath (the caller holds the
// lock): rolls a journal back, completes a written switch, removes anything else. False with
// error when that cannot be done (the working folder then stays for the next try).
bool RecoverWorkingFolder(const QString& shpPath, QString& error);

// For anyone opening the shapefile: when a working folder is there and no writer holds the lock,
// recovers it as above.
void RecoverAbandonedWork(const QString& shpPath);

// The journal of one record written in place (the caller holds the lock).
class ShapefileJournal {
public:
  // Saves what writing record id (an added record: id -1) can change and syncs the journal.
  bool begin(const QString& shpPath, qint64 id, QString& error);
  // Syncs the written files, checks that they agree and removes the journal; false (the journal
  // staying) when any of that fails.
  bool commit(QString& error);
  // Puts every saved byte back, restores the sizes, syncs and removes the journal.
  bool rollback(QString& error);
  bool isOpen() const { return !shpPath_.isEmpty(); }

private:
  QString shpPath_;
};

}  // namespace cv::mc
