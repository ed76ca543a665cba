// Compares two pictures of the same size: prints the share of pixels whose colour differs by more
// than a threshold in any channel, the mean absolute difference per channel (0 to 255) and the
// share of each picture that is not white (what was drawn on a white background).
// With OUT.png, also writes a picture of A, faded, with those pixels in red.
// Usage: compare_images A.png B.png [THRESHOLD] [OUT.png]
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: compare_images A.png B.png [THRESHOLD] [OUT.png]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
  const int threshold = argc > 3 ? std::atoi(argv[3]) : 64;
  if (a.isNull() || b.isNull() || a.size() != b.size()) {
    std::fprintf(stderr, "compare_images: the pictures are missing or of different sizes\n");
    return 1;
  }
  QImage marked(a.size(), QImage::Format_RGB32);
  long long differing = 0, drawnA = 0, drawnB = 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(marked.scanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int dr = std::abs(qRed(pa[x]) - qRed(pb[x])), dg = std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                db = std::abs(qBlue(pa[x]) - qBlue(pb[x]));
      sum += dr + dg + db;
      const bool differs = dr > threshold || dg > threshold || db > threshold;
      differing += differs;
      drawnA += (pa[x] & 0xffffff) != 0xffffff;
      drawnB += (pb[x] & 0xffffff) != 0xffffff;
      const int grey = 192 + qGray(pa[x]) / 4;
      out[x] = differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
    }
  }
  const double pixels = double(a.width()) * a.height();
  std::printf("%.3f%% of pixels differ by more than %d in a channel; mean difference %.2f of 255; "
              "not white: %.3f%% vs %.3f%%\n",
              100.0 * differing / pixels, threshold, sum / (3 * pixels), 100.0 * drawnA / pixels, 100.0 * drawnB / pixels);
  if (argc > 4 && !marked.save(QString::fromLocal8Bit(argv[4]))) {
    std::fprintf(stderr, "compare_images: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
