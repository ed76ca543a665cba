/*
 * Opens a dBASE table through OGR and hands out record sets over it. open turns a connection
 * string and a table name into a file path, and openFile checks that path, opens an OgrSource on
 * it and marks the source as without geometry. records and search ask the shared source for
 * matching ids and wrap both in a RecordSet, so every record set shares its source with the table.
 */
#include "component/table.h"

#include <QDir>
#include <QFileInfo>

#include "component/ogr_source.h"
#include "component/record_set.h"

namespace cv::mc {

std::shared_ptr<Table> Table::open(const QString& connect, const QString& name, QString* error) {
  QString folder = connect;
  const int at = connect.indexOf("DATABASE=", 0, Qt::CaseInsensitive);
  // The 9 skipped characters are "DATABASE="; section keeps the text up to the next ';'. For
  // example "dBASE IV;DATABASE=C:/data;X=1" gives "C:/data". Without the key, the whole string is
  // the folder.
  if (at >= 0) folder = connect.mid(at + 9).section(';', 0, 0);
  // "roads" becomes "roads.dbf", while "ROADS.DBF" is kept as given.
  QString file = name.endsWith(".dbf", Qt::CaseInsensitive) ? name : name + ".dbf";
  // Case-insensitive look-up, as on the file systems the names come from.
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
    if (f.fileName().compare(file, Qt::CaseInsensitive) == 0) file = f.fileName();
  // When no entry matches, the name built above is used unchanged, and openFile then reports that
  // it does not exist.
  return openFile(QDir(folder).filePath(file), error);
}

std::shared_ptr<Table> Table::openFile(const QString& path, QString* error) {
  if (!QFileInfo::exists(path)) {
    if (error) *error = QStringLiteral("The table %1 does not exist.").arg(path);
    return nullptr;
  }
  auto table = std::make_shared<Table>();
  table->source_ = std::make_shared<OgrSource>();
  if (!table->source_->open(path, {})) {
    if (error) *error = table->source_->error;
    return nullptr;
  }
  // This is set only after a successful open.
  table->source_->hasGeometry = false;
  return table;
}

QString Table::name() const { return source_->layerName; }
QList<FieldInfo> Table::fields() const { return source_->fields(); }
// Passing TRUE makes OGR count the features even when that is slow, instead of returning -1.
qint64 Table::count() const { return source_->layer->GetFeatureCount(TRUE); }

std::unique_ptr<RecordSet> Table::records() const { return search({}); }

std::unique_ptr<RecordSet> Table::search(const QString& expression, QString* error) const {
  std::vector<qint64> ids;
  // On failure the source's error is passed on and no record set is made.
  if (!source_->matchingIds(expression, nullptr, ids)) {
    if (error) *error = source_->error;
    return nullptr;
  }
  return std::make_unique<RecordSet>(source_, std::move(ids));
}

}  // namespace cv::mc
