#pragma once
// The steps every feature-changing command shares: the theme must allow editing; each record is
// logged, written and, on failure, taken back with its log entry; the changes of one run that
// touch several records are linked so that one undo reverses them, and are written staged (see
// TFeatureEditor) so that the data set holds either all of them or none.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

#include "component/geometry_types.h"
#include "editing/feature_editor.h"

class TLayer;
namespace cv::mc {
class RecordSet;
}

// The refusal for a theme without editing, and for a command given a theme of the wrong kind.
QString EditingNotEnabledMessage();
QString WrongThemeKindMessage();

// True when layer is a map theme with editing allowed; otherwise shows the refusal.
bool CheckEditingAllowed(const TLayer* layer);
// Whether the shape can be stored in the theme (points in point themes, lines in line themes,
// areas in polygon themes); false with a message saying why.
bool ShapeFitsTheme(const TLayer& layer, const cv::mc::Shape& shape, QString& error);

// Field values to store: name (any case) and value; a text value is read as the field's kind of
// value (a Boolean field is true for "true" in any case or "1"), and one that does not fit the
// field refuses the record; names the record lacks are skipped.
using TFieldValues = QList<QPair<QString, QVariant>>;

class TOperationProgress;

class TEditRun {
public:
  // several: the run may change more than one record.
  TEditRun(TLayer& layer, bool several);
  // Checks that the data set can be written; shows the error box and is false when not.
  bool Begin();
  // Each step logs and writes one record; on failure it shows the data set's error, cancels the
  // run (a staged run leaves the data set as it was) and gives -1 / false.
  qint64 Add(const cv::mc::Shape& shape, const TFieldValues& values);
  bool Change(qint64 id, const cv::mc::Shape* shape, const TFieldValues& values);
  bool Delete(qint64 id);
  // Puts the changes in place and tells the theme's attribute window; false (error shown) when
  // the run failed or its changes cannot be put in place.
  bool Finish();
  // The user stopped the run: a staged run leaves the data set as it was; what an in-place run
  // wrote stays, in the log. Finish then does nothing and is false.
  void Cancel();
  // Moves the progress window to done of total; false, with the run cancelled, once the user
  // pressed its Cancel.
  bool Step(TOperationProgress& progress, std::size_t done, std::size_t total);
  bool Failed() const { return failed_; }
  int Changes() const { return changes_; }
  // The records being written to (for reading values; the theme's own data when in place).
  std::unique_ptr<cv::mc::RecordSet> Records(std::vector<qint64> ids) { return editor_.Records(std::move(ids)); }

private:
  bool Fail(const QString& error);
  bool NextLinked();
  // Tells the theme's attribute window of the changes this run logged.
  void ShowChanges();
  // Stores each value the record has a field for; false with the refusal of the first that does
  // not fit.
  bool StoreValues(cv::mc::RecordSet& records, const TFieldValues& values, QString& error);
  TLayer& layer_;
  TFeatureEditor editor_;
  int logCountAtBegin_ = 0;
  int changes_ = 0;
  bool failed_ = false;
};
