/*
 * Reads a dBASE table's header and chosen fields of single records without building whole
 * features. open, openMemory and refresh each end in readHeader. readHeader clears the previous
 * layout and checks the 32-byte file header. It then walks the 32-byte field descriptors to give
 * each field its offset and width, and limits the record count to what the file's size holds.
 * readValues finds a record at headerLength_ + record × recordLength_ and reads it through the
 * FileWindow. It hands each column to value, which trims the bytes, applies the type's null rules
 * and converts them to the column's kind.
 */
#include "component/dbf_reader.h"

#include <QDate>
#include <QFileInfo>
#include <charconv>
#include <climits>
#include <cstring>

namespace cv::mc {

namespace {

constexpr qint64 fileHeaderSize = 32;
constexpr qint64 fieldDescriptorSize = 32;
constexpr uchar headerTerminator = 0x0D;

// Little-endian: byte 0 is the lowest, so the bytes 01 02 00 00 give 0x0201 = 513.
quint32 littleUInt32(const uchar* p) {
  return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
quint16 littleUInt16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }

// The bytes of a field value as the driver sees them: up to the first NUL, blanks trimmed at both ends.
std::string_view trimmed(const uchar* bytes, int width) {
  const char* p = reinterpret_cast<const char*>(bytes);
  // A NUL ends the value early, so trailing NUL padding reads like blanks.
  const void* nul = std::memchr(p, '\0', size_t(width));
  size_t end = nul ? size_t(static_cast<const char*>(nul) - p) : size_t(width);
  size_t begin = 0;
  while (begin < end && p[begin] == ' ') ++begin;
  while (end > begin && p[end - 1] == ' ') --end;
  return std::string_view(p + begin, end - begin);
}

// The leading number of a text ("12abc" is 12, "abc" is 0), as strtol and strtod read it in the C
// locale whatever the program's locale.
template <typename Number>
Number leadingNumber(std::string_view text) {
  // from_chars accepts no leading '+', so it is dropped here; when nothing parses, value keeps its
  // zero initialization, which is how "abc" gives 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  Number value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

qint64 leadingInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  qint64 value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On overflow from_chars leaves value untouched, so the sign picks the limit:
  // "99999999999999999999" gives LLONG_MAX.
  if (error == std::errc::result_out_of_range) return text.front() == '-' ? LLONG_MIN : LLONG_MAX;
  return value;
}

// Whether a value is null by the rules of the field's dBASE type.
bool isNull(char type, std::string_view value) {
  switch (type) {
    case 'N':
    case 'F':
      // Numbers beginning with '*' count as null, as empty ones do.
      return value.empty() || value.front() == '*';
    case 'D':
      // A date of "0" or one starting with eight zeros is null.
      return value.empty() || value == "0" || value.substr(0, 8) == "00000000";
    case 'L':
      return value.empty() || value.front() == '?';
    default:
      return value.empty();
  }
}

// A date as "YYYYMMDD", or "MM/DD/YYYY" as some programs write it.
QDate dateOf(std::string_view value) {
  // Slashes at positions 2 and 5 mark MM/DD/YYYY: month from characters 0–1, day from 3–4, year
  // from 6 on.
  if (value.size() >= 10 && value[2] == '/' && value[5] == '/')
    return QDate(leadingNumber<int>(value.substr(6)), leadingNumber<int>(value.substr(0, 2)),
                 leadingNumber<int>(value.substr(3, 2)));
  const int full = leadingNumber<int>(value);
  // Otherwise the digits are read as one integer and split by division: year is full / 10000,
  // month the next two digits, day the last two.
  return QDate(full / 10000, (full / 100) % 100, full % 100);
}

}  // namespace

bool DbfReader::open(const QString& path, QString& error) {
  name_ = QFileInfo(path).fileName();
  if (!file_.openFile(path, error, 64 * 1024)) return false;
  return readHeader(error);
}

bool DbfReader::openMemory(const QByteArray& bytes, QString& error) {
  name_ = QStringLiteral("table");
  file_.openMemory(bytes);
  return readHeader(error);
}

bool DbfReader::refresh(QString& error) {
  file_.refresh();
  return readHeader(error);
}

bool DbfReader::readHeader(QString& error) {
  fields_.clear();
  // Reset first so that a failed read leaves no fields and zero records, and readValues then gives
  // only nulls.
  recordCount_ = headerLength_ = recordLength_ = 0;
  const uchar* head = file_.read(0, fileHeaderSize);
  if (!head) {
    error = QStringLiteral("%1 is too short for a dBASE table.").arg(name_);
    return false;
  }
  const qint64 count = littleUInt32(head + 4);
  headerLength_ = littleUInt16(head + 8);
  recordLength_ = littleUInt16(head + 10);
  // The header must hold at least the file header and a terminator byte, and a record at least its
  // deletion flag.
  if (headerLength_ < fileHeaderSize + 1 || recordLength_ < 1) {
    error = QStringLiteral("%1 does not have the header of a dBASE table.").arg(name_);
    return false;
  }
  // Only whole descriptors that fit are counted: a header length of 97 gives (97 − 32) / 32 = 2,
  // with the byte left over for the terminator.
  const qint64 descriptors = (headerLength_ - fileHeaderSize) / fieldDescriptorSize;
  const uchar* table = file_.read(fileHeaderSize, descriptors * fieldDescriptorSize);
  if (descriptors > 0 && !table) {
    error = QStringLiteral("%1 is shorter than its header.").arg(name_);
    return false;
  }
  int offset = 1;  // after the deletion flag
  for (qint64 i = 0; i < descriptors; ++i) {
    const uchar* d = table + i * fieldDescriptorSize;
    // The 0x0D terminator ends the list before the count taken from the header length when the
    // header carries padding.
    if (d[0] == headerTerminator) break;
    Field field;
    // Names take up to 11 bytes, ending at the first NUL.
    field.name = QByteArray(reinterpret_cast<const char*>(d), int(qstrnlen(reinterpret_cast<const char*>(d), 11)));
    field.type = char(d[11]);
    field.width = d[16];
    // Fields other than numbers wider than 255 keep the high byte of their width in the decimals byte.
    if (field.type != 'N' && field.type != 'F') field.width += 256 * d[17];
    field.offset = offset;
    // Offsets accumulate in descriptor order, so the fields lie end to end after the flag byte.
    offset += field.width;
    fields_.push_back(field);
  }
  // Whole records after the header: a 1000-byte file with header 97 and 30-byte records holds 903
  // / 30 = 30, so a header count of 40 becomes 30.
  const qint64 stored = (file_.size() - headerLength_) / recordLength_;
  recordCount_ = std::max<qint64>(0, std::min(count, stored));
  return true;
}

int DbfReader::fieldIndex(const QString& name) const {
  const QByteArray wanted = name.toUtf8();
  for (int i = 0; i < fieldCount(); ++i)
    if (qstricmp(fields_[size_t(i)].name.constData(), wanted.constData()) == 0) return i;
  return -1;
}

QVariant DbfReader::value(const uchar* record, const Column& column) const {
  if (column.field < 0 || column.field >= fieldCount()) return {};
  const Field& field = fields_[size_t(column.field)];
  // A field whose descriptor reaches past the record length reads null instead of bytes beyond the
  // record.
  if (field.offset + field.width > recordLength_) return {};
  const std::string_view text = trimmed(record + field.offset, field.width);
  // Texts are null only when empty, whatever the field's type; other values by the type's rules.
  if (column.kind == ValueKind::Text ? text.empty() : isNull(field.type, text)) return {};
  switch (column.kind) {
    case ValueKind::Integer: {
      const qint64 v = leadingInteger(text);
      // Integers beyond int are clamped, so "3000000000" gives INT_MAX.
      return int(std::clamp<qint64>(v, INT_MIN, INT_MAX));
    }
    case ValueKind::Integer64:
      return qlonglong(leadingInteger(text));
    case ValueKind::Real:
      return leadingNumber<double>(text);
    case ValueKind::Date:
      return dateOf(text);
    case ValueKind::Boolean: {
      // The text is not empty here, because isNull already returned for empty values; only T, t, Y
      // and y are true.
      const char c = text.front();
      return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case ValueKind::Text:
      break;
  }
  // Without a decoder the bytes are taken as UTF-8.
  return decoder_ ? decoder_(text.data(), int(text.size())) : QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void DbfReader::readValues(qint64 record, const std::vector<Column>& columns, QVariantList& values) {
  values.clear();
  // An out-of-range record number gives no bytes, as does a read the FileWindow cannot serve, and
  // then every column is null.
  const uchar* bytes = record >= 0 && record < recordCount_
                           ? file_.read(headerLength_ + record * recordLength_, recordLength_)
                           : nullptr;
  // A '*' in the first byte marks the record deleted.
  const bool deleted = bytes && bytes[0] == '*';
  for (const Column& column : columns) values.append(bytes && !deleted ? value(bytes, column) : QVariant());
}

}  // namespace cv::mc
