/*
 * Test scaffolding for the frame. FrameTest points every settings folder into a fresh temporary
 * folder, installs RecordingDialogs as the dialog seam and registers a factory so the frame builds
 * TestMapWindow objects. Each TestMapWindow owns a real interpreter whose parent is the window
 * itself. It loads a map by running the map file's lines as script, and it saves by writing one
 * fixed line. Before each new window, the factory records the resize flags of the windows already
 * open. SetUp registers these globals before createFrame builds the frame, and TearDown destroys
 * the frame before unregistering them.
 */
#pragma once

// A map window stand-in for the frame's tests: a real interpreter wired to the window, files read
// and written through the text module, dialogs through the seam. It records what the frame asked.

#include "../support/test_session.h"
#include "app/frame.h"
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "mapwindow/map_window_host.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

#include <QCloseEvent>
#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

class TestMapWindow : public QWidget, public TMapWindowHost, public TScriptParent {
public:
  explicit TestMapWindow(TMapFrame& frame) : m_frame(frame) {
    // Requests the interpreter makes of its parent land on this object's TScriptParent overrides
    // below.
    m_interpreter.Parent = this;
    resize(300, 200);
  }

  QWidget* Window() override { return this; }
  QString MapTitle() const override { return m_title; }
  void SetMapTitle(const QString& title) override { m_title = title; }
  QString MapFileName() const override { return m_file; }
  void SetMapFileName(const QString& file) override { m_file = file; }
  void SetCanResize(bool canResize) override { canResize_ = canResize; }
  TScriptInterpreter& Interpreter() override { return m_interpreter; }
  void RefreshMapWindow() override {
    setWindowTitle(m_title);
    ++refreshCount;
  }
  // An empty file name asks the seam's open dialog, and cancelling it returns false before
  // anything changes. The file name is stored before the read, so it stays set even when reading
  // fails.
  bool LoadMapFile(const QString& file, const QString& variables) override {
    QString path = file;
    if (path.isEmpty()) {
      cv::FileDialogOptions options;
      options.title = QStringLiteral("Open map in window");
      if (!cv::dialogs().openFile(options, path)) return false;
    }
    m_file = path;
    QStringList lines;
    if (!cv::readTextFile(path, lines)) return false;
    m_interpreter.ClearScript();
    // Each comma-separated pair is split at '='. For example, "road=A1" sets road to A1 after the
    // clear but before the lines run, so the map's %road% expands to A1.
    for (const QString& pair : cv::splitList(variables, u','))
      m_interpreter.SetVariable(cv::field(pair, 1, u'='), cv::field(pair, 2, u'='));
    m_interpreter.AddScriptLines(lines);
    m_interpreter.CheckDataSets(false, false);
    m_interpreter.RunScriptLines();
    RefreshMapWindow();
    return true;
  }
  bool SaveAllowed() const override { return !m_saveDisabled; }
  // Like LoadMapFile, an empty name goes through the seam's dialog. The written content is always
  // the single line "rem saved", whatever the map holds.
  bool SaveMapWithDialog(const QString& file) override {
    QString path = file;
    if (path.isEmpty()) {
      cv::FileDialogOptions options;
      options.title = QStringLiteral("Save map from window");
      if (!cv::dialogs().saveFile(options, path)) return false;
    }
    m_file = path;
    return cv::writeTextFile(path, {QStringLiteral("rem saved")});
  }
  // A busy interpreter or refuseClose makes the window refuse, and closeEvent applies the same
  // test to every close attempt.
  bool MayClose() const override { return !m_interpreter.Busy && !refuseClose; }

  // What scripts ask of their window.
  void ClearInformation() override {}
  void AddInformation(const QString&) override {}
  void RefreshFrameStatus() override {}
  // Closes without asking, as a map window closes for its scripts.
  void CloseMap() override {
    // Inside the frame's MDI area the parent is a QMdiSubWindow, so that sub-window is closed to
    // remove the whole child. A window without one closes itself.
    if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
      child->close();
    else
      close();
  }
  void CloseOtherMaps() override {}
  void SetSaveDisabled(bool disabled) override { m_saveDisabled = disabled; }
  void ShowHidePanel(const QString&, bool) override {}
  void RefreshInformation(bool) override {}
  QWidget* ParentWindow() override { return this; }
  void RefreshMap() override {}
  // Startup items a script merges go to the frame that owns this window.
  bool MergeStartupItems(const QString& file) override { return m_frame.LoadStartupItems(file); }

  QString variable(const QString& name) const {
    bool found = false;
    const QString value = m_interpreter.VariableValue(name, &found);
    // "<unset>" keeps a missing variable apart from one set to an empty value.
    return found ? value : QStringLiteral("<unset>");
  }
  bool canResize() const { return canResize_; }

  int refreshCount = 0;
  bool refuseClose = false;

protected:
  void closeEvent(QCloseEvent* event) override {
    if (MayClose())
      event->accept();
    else
      event->ignore();
  }

private:
  TMapFrame& m_frame;
  TScriptInterpreter m_interpreter;
  QString m_title;
  QString m_file;
  bool m_saveDisabled = false;
  bool canResize_ = true;
};

// Records, for every window it creates, whether the windows already open could be resized then.
class TestMapWindowFactory : public TMapWindowFactory {
public:
  // The snapshot is taken before the new window exists. The first window records an empty list,
  // and a third window records the two earlier flags, such as [false, false]. The cast holds
  // because this factory makes every window.
  TMapWindowHost* CreateMapWindow(TMapFrame& frame) override {
    QList<bool> states;
    for (int i = 0; i < frame.MapWindowCount(); ++i)
      states.append(static_cast<TestMapWindow*>(frame.MapWindow(i))->canResize());
    resizableWhileCreating.append(states);
    return new TestMapWindow(frame);
  }
  QList<QList<bool>> resizableWhileCreating;
};

// Scripted dialogs that also keep the options of the last file dialog.
class RecordingDialogs : public cv::ScriptedDialogs {
public:
  bool openFile(const cv::FileDialogOptions& options, QString& path) override {
    lastFileOptions = options;
    return ScriptedDialogs::openFile(options, path);
  }
  cv::FileDialogOptions lastFileOptions;
};

// Settings with every folder in a temporary folder, recorded dialogs and a frame whose map
// windows are the stand-in above.
class FrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Each subfolder is created so the directory setters below name existing folders.
    for (const char* sub : {"install", "startup", "scripts", "temp", "maps", "work"}) QDir(dir.path()).mkpath(sub);
    settings = std::make_unique<TServerInitialize>(path("machine.ini"), path("user.ini"));
    settings->setInstallDir(path("install"));
    settings->setStartupDir(path("startup"));
    settings->setScriptDir(path("scripts"));
    settings->setTempDir(path("temp"));
    settings->setMapDir(path("maps"));
    settings->setWorkDir(path("work"));
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
    // The callback builds a new factory whenever the frame asks for one. lastFactory points at the
    // newest, while the returned unique_ptr owns it.
    RegisterMapWindowFactory([this] {
      auto factory = std::make_unique<TestMapWindowFactory>();
      lastFactory = factory.get();
      return factory;
    });
  }

  void TearDown() override {
    // The frame goes first, so its windows close while the factory, dialogs and settings are still
    // registered.
    frame.reset();
    RegisterMapWindowFactory(nullptr);
    cv::setDialogs(nullptr);
    SetServerInitialize(nullptr);
  }

  TfrmCartoveris& createFrame() {
    // Any frame from an earlier call is destroyed when this one replaces it.
    frame = std::make_unique<TfrmCartoveris>();
    frame->show();
    return *frame;
  }

  QString path(const QString& relative) const { return dir.filePath(relative); }

  QString write(const QString& relative, const QStringList& lines) {
    EXPECT_TRUE(cv::writeTextFile(path(relative), lines));
    return path(relative);
  }

  // The static casts rely on the registered factory, which only creates TestMapWindow.
  TestMapWindow* map(int n) const { return static_cast<TestMapWindow*>(frame->MapWindow(n)); }
  TestMapWindow* activeMap() const { return static_cast<TestMapWindow*>(frame->ActiveMap()); }

  // These are the messages the scripted dialogs recorded.
  QStringList messages() const { return recordedMessages(dialogs); }

  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  RecordingDialogs dialogs;
  TestMapWindowFactory* lastFactory = nullptr;
  std::unique_ptr<TfrmCartoveris> frame;
};
