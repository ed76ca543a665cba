/*
 * Adds or drops attribute fields of a table. changeTable either changes a data source's layer in
 * place, or changes a copy of a dBASE file that then replaces the original by a rename. Each
 * change is a lambda that changeLayer runs inside a transaction when the dataset offers one, and
 * failures are reported through an optional error pointer.
 */
#include "component/ogr_source.h"
#include "document/table_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace {

using TableChange = std::function<bool(OGRLayer& layer, QString& error)>;

QString ogrError(const QString& fallback) {
  // Only the first line of GDAL's last error is kept; the fallback is used when there is none.
  const QString message = QString::fromUtf8(CPLGetLastErrorMsg()).section(u'\n', 0, 0);
  return message.isEmpty() ? fallback : message;
}

bool changeLayer(GDALDataset& dataset, OGRLayer& layer, const TableChange& change, QString& error) {
  // A transaction is used only when the dataset supports one and it starts; otherwise the change
  // applies directly and cannot be rolled back.
  const bool transaction = dataset.TestCapability(ODsCTransactions) && dataset.StartTransaction() == OGRERR_NONE;
  if (change(layer, error)) {
    if (!transaction || dataset.CommitTransaction() == OGRERR_NONE) return true;
    error = ogrError(QStringLiteral("The change could not be committed."));
    return false;
  }
  // The rollback's result is ignored; the change's own error is kept.
  if (transaction) dataset.RollbackTransaction();
  return false;
}

// A layer of a source such as a database, changed in place (in a transaction where it has them).
bool changeSourceLayer(const TAttributeTable& table, const TableChange& change, QString& error) {
  CPLErrorReset();
  GDALDatasetUniquePtr dataset = cv::mc::openGdalDataset(table.source, GDAL_OF_VECTOR | GDAL_OF_UPDATE);
  // An empty layer name selects the first layer.
  OGRLayer* layer = dataset ? (table.layerName.isEmpty() ? dataset->GetLayer(0)
                                                         : dataset->GetLayerByName(table.layerName.toUtf8().constData()))
                            : nullptr;
  if (!layer) {
    error = ogrError(QStringLiteral("The table %1 cannot be opened for writing.").arg(table.layerName));
    return false;
  }
  return changeLayer(*dataset, *layer, change, error);
}

// A dBASE table: the change is made in a copy in a folder beside it, which then replaces it by a
// rename, so a change that fails half way, or a full disk, leaves the table whole.
bool changeDbaseFile(const QString& file, const TableChange& change, QString& error) {
  const QFileInfo info(file);
  // The work folder is beside the table, so the final rename stays within one folder tree.
  // QTemporaryDir removes the folder and whatever is left in it when the function returns.
  QTemporaryDir work(info.absolutePath() + QStringLiteral("/.cartoveris-table-XXXXXX"));
  if (!work.isValid()) {
    error = QStringLiteral("Unable to write in the folder of %1.").arg(file);
    return false;
  }
  const QString copy = work.filePath(info.fileName());
  if (!QFile::copy(file, copy)) {
    error = QStringLiteral("Unable to copy %1.").arg(file);
    return false;
  }
  // The code page file keeps the copy's texts in the table's encoding.
  const QString codePage = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".cpg");
  // The code page is copied only when present, and a failed copy is not reported.
  if (QFileInfo::exists(codePage)) QFile::copy(codePage, work.filePath(info.completeBaseName() + ".cpg"));
  {
    CPLErrorReset();
    GDALDatasetUniquePtr dataset = cv::mc::openGdalDataset(copy, GDAL_OF_VECTOR | GDAL_OF_UPDATE);
    OGRLayer* layer = dataset ? dataset->GetLayer(0) : nullptr;
    if (!layer) {
      error = ogrError(QStringLiteral("The table %1 cannot be read.").arg(file));
      return false;
    }
    if (!changeLayer(*dataset, *layer, change, error)) return false;
    // Flushing writes the pending changes, and the error state then shows whether that failed.
    dataset->FlushCache();
    if (CPLGetLastErrorType() >= CE_Failure) {
      error = ogrError(QStringLiteral("The table %1 could not be written.").arg(file));
      return false;
    }
  }
  if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
    error = QStringLiteral("Unable to replace %1.").arg(file);
    return false;
  }
  return true;
}

bool changeTable(const TAttributeTable& table, const TableChange& change, QString* error) {
  QString why;
  const bool done = table.dbaseFile.isEmpty() ? changeSourceLayer(table, change, why)
                                              : changeDbaseFile(table.dbaseFile, change, why);
  // The caller's error is set only on failure and only when a pointer was given.
  if (!done && error) *error = why;
  return done;
}

}  // namespace

bool AddTableField(const TAttributeTable& table, const QString& field, TNewFieldKind kind, int width,
                   QString* error) {
  return changeTable(
      table,
      [&](OGRLayer& layer, QString& why) {
        const QByteArray name = field.toUtf8();
        // An empty name, or one the table already has, is refused before anything changes.
        if (field.isEmpty() || layer.GetLayerDefn()->GetFieldIndex(name.constData()) >= 0) {
          why = QStringLiteral("The table already has a field %1.").arg(field);
          return false;
        }
        // The definition starts as an integer, which is what the Integer kind keeps.
        OGRFieldDefn definition(name.constData(), OFTInteger);
        switch (kind) {
          case TNewFieldKind::Integer: break;
          case TNewFieldKind::Double:
            definition.SetType(OFTReal);
            // A real field 19 characters wide with 8 decimals.
            definition.SetWidth(19);
            definition.SetPrecision(8);
            break;
          case TNewFieldKind::Date: definition.SetType(OFTDate); break;
          case TNewFieldKind::Boolean:
            // A database keeps a logical column; a dBASE table written through OGR one digit, 0 or 1.
            definition.SetSubType(OFSTBoolean);
            definition.SetWidth(1);
            break;
          case TNewFieldKind::Text:
            if (width < 1) {
              why = QStringLiteral("A text field needs a width of at least 1.");
              return false;
            }
            definition.SetType(OFTString);
            definition.SetWidth(width);
            break;
        }
        CPLErrorReset();
        // With approxOK FALSE, the driver must create the field as defined or fail.
        if (layer.CreateField(&definition, FALSE) == OGRERR_NONE) return true;
        why = ogrError(QStringLiteral("The field %1 could not be added.").arg(field));
        return false;
      },
      error);
}

bool DropTableFields(const TAttributeTable& table, const QStringList& fields, QString* error) {
  return changeTable(
      table,
      [&](OGRLayer& layer, QString& why) {
        // Every name is checked before any is dropped, so a missing name leaves the table
        // untouched even without a transaction.
        for (const QString& field : fields)
          if (layer.GetLayerDefn()->GetFieldIndex(field.toUtf8().constData()) < 0) {
            why = QStringLiteral("The table has no field %1.").arg(field);
            return false;
          }
        for (const QString& field : fields) {
          CPLErrorReset();
          // The index is looked up again for each field because a deletion shifts the later
          // fields: dropping field 0 moves field 1 to index 0.
          const int index = layer.GetLayerDefn()->GetFieldIndex(field.toUtf8().constData());
          if (index < 0 || layer.DeleteField(index) != OGRERR_NONE) {
            why = ogrError(QStringLiteral("The field %1 could not be removed.").arg(field));
            return false;
          }
        }
        return true;
      },
      error);
}
