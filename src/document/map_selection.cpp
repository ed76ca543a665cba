/*
 * Holds a selection of feature ids on one source map layer and keeps it in step with edits to the
 * layer's data set. Each read first calls Follow, which carries the ids from the revision they
 * were recorded at to the current one. Combine changes the selection under four modes in which
 * features of identical shape count as one. WriteShapefile copies the selected records into a
 * numbered shapefile in a given folder; that file is deleted on Bind, Clear and destruction. A
 * symbol, yellow by default, is kept for drawing the selection.
 */
#include "document/map_selection.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>

#include "component/colour.h"
#include "component/data_connection.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/new_shapefile.h"
#include "component/shapefile_files.h"
#include "component/open_data_set.h"
#include "component/record_set.h"

TMapSelection::~TMapSelection() { DeleteShapefile(); }

// Drops the old shapefile and ids and records the data set's current revision, 0 without one, for
// later Follow calls to compare against.
void TMapSelection::Bind(std::shared_ptr<cv::mc::MapLayer> source) {
  DeleteShapefile();
  ids_.clear();
  source_ = std::move(source);
  const auto dataSet = source_ ? source_->openDataSet() : nullptr;
  revision_ = dataSet ? dataSet->revision() : 0;
}

// Does nothing without a data set or when the revision is unchanged. Otherwise follow maps each id
// from the recorded revision to the current one; a negative result drops that feature. The
// revision advances even for an empty selection.
void TMapSelection::Follow() const {
  const auto dataSet = source_ ? source_->openDataSet() : nullptr;
  if (!dataSet) return;
  const quint64 now = dataSet->revision();
  if (now == revision_) return;
  if (!ids_.empty()) {
    const std::vector<qint64> followed = dataSet->follow(std::vector<qint64>(ids_.begin(), ids_.end()), revision_);
    ids_.clear();
    for (qint64 id : followed)
      if (id >= 0) ids_.insert(id);
  }
  revision_ = now;
}

int TMapSelection::Count() const {
  Follow();
  return int(ids_.size());
}

bool TMapSelection::Contains(qint64 id) const {
  Follow();
  return ids_.count(id) > 0;
}

const std::set<qint64>& TMapSelection::Ids() const {
  Follow();
  return ids_;
}

void TMapSelection::Clear() {
  DeleteShapefile();
  ids_.clear();
  source_.reset();
}

// The source is searched with relationIdentical and the hits filtered by the selection; empty with
// no source, no selection, a null shape or a failed search.
std::vector<qint64> TMapSelection::IdenticalTo(const cv::mc::Shape& shape) const {
  Follow();
  std::vector<qint64> selected;
  if (!source_ || ids_.empty() || shape.isNull()) return selected;
  const std::unique_ptr<cv::mc::RecordSet> found = source_->searchShape(shape, cv::mc::relationIdentical);
  if (!found) return selected;
  for (qint64 id : found->ids())
    if (ids_.count(id)) selected.push_back(id);
  return selected;
}

bool TMapSelection::Contains(const cv::mc::Shape& shape) const { return !IdenticalTo(shape).empty(); }

// A feature without a shape matches only itself.
std::vector<qint64> TMapSelection::SelectedMatching(qint64 id) const {
  // Gives the selected features sharing id's shape, plus id itself when selected; e.g. with 4 and
  // 9 selected on one shape, id 9 gives 4 and 9. Needs a bound source.
  std::vector<qint64> matches = IdenticalTo(source_->shapeOf(id));
  if (ids_.count(id) && std::find(matches.begin(), matches.end(), id) == matches.end()) matches.push_back(id);
  return matches;
}

void TMapSelection::Combine(const std::vector<qint64>& ids, int mode) {
  if (!source_) return;
  // Follows first so that edits apply to current ids; no source or an unknown mode changes
  // nothing.
  Follow();
  switch (mode) {
    case selectionAdd: Add(ids); break;
    case selectionToggle: Toggle(ids); break;
    case selectionRemove: Remove(ids); break;
    case selectionKeepCommon: KeepCommon(ids); break;
    default: break;
  }
}

// Into an empty selection every feature goes without a look at the others (select all stays a
// plain copy of ids); into a selection that holds features, a feature whose shape is already
// there is skipped.
void TMapSelection::Add(const std::vector<qint64>& ids) {
  if (ids_.empty()) {
    ids_.insert(ids.begin(), ids.end());
    return;
  }
  for (qint64 id : ids)
    if (!ids_.count(id) && IdenticalTo(source_->shapeOf(id)).empty()) ids_.insert(id);
}

// Each id either joins, when no selected feature matches it, or removes every selected match; e.g.
// with 4 selected and 9 sharing its shape, toggling 9 deselects 4 and does not add 9.
void TMapSelection::Toggle(const std::vector<qint64>& ids) {
  if (ids_.empty()) {
    Add(ids);
    return;
  }
  for (qint64 id : ids) {
    const std::vector<qint64> matches = SelectedMatching(id);
    if (matches.empty())
      ids_.insert(id);
    else
      for (qint64 match : matches) ids_.erase(match);
  }
}

// Removes each id together with selected features of identical shape, stopping once the selection
// is empty.
void TMapSelection::Remove(const std::vector<qint64>& ids) {
  for (qint64 id : ids) {
    if (ids_.empty()) return;
    for (qint64 match : SelectedMatching(id)) ids_.erase(match);
  }
}

// Keeps only selected features matching some id by id or shape; an empty list empties the
// selection.
void TMapSelection::KeepCommon(const std::vector<qint64>& ids) {
  std::set<qint64> common;
  for (qint64 id : ids)
    for (qint64 match : SelectedMatching(id)) common.insert(match);
  ids_ = std::move(common);
}

// Union of the selected shapes' extents, skipping null shapes; empty when there is no source or no
// shape.
std::optional<cv::mc::Rect> TMapSelection::Extent() const {
  std::optional<cv::mc::Rect> box;
  if (!source_) return box;
  Follow();
  for (const qint64 id : ids_) {
    const cv::mc::Shape shape = source_->shapeOf(id);
    if (shape.isNull()) continue;
    const cv::mc::Rect e = shape.extent();
    box = box ? box->united(e) : e;
  }
  return box;
}

void TMapSelection::SetSymbol(const cv::mc::Symbol& symbol) { symbol_ = std::make_unique<cv::mc::Symbol>(symbol); }

int TMapSelection::SymbolColour() const {
  // Yellow until a symbol is set.
  return symbol_ ? cv::mc::colourValue(symbol_->colour()) : cv::mc::colours::yellow;
}

void TMapSelection::SetSymbolColour(int colour) {
  // A default symbol is created first, so a colour can be set without one.
  if (!symbol_) symbol_ = std::make_unique<cv::mc::Symbol>();
  symbol_->setColour(cv::mc::colourFromValue(colour));
}

void TMapSelection::InitialiseFromSymbol(const cv::mc::Symbol& themeSymbol) {
  SetSymbol(themeSymbol);
  SetSymbolColour(cv::mc::colours::yellow);
}

// The set is ordered, so the ids reach searchIds in ascending order.
std::unique_ptr<cv::mc::RecordSet> RecordsWithIds(const cv::mc::MapLayer& layer, const std::set<qint64>& ids) {
  return layer.searchIds(std::vector<qint64>(ids.begin(), ids.end()));
}

std::unique_ptr<cv::mc::RecordSet> TMapSelection::Records() const {
  Follow();
  return source_ ? RecordsWithIds(*source_, ids_) : nullptr;
}

// ---- the selection's shapefile ----

namespace {


// The last number a selection's shapefile took in this process.
int lastFileNumber = -1;

}  // namespace

// Names are cut to 10 characters; a clash, ignoring case, gets _1, _2 ... within 10 characters,
// e.g. "Population A" and "Population B" both become "Population", then the second "Populati_1".
// Doubles get length 19 and 8 decimals, booleans length 1, dates no decimals, integers stay as
// they are and every other type becomes a string. Order is kept, so fields[i] pairs with
// sourceFields[i].
cv::mc::TableDescription ShapefileTableDescription(const QList<cv::mc::FieldInfo>& source) {
  cv::mc::TableDescription fields;
  QSet<QString> taken;
  for (const cv::mc::FieldInfo& field : source) {
    cv::mc::FieldInfo out = field;
    out.name = TMapSelection::ShapefileFieldName(field.name);
    for (int n = 1; taken.contains(out.name.toUpper()); ++n) {
      const QString suffix = QString::number(n);
      out.name = TMapSelection::ShapefileFieldName(field.name).left(10 - suffix.size() - 1) + u'_' + suffix;
    }
    taken.insert(out.name.toUpper());
    switch (field.type) {
      case cv::mc::fieldDouble: out.length = 19, out.precision = 8; break;
      case cv::mc::fieldBoolean: out.length = 1, out.precision = 1; break;
      case cv::mc::fieldDate: out.precision = 0; break;
      case cv::mc::fieldInteger: break;
      default: out.type = cv::mc::fieldString, out.precision = 0; break;
    }
    fields.append(out);
  }
  return fields;
}

QString TMapSelection::ShapefileFieldName(const QString& sourceField) {
  QString name = sourceField;
  // E.g. "Lot # 12" gives "Lot___12".
  name.replace(u' ', u'_').replace(u'#', u'_');
  return name.left(10);
}

// Returns the written path, or empty on any failure. The same file is rewritten while the folder
// is unchanged; a new folder takes the first free _selN.shp after the last number used in this
// process. The data is built in NewShapefile's staging location and becomes the file only at
// commit.
QString TMapSelection::WriteShapefile(const QString& folder) {
  if (!source_ || folder.isEmpty() || !QDir().mkpath(folder)) return {};
  const QDir dir(folder);
  if (file_.isEmpty() || QFileInfo(file_).absolutePath() != dir.absolutePath()) {
    DeleteShapefile();  // written elsewhere before
    int number = lastFileNumber + 1;
    while (QFileInfo::exists(dir.filePath(QStringLiteral("_sel%1.shp").arg(number)))) ++number;
    lastFileNumber = number;
    file_ = dir.filePath(QStringLiteral("_sel%1.shp").arg(number));
  }
  cv::mc::NewShapefile replacement;
  QString error;
  if (!replacement.begin(file_, error)) return {};
  cv::mc::DataConnection connection;
  connection.setDatabase(replacement.stagingFolder());
  if (!connection.connect()) return {};
  const QList<cv::mc::FieldInfo> sourceFields = source_->fields();
  const cv::mc::TableDescription fields = ShapefileTableDescription(sourceFields);
  std::shared_ptr<cv::mc::MapLayer> target =
      connection.addShapefile(QFileInfo(file_).completeBaseName(), source_->shapeType(), fields);
  if (!target) return {};
  target->setSyncEachWrite(false);  // written whole, then checked and put in place
  bool written = true;
  {
    const std::unique_ptr<cv::mc::RecordSet> in = Records();
    const std::unique_ptr<cv::mc::RecordSet> out = target->records();
    written = in && out;
    if (written) in->moveFirst();
    // Stops at the first failed record; with no record sets, in is never dereferenced.
    for (; written && !in->isEOF(); in->moveNext()) {
      written = out->addNew() && out->setShape(in->shape());
      // A value that cannot be stored leaves its field empty; a record that cannot be written is
      // not half written.
      for (int i = 0; written && i < sourceFields.size(); ++i) out->setValue(fields[i].name, in->value(sourceFields[i].name));
      if (!written || !out->update()) {
        out->cancelUpdate();
        written = false;
      }
    }
  }
  // closeSource comes first so the target is closed even after a failed write.
  written = target->closeSource() && written;
  target.reset();
  // The source's projection goes with the features.
  const QFileInfo sourceFile(source_->source());
  const QString prj = sourceFile.absolutePath() + u'/' + sourceFile.completeBaseName() + QStringLiteral(".prj");
  // A missing .prj is not a failure; a failed copy is.
  if (written && QFileInfo::exists(prj))
    written = QFile::copy(prj, cv::mc::ShapefileCompanion(replacement.stagingPath(), "prj"));
  if (!written || !replacement.commit(error)) return {};
  return file_;
}

// Removes the data set named by the file's base name through a connection to its folder.
void TMapSelection::DeleteShapefile() {
  if (file_.isEmpty()) return;
  const QFileInfo file(file_);
  cv::mc::DataConnection connection;
  connection.setDatabase(file.absolutePath());
  if (connection.connect()) connection.deleteDataSet(file.completeBaseName());
}
