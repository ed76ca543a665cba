/*
 * Tests cv::ScriptedDialogs, a dialog implementation that answers without a screen. Each call is
 * stored as a record of kind, caption and text, and can be echoed as one line to a QTextStream.
 * Calls that need a choice take the next entry of a queue set by setAnswers or loadAnswers. When
 * the queue is empty or an answer does not fit, a fixed default is used. The last test checks that
 * cv::dialogs() uses an instance installed with setDialogs and falls back to a built-in one after
 * setDialogs(nullptr).
 */
#include "common/scripteddialogs.h"

#include "common/textcodec.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScriptedDialogs, EchoesEveryDialogAsOneLine) {
  cv::ScriptedDialogs d;
  QString out;
  QTextStream echo(&out);
  // setEcho takes the stream's address, and later calls write into it, so echo must outlive them.
  d.setEcho(&echo);
  d.error("No matching records found!");
  d.warning("Line one\rLine two\nthree");
  d.information("Done");
  d.confirm("Delete?");
  d.message(cv::MessageKind::Error, "Error", "Retry?", cv::MessageButtons::OkCancel);
  QString value = "5";
  d.inputBox("Caption", "Enter a value", value);
  QString item = "b";
  d.chooseItem("Choose a Theme", {"a", "b"}, item);
  QString path;
  cv::FileDialogOptions open;
  open.title = "Open Map";
  d.openFile(open, path);
  QString folder;
  d.browseFolder("Browse for Folder...", folder);
  double scale = 1000;
  d.chooseScale("Scale", scale);
  d.showProgress("Working", 50);
  d.closeProgress();
  // CR and LF in a text are echoed as two-character escapes so each dialog stays on one line.
  // message() with OkCancel buttons is echoed as QUESTION even with the Error kind. Dialogs asking
  // for a value, item, file, folder or scale echo INPUT with their prompt or title, and progress
  // prints nothing.
  EXPECT_EQ(out,
            "ERROR: No matching records found!\n"
            "WARNING: Line one\\rLine two\\nthree\n"
            "INFORMATION: Done\n"
            "QUESTION: Delete?\n"
            "QUESTION: Retry?\n"
            "INPUT: Enter a value\n"
            "INPUT: Choose a Theme\n"
            "INPUT: Open Map\n"
            "INPUT: Browse for Folder...\n"
            "INPUT: Scale\n");
  // Twelve calls give ten records, because progress calls leave none. A record keeps the raw text,
  // unlike the echo, and confirm is stored with the caption Confirm although none was passed.
  ASSERT_EQ(d.records().size(), 10);
  EXPECT_EQ(d.records().at(0).caption, QString("Error"));
  EXPECT_EQ(d.records().at(1).text, QString("Line one\rLine two\nthree"));
  EXPECT_EQ(d.records().at(3).kind, QString("QUESTION"));
  EXPECT_EQ(d.records().at(3).caption, QString("Confirm"));
  d.clear();
  EXPECT_TRUE(d.records().isEmpty());
}

// With no answers queued, question and value dialogs accept and keep the passed value, while file
// and folder dialogs return false and leave the path unchanged.
TEST(ScriptedDialogs, DefaultsWithoutAnswers) {
  cv::ScriptedDialogs d;
  EXPECT_TRUE(d.confirm("Sure?"));
  EXPECT_EQ(d.message(cv::MessageKind::Warning, "W", "t", cv::MessageButtons::OkCancel),
            cv::DialogResult::Ok);
  QString value = "default";
  EXPECT_TRUE(d.inputBox("c", "p", value));
  EXPECT_EQ(value, QString("default"));
  QString item = "b";
  EXPECT_TRUE(d.chooseItem("c", {"a", "b"}, item));
  EXPECT_EQ(item, QString("b"));
  double scale = 2500;
  EXPECT_TRUE(d.chooseScale("s", scale));
  EXPECT_EQ(scale, 2500);
  QString path = "unchanged";
  EXPECT_FALSE(d.openFile({}, path));
  EXPECT_FALSE(d.saveFile({}, path));
  EXPECT_FALSE(d.browseFolder("f", path));
  EXPECT_EQ(path, QString("unchanged"));
}

TEST(ScriptedDialogs, AnswersAreTakenInOrderOnlyByDialogsWithAChoice) {
  cv::ScriptedDialogs d;
  // information and showProgress take no answer, so "no" goes to q1 and "cancel" picks Cancel for
  // the OkCancel message.
  d.setAnswers({"no", "cancel", "typed text", "B", "/tmp/x.map", "/tmp", "5000", "yes"});
  d.information("plain boxes take no answer");
  d.showProgress("nor does progress", 10);
  EXPECT_FALSE(d.confirm("q1"));
  EXPECT_EQ(d.message(cv::MessageKind::Confirmation, "c", "q2", cv::MessageButtons::OkCancel),
            cv::DialogResult::Cancel);
  QString value = "default";
  EXPECT_TRUE(d.inputBox("c", "p", value));
  EXPECT_EQ(value, QString("typed text"));
  QString item;
  // The answer B selects item b without regard to case.
  EXPECT_TRUE(d.chooseItem("c", {"a", "b"}, item));
  EXPECT_EQ(item, QString("b"));
  QString path;
  EXPECT_TRUE(d.saveFile({}, path));
  EXPECT_EQ(path, QString("/tmp/x.map"));
  QString folder;
  EXPECT_TRUE(d.browseFolder("f", folder));
  EXPECT_EQ(folder, QString("/tmp"));
  double scale = 1;
  EXPECT_TRUE(d.chooseScale("s", scale));
  EXPECT_EQ(scale, 5000);
  // Only "yes" is left for q3. After it the queue is empty, so q4 falls back to Yes.
  EXPECT_EQ(d.remainingAnswers(), 1);
  EXPECT_TRUE(d.confirm("q3"));
  EXPECT_EQ(d.remainingAnswers(), 0);
  EXPECT_TRUE(d.confirm("q4 runs out: Yes"));
}

TEST(ScriptedDialogs, CancelAnswerCancelsAnyDialog) {
  cv::ScriptedDialogs d;
  // "!cancel" is understood by every kind of dialog, and each call leaves its passed value as it
  // was.
  d.setAnswers(QStringList(7, "!cancel"));
  EXPECT_FALSE(d.confirm("q"));
  EXPECT_EQ(d.message(cv::MessageKind::Error, "c", "t", cv::MessageButtons::OkCancel),
            cv::DialogResult::Cancel);
  QString value = "v";
  EXPECT_FALSE(d.inputBox("c", "p", value));
  EXPECT_EQ(value, QString("v"));
  QString item = "a";
  EXPECT_FALSE(d.chooseItem("c", {"a"}, item));
  QString path;
  EXPECT_FALSE(d.openFile({}, path));
  EXPECT_FALSE(d.browseFolder("f", path));
  double scale = 10;
  EXPECT_FALSE(d.chooseScale("s", scale));
  EXPECT_EQ(scale, 10);
}

TEST(ScriptedDialogs, AnswerThatDoesNotFitTakesTheDefault) {
  cv::ScriptedDialogs d;
  // Each answer is used up even when it does not fit. "maybe" is not yes or no, "yes" and "no" are
  // not OK or Cancel, "not an item" matches no item and "abc" is no number, so each call takes its
  // default and the queue ends empty.
  d.setAnswers({"maybe", "yes", "no", "not an item", "abc"});
  EXPECT_TRUE(d.confirm("maybe is Yes"));
  EXPECT_EQ(d.message(cv::MessageKind::Warning, "c", "yes is not OK/Cancel",
                      cv::MessageButtons::OkCancel),
            cv::DialogResult::Ok);
  EXPECT_EQ(d.message(cv::MessageKind::Warning, "c", "no is not OK/Cancel",
                      cv::MessageButtons::OkCancel),
            cv::DialogResult::Ok);
  QString item = "b";
  EXPECT_TRUE(d.chooseItem("c", {"a", "b"}, item));
  EXPECT_EQ(item, QString("b"));
  double scale = 750;
  EXPECT_TRUE(d.chooseScale("s", scale));
  EXPECT_EQ(scale, 750);
  EXPECT_EQ(d.remainingAnswers(), 0);
}

TEST(ScriptedDialogs, AnswersFromAFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath("answers.txt");
  // writeTextFile writes one answer per line. NO is read without regard to case, the empty line
  // becomes an empty answer, and the comma shows lines are not split further.
  ASSERT_TRUE(cv::writeTextFile(file, {"NO", "", "text with, comma"}));
  cv::ScriptedDialogs d;
  ASSERT_TRUE(d.loadAnswers(file));
  EXPECT_FALSE(d.confirm("q"));
  QString value = "default";
  EXPECT_TRUE(d.inputBox("c", "empty answer is an empty text", value));
  EXPECT_EQ(value, QString());
  EXPECT_TRUE(d.inputBox("c", "p", value));
  EXPECT_EQ(value, QString("text with, comma"));
  // A missing file makes loadAnswers return false.
  EXPECT_FALSE(d.loadAnswers(dir.filePath("missing.txt")));
}

TEST(ScriptedDialogs, FormsAreCancelledUnlessAnsweredOkOrHandled) {
  int argc = 1;
  char name0[] = "test_common";
  char* argv[] = {name0, nullptr};
  std::unique_ptr<QApplication> app;
  // An earlier test may have left a QApplication in the process, and Qt allows only one, so one is
  // made only if none exists; unique_ptr destroys only the one made here.
  if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
  QDialog form;
  form.setWindowTitle("Theme Properties");
  auto* name = new QLineEdit("Roads", &form);
  cv::ScriptedDialogs d;
  d.setAnswers({"ok", "cancel"});
  // "ok" accepts and "cancel" rejects. With the queue empty, runForm returns false and leaves the
  // form as it was.
  EXPECT_TRUE(d.runForm(form, form.windowTitle()));
  EXPECT_FALSE(d.runForm(form, form.windowTitle()));
  EXPECT_FALSE(d.runForm(form, form.windowTitle()));  // no answer left: unattended runs change nothing
  // Once a handler is set, runForm passes it the form itself. The handler may edit the form's
  // widgets, and its return value becomes runForm's result.
  d.setFormHandler([&](QDialog& shown) {
    EXPECT_EQ(&shown, &form);
    name->setText("Main roads");
    return true;
  });
  EXPECT_TRUE(d.runForm(form, form.windowTitle()));
  EXPECT_EQ(name->text(), QString("Main roads"));
  // Each runForm adds one record; the last has kind FORM and the form's title as its text.
  EXPECT_EQ(d.records().size(), 4);
  EXPECT_EQ(d.records().last().kind, QString("FORM"));
  EXPECT_EQ(d.records().last().text, QString("Theme Properties"));
}

TEST(Dialogs, ProcessWideSeamFallsBackToDefaults) {
  cv::ScriptedDialogs mine;
  mine.setAnswers({"no"});
  // setDialogs takes the address of mine, so it is reset to nullptr before mine goes out of scope.
  // After the reset, mine gets no more records.
  cv::setDialogs(&mine);
  EXPECT_FALSE(cv::dialogs().confirm("mine answers"));
  EXPECT_EQ(mine.records().size(), 1);
  cv::setDialogs(nullptr);
  EXPECT_TRUE(cv::dialogs().confirm("built-in default"));
  EXPECT_EQ(mine.records().size(), 1);
  cv::BusyCursor busy;  // harmless without a GUI application
}

}  // namespace
