// The map window's view stays responsive while it draws. Side by side on one layer of about a
// million vertices (the world's countries with a vertex at least every 0.008 degrees), on a view
// of 1024 x 768 pixels:
//   - Pan / Zoom: the view moves and the worker draws the new picture; "picture_ms" is the time
//     until the new picture is on the screen, "ui_pause_ms" the longest time the window's event
//     loop could not run meanwhile (what the user feels as a freeze).
//   - InPlace: the same picture drawn on the user-interface thread, as a view without the worker
//     would: its whole time is a freeze.
//   - OpenExampleMap: the bundled example map, from the window appearing to its first picture.
#include "source_tree.h"
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include "bench_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <cpl_error.h>
#include <gdal_utils.h>
#include <ogrsf_frmts.h>

#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "document/data_connection_list.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"

namespace {

using bench::scratch;

// world.shp with a vertex at least every 0.008 degrees, made once.
QString denseWorld() { return bench::densifiedWorld("0.008"); }

qint64 vertexCount(const QString& shapefile) {
  GDALDatasetH data = GDALOpenEx(shapefile.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (!data) return 0;
  qint64 count = 0;
  OGRLayer* layer = GDALDataset::FromHandle(data)->GetLayer(0);
  for (auto& feature : *layer) {
    const OGRGeometry* geometry = feature->GetGeometryRef();
    if (!geometry) continue;
    // By geometry type, not dynamic_cast: GDAL's type information stays in GDAL, loaded on first use.
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    if (type == wkbMultiPolygon) {
      for (const OGRPolygon* polygon : *geometry->toMultiPolygon())
        for (const OGRLinearRing* ring : *polygon) count += ring->getNumPoints();
    } else if (type == wkbPolygon) {
      for (const OGRLinearRing* ring : *geometry->toPolygon()) count += ring->getNumPoints();
    }
  }
  GDALClose(data);
  return count;
}

// Settings in the scratch folder and dialogs that answer by themselves, for the whole run.
void prepareEnvironment() {
  static TServerInitialize settings(scratch().filePath("machine.ini"), scratch().filePath("user.ini"));
  static cv::ScriptedDialogs dialogs;
  settings.setTempDir(scratch().path());
  SetServerInitialize(&settings);
  cv::setDialogs(&dialogs);
}

// Waits for the view's picture, measuring the longest time the event loop did not run.
struct Wait {
  double pictureMs = 0;
  double longestPauseMs = 0;
};

Wait waitForPicture(TMapCanvas& canvas, const QElapsedTimer& since) {
  Wait result;
  QElapsedTimer tick;
  tick.start();
  while (!canvas.PictureCurrent()) {
    canvas.update();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.longestPauseMs = std::max(result.longestPauseMs, tick.nsecsElapsed() / 1e6);
    tick.restart();
    if (since.elapsed() > 30000) break;
    QThread::usleep(200);
  }
  result.pictureMs = since.nsecsElapsed() / 1e6;
  return result;
}

// A shown window with the dense world on a view of 1024 x 768.
struct DenseWindow {
  TDataConnectionList connections;
  TfrmMap window{nullptr, &connections};

  DenseWindow() {
    prepareEnvironment();
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.FixViewSize(QSize(1024, 768));
    window.resize(1300, 900);
    TLayerManager& manager = *window.layermanagerMap;
    manager.AddLayerFile(denseWorld(), false, false, false, 0, QString(), QStringLiteral("World"), false, false, 0, true);
    manager.GetLayer(0)->IsVisible = true;
    manager.RefreshLayerVisibility(0, false);
    window.RefreshMapWindow();
    window.show();
    window.Navigator().ZoomToFull();
    window.mapView->WaitForPicture(30000);
  }
};

void moveAndMeasure(benchmark::State& state, const std::function<void(TfrmMap&, int)>& move) {
  DenseWindow dense;
  if (!dense.window.mapView->DrawsInBackground()) {
    state.SkipWithError("the view does not draw in the background");
    return;
  }
  double longestPause = 0, pictures = 0;
  int step = 0;
  for (auto _ : state) {
    QElapsedTimer since;
    since.start();
    move(dense.window, step++);
    const Wait wait = waitForPicture(*dense.window.mapView, since);
    state.SetIterationTime(wait.pictureMs / 1000.0);
    longestPause = std::max(longestPause, wait.longestPauseMs);
    pictures += wait.pictureMs;
  }
  state.counters["picture_ms"] = pictures / double(state.iterations());
  state.counters["ui_pause_ms"] = longestPause;
  state.counters["vertices"] = double(vertexCount(denseWorld()));
}

void BM_Pan(benchmark::State& state) {
  moveAndMeasure(state, [](TfrmMap& window, int step) { window.Navigator().PanByOffset(step % 2 ? -1 : 1, 0); });
}
BENCHMARK(BM_Pan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Zoom(benchmark::State& state) {
  moveAndMeasure(state, [](TfrmMap& window, int step) {
    const cv::mc::Point centre = window.Navigator().ExtentCentre();
    window.Navigator().ZoomByFactor(false, centre.x, centre.y, step % 2 ? 2.0 : 0.5);
  });
}
BENCHMARK(BM_Zoom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The peer: the same full view drawn on the user-interface thread, all of it a freeze.
void BM_InPlace(benchmark::State& state) {
  DenseWindow dense;
  double longest = 0;
  for (auto _ : state) {
    QImage picture(dense.window.mapView->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer since;
    since.start();
    QPainter painter(&picture);
    dense.window.mapView->drawTo(painter, QSizeF(picture.size()), 96);
    painter.end();
    const double ms = since.nsecsElapsed() / 1e6;
    state.SetIterationTime(ms / 1000.0);
    longest = std::max(longest, ms);
  }
  state.counters["ui_pause_ms"] = longest;
}
BENCHMARK(BM_InPlace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenExampleMap(benchmark::State& state) {
  prepareEnvironment();
  double first = 0;
  for (auto _ : state) {
    TDataConnectionList connections;
    TfrmMap window(nullptr, &connections);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1100, 750);
    window.LoadMapFile(cvtest::sourceTree(QStringLiteral("/examples/world.map")), QString());
    QElapsedTimer since;
    since.start();
    window.show();
    const Wait wait = waitForPicture(*window.mapView, since);
    state.SetIterationTime(wait.pictureMs / 1000.0);
    first = std::max(first, wait.pictureMs);
  }
  state.counters["worst_first_picture_ms"] = first;
}
BENCHMARK(BM_OpenExampleMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const int result = RunBenchmarks<QApplication>(argc, argv);
  SetServerInitialize(nullptr);
  cv::setDialogs(nullptr);
  return result;
}
