#pragma once
// Reads metafiles back record by record with libUEMF's own record checks, independent of the
// writer: the header, every record's type and where it lies in the file.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <cstring>
#include <vector>

struct EmfRecord {
  uint32_t type;
  const char* data;  // the whole record
};

struct EmfFile {
  QByteArray bytes;
  U_EMRHEADER header{};
  std::vector<EmfRecord> records;
  bool valid = false;  // every record passed libUEMF's checks and the last one is the end record

  std::vector<const char*> of(uint32_t type) const {
    std::vector<const char*> found;
    for (const EmfRecord& record : records)
      if (record.type == type) found.push_back(record.data);
    return found;
  }
  bool has(uint32_t type) const { return !of(type).empty(); }
};

inline EmfFile readEmf(const QString& path) {
  EmfFile file;
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return file;
  file.bytes = in.readAll();
  const char* at = file.bytes.constData();
  const char* const end = at + file.bytes.size();
  if (file.bytes.size() < qsizetype(sizeof(U_EMRHEADER))) return file;
  std::memcpy(&file.header, at, sizeof(U_EMRHEADER));
  while (at + 8 <= end) {
    U_EMR record;
    std::memcpy(&record, at, sizeof(record));
    if (record.nSize < 8 || record.nSize % 4 || at + record.nSize > end || !U_emf_record_safe(at)) return file;
    file.records.push_back({record.iType, at});
    at += record.nSize;
  }
  file.valid = at == end && !file.records.empty() && file.records.front().type == U_EMR_HEADER &&
               file.records.back().type == U_EMR_EOF;
  return file;
}

// The text of an ExtTextOutW record.
inline QString emfText(const char* record) {
  U_EMREXTTEXTOUTW text;
  std::memcpy(&text, record, sizeof(text));
  return QString(reinterpret_cast<const QChar*>(record + text.emrtext.offString), int(text.emrtext.nChars));
}

struct WmfFile {
  QByteArray bytes;
  U_WMRPLACEABLE placeable{};
  U_WMRHEADER header{};
  std::vector<uint16_t> functions;  // every record's function number after the header
  bool valid = false;               // the records fill the file and end with the end record
};

inline WmfFile readWmf(const QString& path) {
  WmfFile file;
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return file;
  file.bytes = in.readAll();
  const char* at = file.bytes.constData();
  const char* const end = at + file.bytes.size();
  const int headerSize = wmfheader_get(at, end, &file.placeable, &file.header);
  if (headerSize <= 0) return file;
  at += headerSize;
  while (at + 6 <= end) {
    const uint32_t size = U_wmr_size(reinterpret_cast<const U_METARECORD*>(at));
    if (size < 6 || at + size > end) return file;
    uint16_t function;
    std::memcpy(&function, at + 4, 2);
    file.functions.push_back(function & 0xff);
    at += size;
  }
  file.valid = at == end && !file.functions.empty() && file.functions.back() == U_WMR_EOF;
  return file;
}
