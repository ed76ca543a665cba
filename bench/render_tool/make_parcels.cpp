// Writes a polygon shapefile of COUNT land parcels for the parcel benchmark: four-sided parcels of
// 50 to 400 metres a side, gathered around 300 towns of 2 to 30 km spread on a region of
// 1,024 x 512 km (metres, origin 0,0). The same count always gives the same file.
// Usage: make_parcels OUT.shp COUNT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Region size in metres; the towns, the parcel centres and the bounding box are all kept inside
// it.
constexpr double regionWidth = 1024000, regionHeight = 512000;
constexpr int pointsPerParcel = 5;  // a closed ring of four corners
// Each record's content is shape type (4), box (32), part count (4), point count (4), one part
// index (4) and five points of 16 bytes: 128 bytes, or 64 words, behind an 8-byte record header.
constexpr int recordWords = (4 + 32 + 4 + 4 + 4 + pointsPerParcel * 16) / 2;  // content length in 16-bit words

// Big-endian, as the shapefile wants for the file code, file length, record numbers and record
// lengths.
void putBig(std::string& out, std::int32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((std::uint32_t(v) >> shift) & 0xff));
}
void putLittle(std::string& out, std::int32_t v) {
  for (int shift = 0; shift <= 24; shift += 8) out.push_back(char((std::uint32_t(v) >> shift) & 0xff));
}
// Copies the eight bytes of the double as they lie in memory.
void putDouble(std::string& out, double v) {
  char bytes[8];
  std::memcpy(bytes, &v, 8);
  out.append(bytes, 8);
}

// The 100-byte header shared by the .shp and the .shx.
std::string header(std::int32_t fileWords, const double box[4]) {
  // File code 9994, five unused words, the file length in 16-bit words (header included), version
  // 1000, shape type, the box as xmin, ymin, xmax, ymax, then zero Z and M ranges.
  std::string h;
  putBig(h, 9994);
  for (int i = 0; i < 5; ++i) putBig(h, 0);
  putBig(h, fileWords);
  putLittle(h, 1000);
  putLittle(h, 5);  // polygon
  for (int i = 0; i < 4; ++i) putDouble(h, box[i]);
  for (int i = 0; i < 4; ++i) putDouble(h, 0);
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::atol(argv[2]) <= 0 || std::atol(argv[2]) > 999999999) {
    std::fprintf(stderr, "usage: make_parcels OUT.shp COUNT\n");
    return 2;
  }
  const std::string shpPath = argv[1];
  if (shpPath.size() < 5 || shpPath.compare(shpPath.size() - 4, 4, ".shp") != 0) {
    std::fprintf(stderr, "make_parcels: %s is not a .shp path\n", argv[1]);
    return 2;
  }
  const std::string base = shpPath.substr(0, shpPath.size() - 4);
  const long count = std::atol(argv[2]);

  // Fixed seeds make the same count always give the same file.
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> unit(0, 1);
  struct Town {
    double x, y, spread;
  };
  std::vector<Town> towns(300);
  // Towns stay in the middle 90% of each side, with a spread of 2 to 30 km.
  for (Town& t : towns)
    t = {regionWidth * (0.05 + 0.9 * unit(random)), regionHeight * (0.05 + 0.9 * unit(random)), 2000 + 28000 * unit(random)};

  std::string shp, shx;
  shp.reserve(size_t(count) * (8 + recordWords * 2));
  // Starts inverted so the first parcel sets every side.
  double box[4] = {regionWidth, regionHeight, 0, 0};
  std::normal_distribution<double> gauss(0, 1);
  for (long i = 0; i < count; ++i) {
    const Town& town = towns[size_t(random() % towns.size())];
    // Centres stay 500 m inside the edges; the largest parcel, 400 by 400 m, reaches at most about
    // 283 m from its centre, so every corner lies in the region.
    const double cx = std::clamp(town.x + town.spread * gauss(random), 500.0, regionWidth - 500);
    const double cy = std::clamp(town.y + town.spread * gauss(random), 500.0, regionHeight - 500);
    // Half a turn is enough because a rectangle turned by pi looks the same.
    const double w = 50 + 350 * unit(random), h = 50 + 350 * unit(random), turn = unit(random) * std::numbers::pi;
    const double c = std::cos(turn), s = std::sin(turn);
    double xy[pointsPerParcel][2];
    // Clockwise, the orientation shapefiles use for outer rings; the rotation keeps it.
    const double corners[4][2] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};  // clockwise
    double parcelBox[4] = {1e300, 1e300, -1e300, -1e300};
    // The fifth point repeats corner 0 and closes the ring.
    for (int k = 0; k < pointsPerParcel; ++k) {
      const double* corner = corners[k % 4];
      xy[k][0] = cx + corner[0] * c - corner[1] * s;
      xy[k][1] = cy + corner[0] * s + corner[1] * c;
      parcelBox[0] = std::min(parcelBox[0], xy[k][0]);
      parcelBox[1] = std::min(parcelBox[1], xy[k][1]);
      parcelBox[2] = std::max(parcelBox[2], xy[k][0]);
      parcelBox[3] = std::max(parcelBox[3], xy[k][1]);
    }
    for (int k = 0; k < 2; ++k) box[k] = std::min(box[k], parcelBox[k]);
    for (int k = 2; k < 4; ++k) box[k] = std::max(box[k], parcelBox[k]);
    // The .shx offset counts words from the start of the .shp, header included, so the first
    // record sits at 50.
    putBig(shx, std::int32_t((100 + shp.size()) / 2));
    putBig(shx, recordWords);
    putBig(shp, std::int32_t(i + 1));
    putBig(shp, recordWords);
    putLittle(shp, 5);
    for (double v : parcelBox) putDouble(shp, v);
    putLittle(shp, 1);  // parts
    putLittle(shp, pointsPerParcel);
    putLittle(shp, 0);  // the part starts at point 0
    for (const auto& p : xy) {
      putDouble(shp, p[0]);
      putDouble(shp, p[1]);
    }
  }

  // A dBASE table with one numeric field ID.
  std::string dbf;
  dbf.push_back(3);
  dbf.append({char(124), 6, 11});  // date of last update
  putLittle(dbf, std::int32_t(count));
  const int recordLength = 1 + 10;
  // Header length 65: the 32-byte file header, one 32-byte field descriptor and the 0x0d
  // terminator, little-endian in two bytes.
  dbf.push_back(char((32 + 32 + 1) & 0xff));
  dbf.push_back(char((32 + 32 + 1) >> 8));
  dbf.push_back(char(recordLength));
  dbf.push_back(0);
  // 1 + 3 + 4 + 2 + 2 + 20 bytes complete the 32-byte file header.
  dbf.append(20, '\0');
  std::string field = "ID";
  field.resize(11, '\0');
  dbf += field;
  // Descriptor: 11-byte name, type N, 4 reserved bytes, length 10, no decimals, 14 reserved bytes.
  dbf.push_back('N');
  dbf.append(4, '\0');
  dbf.push_back(10);
  dbf.push_back(0);
  dbf.append(14, '\0');
  dbf.push_back(0x0d);
  char id[32];
  for (long i = 0; i < count; ++i) {
    // The leading space is the not-deleted flag; the ID is right-aligned in ten characters, which
    // the count limit of 999,999,999 always fits, and only those 11 bytes are kept, not the
    // terminating NUL.
    std::snprintf(id, sizeof id, " %10ld", i + 1);
    dbf.append(id, 11);
  }
  dbf.push_back(0x1a);

  std::ofstream shpOut(shpPath, std::ios::binary), shxOut(base + ".shx", std::ios::binary), dbfOut(base + ".dbf", std::ios::binary);
  // The headers go last, once the total lengths and the box are known.
  shpOut << header(std::int32_t((100 + shp.size()) / 2), box) << shp;
  shxOut << header(std::int32_t((100 + shx.size()) / 2), box) << shx;
  dbfOut << dbf;
  if (!shpOut || !shxOut || !dbfOut) {
    std::fprintf(stderr, "make_parcels: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%.0f %.0f %.0f %.0f\n", box[0], box[1], box[2], box[3]);
  return 0;
}
