// Feeds arbitrary bytes, held in memory, to the geocode node file reader.
#include <cstddef>
#include <cstdint>

#include "geocoding/geo_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGeoIndex index;
  index.SetParameters({",SUBURB,1,false,false,false,false,3", ",STREET,2,false,true", ",NUMBER,1,false,false,true,true"});
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const bool read = index.LoadNodes(bytes, QStringLiteral("fuzz.idx"));
  // Either a tree or a reason with nothing kept, never both.
  if (read != index.Error().isEmpty()) __builtin_trap();
  if (!read && index.Count() != 1) __builtin_trap();
  if (read) index.Root()->GetExtent();
  return 0;
}
