#pragma once
// A map window of its own for each test: settings in a temporary folder, scripted dialogs that
// record every message, a view of a known size and tracking answered from a queue.

#include "source_tree.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "../support/test_session.h"
#include "../support/test_text.h"
#include "app/frame.h"
#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "component/map_view.h"
#include "component/tracking.h"
#include "document/data_connection_list.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "documentwindows/layer_toc.h"
#include "mapview/map_widget.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "mapwindow/map_window_factory.h"


class MapWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    settings = temporarySettings(dir);
    settings->setScriptDir(dir.path());
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
    window = new TfrmMap(nullptr, &connections);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->FixViewSize(QSize(400, 300));
    window->resize(800, 500);
    tracker = std::make_shared<cv::mc::PresetTracker>();
    window->mapView->setTracker(tracker);
  }

  void TearDown() override {
    delete window.data();
    cv::setDialogs(nullptr);
    SetServerInitialize(nullptr);
  }

  TLayerManager& manager() { return *window->layermanagerMap; }
  cv::mc::MapView& view() { return *window->mapView; }
  TLayerTOC& toc() { return *window->layertocView; }

  // Adds a theme of the sample data (on top) and shows it, as a map file does.
  TLayer* addTheme(const QString& relative, const QString& name = {}) {
    const bool added = manager().AddLayerFile(testData(relative), false, false, false, 0, QString(), name, false,
                                              false, shapeArc, true);
    EXPECT_TRUE(added) << relative.toStdString();
    if (!added) return nullptr;
    manager().GetLayer(0)->IsVisible = true;
    manager().RefreshLayerVisibility(0, false);
    window->RefreshMapWindow();
    return manager().GetLayer(0);
  }

  // Adds a shapefile as a shown theme and makes it the current one, as a click on its entry does.
  TLayer* addCurrentTheme(const QString& file, const QString& name) {
    EXPECT_TRUE(manager().AddLayerFile(file, false, false, false, 0, QString(), name, false, false, shapeArc, true));
    TLayer* theme = manager().FindLayer(name, false);
    if (!theme) return nullptr;
    theme->IsVisible = true;
    manager().RefreshLayerVisibility(manager().IndexOf(theme), false);
    window->RefreshMapWindow();
    toc().SetCurrentLayer(theme);
    window->UpdateCommandStates();
    return theme;
  }

  // Sends a mouse move to a widget, as the window system does.
  static void moveMouse(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }

  // Sets the view's extent to exactly this rectangle (it must have the view's aspect).
  void setExtent(double left, double bottom, double width, double height) {
    manager().SetExtent(cv::mc::Rect{left, bottom + height, left + width, bottom}, true);
  }

  QStringList messages(const QString& kind = {}) const {
    QStringList texts;
    for (const auto& record : dialogs.records())
      if (kind.isEmpty() || record.kind == kind) texts << record.text;
    return texts;
  }

  // Runs script lines in the window's interpreter.
  void run(const QStringList& lines) {
    TScriptInterpreter& interpreter = window->Interpreter();
    interpreter.ClearScript();
    interpreter.AddScriptLines(lines);
    interpreter.RunScriptLines();
  }

  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  cv::ScriptedDialogs dialogs;
  TDataConnectionList connections;
  QPointer<TfrmMap> window;
  std::shared_ptr<cv::mc::PresetTracker> tracker;
};

// A frame of its own, shown, whose map windows are real ones; settings and scripted dialogs as above.
class FrameWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    settings = temporarySettings(dir);
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
    frame = std::make_unique<TfrmCartoveris>();
    frame->SetMapWindowFactory(std::make_unique<TMapWindows>());
    frame->resize(1200, 800);
    frame->show();
  }

  void TearDown() override {
    frame->close();
    frame.reset();
    cv::setDialogs(nullptr);
    SetServerInitialize(nullptr);
  }

  static TfrmMap* mapOf(TMapWindowHost* host) { return host ? static_cast<TfrmMap*>(host->Window()) : nullptr; }

  // Lets closed windows go.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QTest::qWait(10);
    }
  }

  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  cv::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmCartoveris> frame;
};
