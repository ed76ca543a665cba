/*
 * Builds attribute index files from one field of a layer and looks values up in them.
 * BuildFieldIndex collects each feature's key text and bounding box, stable-sorts them by key, and
 * writes the header and records through a save file. GFieldIndex maps the file read-only and
 * checks header, size, key order and boxes once for each file identity. It then binary-searches
 * the mapped records. ensureMapped runs before every look-up, so a file replaced on disk is mapped
 * and checked again before it is used.
 */
#include "document/field_index.h"

#include <QDate>
#include <QSaveFile>
#include <QVariant>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <numeric>
#include <vector>

#include "common/dialogs.h"
#include "component/map_layer.h"

namespace {

// Little-endian: byte 3 is shifted in first and ends up most significant, so bytes 01 00 00 00
// read as 1.
qint32 readInt32(const uchar* at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return qint32(value);
}

// The eight bytes are assembled low byte first into an integer whose bits are then copied into the
// double.
double readDouble(const uchar* at) {
  quint64 bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | at[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Low byte first, the inverse of readInt32.
void writeInt32(char* at, qint32 value) {
  for (int i = 0; i < 4; ++i) at[i] = char((quint32(value) >> (8 * i)) & 0xFF);
}

void writeDouble(char* at, double value) {
  quint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) at[i] = char((bits >> (8 * i)) & 0xFF);
}

// Byte-string order: unsigned bytes, a prefix before the longer string.
int compareKeys(const uchar* a, std::size_t aLength, const uchar* b, std::size_t bLength) {
  // memcmp compares unsigned bytes. "AB" sorts before "ABC" because the two agree over 2 bytes and
  // "AB" is shorter.
  const int c = std::memcmp(a, b, std::min(aLength, bLength));
  if (c != 0) return c;
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

// What is wrong with records as an index holds them, or nothing: a look-up trusts that the keys
// are in order (a binary search past a key out of order misses values that are there) and that
// every box is one (a box of NaN or reversed corners finds no feature). Read once when the file is
// first mapped, it costs a pass over the file.
QString damageOf(const uchar* records, qint32 count, qint32 recordSize) {
  // ensureMapped has already rejected a record size of 32 or less, so the key width is at least 1.
  const std::size_t keyWidth = std::size_t(recordSize - 32);
  const uchar* previous = nullptr;
  std::size_t previousLength = 0;
  for (qint32 n = 0; n < count; ++n) {
    const uchar* key = records + std::size_t(n) * std::size_t(recordSize);
    // A key ends at its first zero byte, or fills the whole key width when it holds none.
    const auto length = std::size_t(std::find(key, key + keyWidth, 0) - key);
    if (previous && compareKeys(previous, previousLength, key, length) > 0)
      return QStringLiteral("its record %1 is out of order.").arg(n + 1);
    const double xmin = readDouble(key + keyWidth), ymin = readDouble(key + keyWidth + 8);
    const double xmax = readDouble(key + keyWidth + 16), ymax = readDouble(key + keyWidth + 24);
    // Negated tests, so that NaN fails them.
    if (!(std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(xmax) && std::isfinite(ymax) && xmin <= xmax &&
          ymin <= ymax))
      return QStringLiteral("the box of its record %1 is not a rectangle.").arg(n + 1);
    previous = key;
    previousLength = length;
  }
  return {};
}

// Shows progress in whole percent steps only.
class Progress {
public:
  Progress(bool show, QString caption, qint64 total) : show_(show), caption_(std::move(caption)), total_(total) {}
  void step(qint64 done) {
    if (!show_ || total_ <= 0) return;
    // Done 37 of total 200 gives 18. The dialog is updated only when this whole percent changes.
    const int percent = int(done * 100 / total_);
    if (percent != last_) cv::dialogs().showProgress(caption_ + QStringLiteral(" %1 of %2").arg(done).arg(total_), percent);
    last_ = percent;
  }

private:
  bool show_;
  QString caption_;
  qint64 total_;
  int last_ = -1;
};

}  // namespace

struct GFieldIndex::Mapping {
  int fd = -1;
  const uchar* data = nullptr;
  std::size_t size = 0;
  // The file's identity when mapped: device, inode, size and modification time, as compared by
  // sameFile.
  struct stat identity {};

  // Unmaps and closes on destruction. Resetting mapping_, or leaving ensureMapped early with a
  // half-built mapping, releases both.
  ~Mapping() {
    if (data) munmap(const_cast<uchar*>(data), size);
    if (fd >= 0) ::close(fd);
  }
  bool sameFile(const struct stat& now) const {
    return now.st_dev == identity.st_dev && now.st_ino == identity.st_ino && now.st_size == identity.st_size &&
           now.st_mtim.tv_sec == identity.st_mtim.tv_sec && now.st_mtim.tv_nsec == identity.st_mtim.tv_nsec;
  }
};

GFieldIndex::GFieldIndex() = default;
GFieldIndex::~GFieldIndex() = default;

bool GFieldIndex::Open(const QString& fileName, QString& error) {
  FileName = fileName;
  // Clearing FieldName lets the first mapping accept whatever field the file names. Later
  // re-mappings then insist on that field.
  FieldName.clear();
  mapping_.reset();
  return ensureMapped(error);
}

bool GFieldIndex::ensureMapped(QString& error) {
  const QByteArray path = FileName.toLocal8Bit();
  struct stat now {};
  // A missing or non-regular file also drops an existing mapping, so each later look-up fails
  // until the file is back.
  if (::stat(path.constData(), &now) != 0 || !S_ISREG(now.st_mode)) {
    mapping_.reset();
    error = QStringLiteral("The index file does not exist.");
    return false;
  }
  // Same device, inode, size and time: the existing mapping and its checked header still hold.
  if (mapping_ && mapping_->sameFile(now)) return true;
  // The old mapping goes before the new one is checked. A replacement that fails a check leaves no
  // mapping, and the next call tries again.
  mapping_.reset();
  auto mapping = std::make_unique<Mapping>();
  mapping->fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  // The identity comes from the open descriptor rather than the earlier stat of the path, so it
  // describes the file actually mapped.
  if (mapping->fd < 0 || ::fstat(mapping->fd, &mapping->identity) != 0) {
    error = QStringLiteral("The index file cannot be read.");
    return false;
  }
  const qint64 size = mapping->identity.st_size;
  // Checked before mmap, which also keeps a zero-length file from being mapped.
  if (size < kFieldIndexHeaderSize) {
    error = QStringLiteral("The index file is shorter than its header: it is truncated or not an attribute index.");
    return false;
  }
  void* data = mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE, mapping->fd, 0);
  if (data == MAP_FAILED) {
    error = QStringLiteral("The index file cannot be read.");
    return false;
  }
  mapping->data = static_cast<const uchar*>(data);
  mapping->size = std::size_t(size);

  const uchar* header = mapping->data;
  // The name ends at the first zero byte. A name filling all 256 bytes has no terminator and is
  // rejected below.
  const auto nameLength = std::size_t(std::find(header, header + kFieldIndexNameSize, 0) - header);
  const QString name = QString::fromUtf8(reinterpret_cast<const char*>(header), qsizetype(nameLength));
  const qint32 count = readInt32(header + 256);
  const qint32 recordSize = readInt32(header + 260);
  if (name.isEmpty() || nameLength == kFieldIndexNameSize || count < 0 || recordSize <= 32) {
    error = QStringLiteral("The file is not an attribute index.");
    return false;
  }
  // The product is computed in 64 bits. Count 10 with record size 42 needs 420 bytes after the
  // 264-byte header.
  if (qint64(count) * recordSize > size - kFieldIndexHeaderSize) {
    error = QStringLiteral("The index file is truncated: its header counts %1 records, the file holds %2.")
                .arg(count)
                .arg((size - kFieldIndexHeaderSize) / recordSize);
    return false;
  }
  if (const QString damage = damageOf(mapping->data + kFieldIndexHeaderSize, count, recordSize); !damage.isEmpty()) {
    error = QStringLiteral("The index file is damaged: ") + damage;
    return false;
  }
  // Applies only once a name is known. A file rebuilt for another field fails rather than
  // answering for it.
  if (!FieldName.isEmpty() && name.compare(FieldName, Qt::CaseInsensitive) != 0) {
    error = QStringLiteral("The index file now indexes the field %1, not %2.").arg(name, FieldName);
    return false;
  }
  // The header values are stored only after every check passed, so a failed mapping leaves the
  // previous values.
  FieldName = name;
  RecordCount = count;
  RecordSize = recordSize;
  mapping_ = std::move(mapping);
  return true;
}

GFieldIndex::Result GFieldIndex::LookUp(const QString& value, qint32& position, cv::mc::Rect& rectangle,
                                        QString& error) {
  const qint32 start = position;
  // Position is reset first, so every return other than Found leaves it 0.
  position = 0;
  if (!ensureMapped(error)) return Result::Failed;
  // A start outside the records is NotFound; an empty index always gives NotFound here.
  if (start < 0 || start >= RecordCount) return Result::NotFound;
  const QByteArray wanted = value.toUtf8();
  const auto* valueBytes = reinterpret_cast<const uchar*>(wanted.constData());
  const std::size_t valueLength = std::size_t(wanted.size());
  const std::size_t keyWidth = std::size_t(KeyWidth());
  const uchar* records = mapping_->data + kFieldIndexHeaderSize;
  auto record = [&](qint32 n) { return records + std::size_t(n) * std::size_t(RecordSize); };
  auto compareAt = [&](qint32 n) {
    const uchar* key = record(n);
    const auto length = std::size_t(std::find(key, key + keyWidth, 0) - key);
    return compareKeys(key, length, valueBytes, valueLength);
  };

  // Binary search over start..RecordCount-1 with low and high as the candidates. It stops when
  // they are adjacent or equal, then tests both, low first. For keys A, B, B, C, start 0 and value
  // B: middle 1 matches, the walk back stops at A, and record 1 is found.
  qint32 low = start, high = RecordCount - 1;
  while (high - low > 1) {
    qint32 middle = low + (high - low) / 2;
    const int c = compareAt(middle);
    if (c < 0) {
      low = middle;
    } else if (c > 0) {
      high = middle;
    } else {
      while (middle > start && compareAt(middle - 1) == 0) --middle;
      low = high = middle;
    }
  }
  qint32 found = -1;
  if (compareAt(low) == 0)
    found = low;
  else if (high != low && compareAt(high) == 0)
    found = high;
  if (found < 0) return Result::NotFound;
  const uchar* box = record(found) + keyWidth;
  // The file stores xmin, ymin, xmax, ymax, and Rect takes left, top, right, bottom. Top therefore
  // reads ymax at +24 and bottom reads ymin at +8.
  rectangle = cv::mc::Rect{readDouble(box), readDouble(box + 24), readDouble(box + 16), readDouble(box + 8)};
  position = found;
  return Result::Found;
}

int DefaultKeyWidth(const cv::mc::FieldInfo& field) {
  if (field.type == cv::mc::fieldInteger) return 12;
  if (field.type == cv::mc::fieldString) return std::max(1, field.length);
  return 10;
}

QString FieldIndexKeyText(const QVariant& value, const cv::mc::FieldInfo& field) {
  if (!value.isValid() || value.isNull()) return {};
  switch (field.type) {
    case cv::mc::fieldDouble:
      // With a precision, a double is fixed-point: 3.14159 with precision 2 gives "3.14". Without
      // one it gets up to 15 significant digits.
      return field.precision > 0 ? QString::number(value.toDouble(), 'f', field.precision)
                                 : QString::number(value.toDouble(), 'g', 15);
    // A zero-padded year/month/day text sorts in date order for four-digit years.
    case cv::mc::fieldDate: return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case cv::mc::fieldBoolean: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return value.toString();
  }
}

bool BuildFieldIndex(const QString& fileName, const cv::mc::MapLayer& layer, const QString& fieldName,
                     bool showProgress, int keyWidth, QString& error) {
  const int fieldNumber = layer.fieldIndex(fieldName);
  if (fieldNumber < 0) {
    error = QStringLiteral("The theme has no field ") + fieldName + u'.';
    return false;
  }
  const cv::mc::FieldInfo field = layer.fields().at(fieldNumber);
  if (keyWidth <= 0) keyWidth = DefaultKeyWidth(field);
  // A negative feature count is taken as 0. The reservations then hold nothing, but the vectors
  // still grow for every feature visited.
  const qint64 expected = std::max<qint64>(0, layer.featureCount());

  // A record's size is a signed 32-bit number in the file.
  if (keyWidth > std::numeric_limits<qint32>::max() - 32) {
    error = QStringLiteral("The key width %1 is too large for an attribute index.").arg(keyWidth);
    return false;
  }

  // The keys side by side, each zero-padded to the key width, and the boxes. A key width as a
  // script gives it may ask for more memory than there is: that is said, not left to end the line.
  std::vector<char> keys;
  std::vector<cv::mc::Rect> boxes;
  try {
    keys.reserve(std::size_t(expected) * std::size_t(keyWidth));
    boxes.reserve(std::size_t(expected));
  } catch (const std::exception&) {  // std::bad_alloc, or std::length_error beyond any size
    error = QStringLiteral("There is not enough memory for the keys of %1 features of %2 bytes each.")
                .arg(expected)
                .arg(keyWidth);
    return false;
  }
  Progress building(showProgress, QStringLiteral("Building Index..."), expected);
  constexpr double huge = std::numeric_limits<double>::max();
  // The rectangle spanning all doubles asks for every feature, and only the indexed field is read.
  const bool read = layer.visitFeatures(
      cv::mc::Rect{-huge, huge, huge, -huge}, {field.name},
      [&](const cv::mc::FeatureGeometry& g, const QVariantList& values) {
        const QByteArray text = FieldIndexKeyText(values.value(0), field).toUtf8();
        const std::size_t at = keys.size();
        // Each key slot is zero-filled, then takes up to keyWidth bytes of text. A shorter key
        // keeps a terminating zero; with width 4 the text "ROAD99" is stored as "ROAD".
        keys.resize(at + std::size_t(keyWidth), 0);
        std::memcpy(keys.data() + at, text.constData(), std::min<std::size_t>(std::size_t(text.size()), std::size_t(keyWidth)));
        cv::mc::Rect box;
        // A feature without points keeps a default-constructed box.
        if (g.pointCount > 0) box = cv::mc::Rect{g.xy[0], g.xy[1], g.xy[0], g.xy[1]};
        // xy holds x, y pairs, and the box grows over every vertex after the first.
        for (int i = 1; i < g.pointCount; ++i) {
          const double x = g.xy[2 * i], y = g.xy[2 * i + 1];
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
          box.bottom = std::min(box.bottom, y);
          box.top = std::max(box.top, y);
        }
        boxes.push_back(box);
        building.step(qint64(boxes.size()));
      });
  if (!read) {
    error = layer.lastError();
    if (showProgress) cv::dialogs().closeProgress();
    return false;
  }
  // A record count must fit the signed 32-bit header field.
  if (boxes.size() > std::size_t(std::numeric_limits<qint32>::max())) {
    error = QStringLiteral("The theme has too many features for an attribute index.");
    return false;
  }

  std::vector<qint32> order(boxes.size());
  std::iota(order.begin(), order.end(), 0);
  const auto width = std::size_t(keyWidth);
  // stable_sort keeps features with equal keys in the order they were visited. memcmp over the
  // whole zero-padded width matches compareKeys, since a padding zero sorts below any other byte:
  // "AB\0\0" comes before "ABC\0".
  std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
    return std::memcmp(keys.data() + std::size_t(a) * width, keys.data() + std::size_t(b) * width, width) < 0;
  });

  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  // Cannot overflow: keyWidth was checked against the 32-bit maximum less 32.
  const qint32 recordSize = qint32(keyWidth) + 32;
  QByteArray header(kFieldIndexHeaderSize, '\0');
  // Cut to 255 bytes, so the 256-byte name field always keeps the terminating zero that
  // ensureMapped requires.
  const QByteArray name = field.name.toUtf8().left(kFieldIndexNameSize - 1);
  std::memcpy(header.data(), name.constData(), std::size_t(name.size()));
  writeInt32(header.data() + 256, qint32(order.size()));
  writeInt32(header.data() + 260, recordSize);
  file.write(header);
  Progress saving(showProgress, QStringLiteral("Saving Index..."), qint64(order.size()));
  QByteArray chunk;
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::size_t item = std::size_t(order[n]);
    const qsizetype at = chunk.size();
    chunk.resize(at + recordSize);
    char* out = chunk.data() + at;
    std::memcpy(out, keys.data() + item * width, width);
    const cv::mc::Rect& box = boxes[item];
    writeDouble(out + width, box.left);
    writeDouble(out + width + 8, box.bottom);
    writeDouble(out + width + 16, box.right);
    writeDouble(out + width + 24, box.top);
    // Records go out in chunks of about 1 MiB, and saving progress steps only when a chunk is
    // written.
    if (chunk.size() >= (1 << 20)) {
      file.write(chunk);
      chunk.clear();
      saving.step(qint64(n + 1));
    }
  }
  // The last, partial chunk; it is empty when the record count is zero or the final record
  // completed a chunk.
  file.write(chunk);
  if (showProgress) cv::dialogs().closeProgress();
  // Only commit replaces fileName. On any earlier return the save file is dropped unwritten,
  // leaving an index already there untouched.
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}
