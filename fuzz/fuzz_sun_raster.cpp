// Feeds arbitrary bytes, held in memory, to the Sun raster reader.
#include <QBuffer>

#include <cstddef>
#include <cstdint>

#include "component/sun_raster_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char*>(data), int(size));
  buffer.open(QIODevice::ReadOnly);
  QString error;
  const QImage image = cv::mc::readSunRaster(buffer, QStringLiteral("fuzz.ras"), &error);
  // Either an image or a reason, never both or neither.
  if (image.isNull() == error.isEmpty()) __builtin_trap();
  return 0;
}
