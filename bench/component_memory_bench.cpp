// Opening a layer does not load its features: the peak memory (resident set) of a fresh process
// that opens a shapefile of a million features and draws one small view of it, above what the
// process held before opening it. Two layers: a million points, and a million small squares
// (five vertices each). Each is made once with GDAL in $CARTOVERIS_BENCH_DIR (default
// /tmp/cartoveris-bench), by a separate process, so making it counts for nothing.
// Prints, per layer, the file sizes and the growth of the peak after opening and after drawing,
// against the limit of 100 MB. Usage: component_memory_bench [FEATURES] (default 1000000)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ogrsf_frmts.h>
#include <sys/wait.h>
#include <unistd.h>

#include "component/draw_map.h"
#include "component/map_layer.h"
#include "component/symbol.h"

using namespace cv::mc;

namespace {

constexpr double limitMb = 100;
constexpr double side = 1000;  // the features cover a square of this side

// The process's peak resident set so far, in MB (VmHWM of /proc/self/status).
double peakMb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

bool writeLayer(const QString& path, const QString& kind, int n);

// n features on a regular grid over the square: points, or squares of half a cell. Written under
// a temporary name, renamed when complete.
bool makeLayer(const QString& path, const QString& kind, int n) {
  const QString base = path.left(path.size() - 4), making = base + "_making";
  if (!writeLayer(making + ".shp", kind, n)) return false;
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    QFile::remove(base + ext);
    if (!QFile::rename(making + ext, base + ext)) return false;
  }
  return true;
}

bool writeLayer(const QString& path, const QString& kind, int n) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDatasetUniquePtr ds(driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!ds) return false;
  const bool points = kind == "points";
  OGRLayer* layer = ds->CreateLayer(QFileInfo(path).completeBaseName().toUtf8().constData(), nullptr,
                                    points ? wkbPoint : wkbPolygon, nullptr);
  OGRFieldDefn id("ID", OFTInteger);
  if (!layer || layer->CreateField(&id) != OGRERR_NONE) return false;
  const int perRow = int(std::ceil(std::sqrt(double(n))));
  const double cell = side / perRow;
  for (int i = 0; i < n; ++i) {
    const double x = (i % perRow) * cell, y = (i / perRow) * cell;
    OGRFeature f(layer->GetLayerDefn());
    f.SetField(0, i);
    if (points) {
      OGRPoint p(x + cell / 2, y + cell / 2);
      f.SetGeometry(&p);
    } else {
      OGRLinearRing ring;
      ring.addPoint(x, y);
      ring.addPoint(x, y + cell / 2);
      ring.addPoint(x + cell / 2, y + cell / 2);
      ring.addPoint(x + cell / 2, y);
      ring.addPoint(x, y);
      OGRPolygon square;
      square.addRing(&ring);
      f.SetGeometry(&square);
    }
    if (layer->CreateFeature(&f) != OGRERR_NONE) return false;
  }
  return true;
}

// The measuring process: opens the layer, then draws a view of about a thousandth of its area.
int measure(const QString& path) {
  const double baseline = peakMb();
  QString error;
  auto layer = MapLayer::open(path, {}, &error);
  if (!layer) {
    std::fprintf(stderr, "component_memory_bench: %s\n", qPrintable(error));
    return 1;
  }
  const double opened = peakMb();
  Symbol symbol(layer->shapeType() == shapePoint ? symbolMarker : symbolFill);
  symbol.setColour(QColor(200, 80, 40));
  layer->setSymbol(std::make_shared<Symbol>(symbol));
  MapDrawOptions options;
  const double half = side * std::sqrt(0.001) / 2;
  options.extent = Rect::fromPoints(side / 2 - half, side / 2 - half, side / 2 + half, side / 2 + half);
  int drawn = 0;
  layer->visitFeatures(options.extent, {}, [&](const FeatureGeometry&, const QVariantList&) { ++drawn; });
  const QImage image = renderMapImage(QSize(800, 800), {layer}, options);
  const double afterDraw = peakMb();
  if (image.isNull() || !layer->lastError().isEmpty()) {
    std::fprintf(stderr, "component_memory_bench: %s\n", qPrintable(layer->lastError()));
    return 1;
  }
  std::printf("  %d features in the view; peak memory above the baseline of %.1f MB: open %+.1f MB, "
              "open and draw %+.1f MB (limit %.0f MB): %s\n",
              drawn, baseline, opened - baseline, afterDraw - baseline, limitMb,
              afterDraw - baseline < limitMb ? "within" : "OVER");
  return afterDraw - baseline < limitMb ? 0 : 3;
}

// Runs the program again with arguments, and waits for it.
int runSelf(const char* self, const QList<QByteArray>& arguments) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>(self)};
    for (const QByteArray& a : arguments) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--measure") return measure(QString::fromLocal8Bit(argv[2]));
  if (argc == 5 && QByteArray(argv[1]) == "--make")
    return makeLayer(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]), std::atoi(argv[4])) ? 0 : 1;
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (n <= 0) {
    std::fprintf(stderr, "usage: component_memory_bench [FEATURES]\n");
    return 2;
  }
  const QString folder = qEnvironmentVariable("CARTOVERIS_BENCH_DIR", QDir::tempPath() + "/cartoveris-bench");
  QDir().mkpath(folder);
  int result = 0;
  for (const QString kind : {"points", "squares"}) {
    const QString path = QDir(folder).filePath(QStringLiteral("%1_%2.shp").arg(kind).arg(n));
    const QString base = path.left(path.size() - 4);
    if (!QFile::exists(base + ".shp") || !QFile::exists(base + ".shx") || !QFile::exists(base + ".dbf")) {
      if (runSelf(argv[0], {"--make", path.toLocal8Bit(), kind.toLatin1(), QByteArray::number(n)}) != 0) {
        std::fprintf(stderr, "component_memory_bench: cannot make %s\n", qPrintable(path));
        return 1;
      }
    }
    std::printf("%s: %d %s, .shp %.1f MB, .shx %.1f MB\n", qPrintable(path), n, qPrintable(kind),
                QFileInfo(path).size() / 1048576.0, QFileInfo(base + ".shx").size() / 1048576.0);
    result = std::max(result, runSelf(argv[0], {"--measure", path.toLocal8Bit()}));
  }
  return result;
}
