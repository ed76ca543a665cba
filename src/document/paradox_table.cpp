/*
 * Reads Paradox tables through pxlib. The constructor boots the library once and opens the file
 * with a handler that writes messages into error_. It then checks the header against the file's
 * size, sets UTF-8 as the target encoding and a companion blob file, and caches each field's name,
 * kind, length and raw type. Record fetches one row, converts each pxlib value to a QVariant by
 * that raw type, and frees every piece pxlib allocated. doc_ is set only after every check passes,
 * so IsOpen means all of them did.
 */
#include "document/paradox_table.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

// The library's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

namespace {

// pxlib numbers days from 1 January of year 1; the Julian day numbers it converts start 1721425 earlier.
constexpr long kJulianDayOfDayZero = 1721425;

// pxlib reports through this instead of printing; the last message explains a failed open.
void keepMessage(pxdoc_t*, int, const char* message, void* data) {
  // Each message replaces the previous one. data is &error_ only while opening; afterwards the
  // handler's data is nulled and messages are dropped.
  if (data && message) *static_cast<QString*>(data) = QString::fromLocal8Bit(message).trimmed();
}

// Any type not listed is read as binary.
TParadoxTable::FieldKind kindOf(char type) {
  switch (type) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc: return TParadoxTable::fieldInteger;
    case pxfNumber:
    case pxfCurrency:
    case pxfBCD: return TParadoxTable::fieldReal;  // BCD arrives as text
    case pxfLogical: return TParadoxTable::fieldLogical;
    case pxfDate: return TParadoxTable::fieldDate;
    case pxfTime: return TParadoxTable::fieldTime;
    case pxfTimestamp: return TParadoxTable::fieldTimestamp;
    case pxfAlpha:
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: return TParadoxTable::fieldText;
    default: return TParadoxTable::fieldBinary;
  }
}

QDate dateOfDay(long day) {
  int year = 0, month = 0, dayOfMonth = 0;
  // Shifts pxlib's day count onto Julian day numbers before converting to a Gregorian date.
  PX_SdnToGregorian(day + kJulianDayOfDayZero, &year, &month, &dayOfMonth);
  return QDate(year, month, dayOfMonth);
}

// Whether pxlib hands the value over as an allocated string.
bool isString(char type) {
  const TParadoxTable::FieldKind kind = kindOf(type);
  // BCD is classified as real but arrives as an allocated string, so it is listed here explicitly;
  // Record relies on this to free the right values.
  return type == pxfBCD || kind == TParadoxTable::fieldText || kind == TParadoxTable::fieldBinary;
}

QVariant valueOf(const pxval_t& value, char type) {
  if (value.isnull) return {};
  // BCD text is parsed as a double; text that does not parse becomes 0.
  if (type == pxfBCD) return QString::fromLatin1(value.value.str.val, value.value.str.len).trimmed().toDouble();
  switch (kindOf(type)) {
    case TParadoxTable::fieldInteger: return qlonglong(value.value.lval);
    case TParadoxTable::fieldReal: return value.value.dval;
    case TParadoxTable::fieldLogical: return value.value.lval != 0;
    case TParadoxTable::fieldDate: return dateOfDay(value.value.lval);
    // A time is the number of milliseconds since midnight.
    case TParadoxTable::fieldTime: return QTime::fromMSecsSinceStartOfDay(int(value.value.lval));
    case TParadoxTable::fieldTimestamp: {
      const double milliseconds = value.value.dval;
      // The day is the whole part of the millisecond count: 2 * 86400000 + 3600000 splits into day
      // 2 and 01:00.
      const long day = long(milliseconds / 86400000.0);
      return QDateTime(dateOfDay(day), QTime::fromMSecsSinceStartOfDay(int(milliseconds - day * 86400000.0)));
    }
    // Text is decoded as UTF-8 because the target encoding was set after opening; padding around
    // it is trimmed.
    case TParadoxTable::fieldText: return QString::fromUtf8(value.value.str.val, value.value.str.len).trimmed();
    case TParadoxTable::fieldBinary: return QByteArray(value.value.str.val, value.value.str.len);
  }
  return {};
}

}  // namespace

TParadoxTable::TParadoxTable(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    error_ = QStringLiteral("The table %1 does not exist.").arg(path);
    return;
  }
  // The static local's initializer runs PX_boot once per process, even with several threads
  // constructing tables.
  static const bool booted = (PX_boot(), true);
  Q_UNUSED(booted);
  pxdoc_t* doc = PX_new3(keepMessage, nullptr, nullptr, nullptr, &error_);
  if (!doc) {
    error_ = QStringLiteral("The table %1 cannot be read.").arg(path);
    return;
  }
  if (PX_open_file(doc, QFile::encodeName(path).constData()) < 0) {
    // error_ now holds the handler's last message, quoted as the reason.
    error_ = QStringLiteral("The table %1 cannot be read: %2").arg(path, error_);
    PX_delete(doc);
    return;
  }
  // Warnings stay out of error_ from here on, so it holds only the checks below.
  error_.clear();  // warnings while opening do not make the table unreadable
  doc->errorhandler_user_data = nullptr;
  // pxlib reads records by block without checking the file's length: refuse a truncated file.
  const pxhead_t* head = doc->px_head;
  // A header of 2048 bytes with 10 blocks of maximum size 4 expects at least 2048 + 10 * 4 * 1024
  // = 43008 bytes.
  const qint64 expected = qint64(head->px_headersize) + qint64(head->px_fileblocks) * head->px_maxtablesize * 1024;
  if (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB) {
    error_ = QStringLiteral("%1 is not a Paradox data table.").arg(path);
  } else if (QFileInfo(path).size() < expected) {
    error_ = QStringLiteral("The table %1 is truncated.").arg(path);
  }
  if (!error_.isEmpty()) {
    // The document was opened, so it is closed before it is deleted.
    PX_close(doc);
    PX_delete(doc);
    return;
  }
  PX_set_targetencoding(doc, "UTF-8");
  // Binary and memo values beyond the record live in the companion ".MB" file.
  for (const char* ext : {".MB", ".mb"}) {
    const QString blobs = QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName() + QLatin1String(ext);
    if (QFileInfo(blobs).isFile()) {
      PX_set_blob_file(doc, QFile::encodeName(blobs).constData());
      break;
    }
  }
  const pxfield_t* fields = PX_get_fields(doc);
  for (int i = 0; i < PX_get_num_fields(doc); ++i) {
    fields_.push_back({QString::fromLocal8Bit(fields[i].px_fname), kindOf(fields[i].px_ftype), fields[i].px_flen});
    types_.push_back(fields[i].px_ftype);
  }
  // Set only after every check passes, so the destructor and Record see either a fully prepared
  // document or none.
  doc_ = doc;
}

TParadoxTable::~TParadoxTable() {
  if (!doc_) return;
  PX_close(doc_);
  PX_delete(doc_);
}

int TParadoxTable::RecordCount() const { return doc_ ? PX_get_num_records(doc_) : 0; }

int TParadoxTable::FieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVector<QVariant> TParadoxTable::Record(int index) {
  QVector<QVariant> values;
  // Bounds are checked here because PX_retrieve_record is handed the index as is.
  if (!doc_ || index < 0 || index >= RecordCount()) return values;
  pxval_t** record = PX_retrieve_record(doc_, index);
  if (!record) return values;
  values.reserve(fields_.size());
  for (int i = 0; i < fields_.size(); ++i) {
    values.push_back(valueOf(*record[i], types_[i]));
    // The value is converted before anything is freed. String payloads are freed only for string
    // types that are not null; then each value struct is freed, and finally the array.
    if (isString(types_[i]) && !record[i]->isnull && record[i]->value.str.val)
      doc_->free(doc_, record[i]->value.str.val);
    doc_->free(doc_, record[i]);
  }
  doc_->free(doc_, record);
  return values;
}
