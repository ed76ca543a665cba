/*
 * Exercises the Qt dialog layer. The filter conversion is pure string work, while the message and
 * item chooser tests run real modal dialogs under a QApplication. A modal dialog blocks the call
 * that opens it, so each test first queues a zero-delay QTimer shot. That shot fires inside the
 * dialog's event loop, inspects the active modal widget and clicks a button to end it.
 */
#include "widgets/qtdialogs.h"
#include "widgets/select_item_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(QtDialogs, FiltersInQtForm) {
  // Pipe-separated description and pattern pairs become "name (patterns)" entries joined by ";;".
  // Each pattern gains an uppercase twin unless one is listed, and *.* becomes *. Text without a
  // pattern part gives an empty filter.
  EXPECT_EQ(cv::QtDialogs::toQtFilter("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"),
            QString("Text Files (*.txt *.TXT);;All Files (*)"));
  EXPECT_EQ(cv::QtDialogs::toQtFilter("Shapefiles|*.shp;*.SHP;*.dbf"),
            QString("Shapefiles (*.shp *.SHP *.dbf *.DBF)"));
  EXPECT_EQ(cv::QtDialogs::toQtFilter(""), QString());
  EXPECT_EQ(cv::QtDialogs::toQtFilter("Odd entry without pattern"), QString());
}

TEST(QtDialogs, MessageShowsCrAsLineBreakAndAnswersWithTheButton) {
  int argc = 1;
  char name[] = "test_common";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  cv::QtDialogs dialogs;
  QString shown;
  // Queued before message() opens the box, so it runs once the box's event loop spins. Any other
  // modal widget is closed so the test cannot hang.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box on screen";
      if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
      return;
    }
    shown = box->text();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(dialogs.message(cv::MessageKind::Confirmation, "Confirm", "one\rtwo",
                            cv::MessageButtons::YesNo),
            cv::DialogResult::No);
  EXPECT_EQ(shown, QString("one\ntwo"));

  {
    // BusyCursor sets a wait override cursor for its scope and removes it on leaving.
    cv::BusyCursor busy;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // A percentage past 100 is passed on purpose; the test only checks that these calls return.
  dialogs.showProgress("Loading", 40);
  dialogs.showProgress("Loading", 140);
  dialogs.closeProgress();
}

}  // namespace

namespace {

// The item chooser on screen: the items in their order with none chosen; Ok gives the chosen row,
// an empty text without one, or with several allowed every chosen row joined by "@".
TEST(QtDialogs, TheItemChooserStartsWithNothingChosen) {
  int argc = 1;
  char name[] = "test_common";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  cv::QtDialogs dialogs;
  const struct {
    const char* what;
    QList<int> rows;  // chosen before Ok
    const char* expected;
  } cases[] = {{"nothing chosen", {}, ""}, {"the second row", {1}, "beta"}};
  for (const auto& c : cases) {
    QStringList seen;
    // Records the title and every item text and checks that no row starts selected, then selects
    // the case's rows and presses Ok.
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfrmSelect*>(QApplication::activeModalWidget());
      if (!form) {
        ADD_FAILURE() << "no item chooser on screen";
        return;
      }
      seen << form->windowTitle();
      for (int row = 0; row < form->lstItems->count(); ++row) {
        seen << form->lstItems->item(row)->text();
        EXPECT_FALSE(form->lstItems->item(row)->isSelected()) << c.what;
      }
      for (int row : c.rows) form->lstItems->item(row)->setSelected(true);
      form->btnOk->click();
    });
    QString value = "gamma";  // a value passed in chooses nothing
    EXPECT_TRUE(dialogs.chooseItem("Pick a theme", {"alpha", "beta", "gamma"}, value)) << c.what;
    EXPECT_EQ(value, QString(c.expected)) << c.what;
    EXPECT_EQ(seen, QStringList({"Pick a theme", "alpha", "beta", "gamma"})) << c.what;
  }

  // With several rows allowed, Chosen joins the selected rows in list order, not the order they
  // were picked, so selecting 2 then 0 gives a@c. An empty caption falls back to the title Select
  // Item.
  TfrmSelect several({"a", "b", "c"}, QString(), true);
  EXPECT_EQ(several.windowTitle(), "Select Item");
  several.lstItems->item(2)->setSelected(true);
  several.lstItems->item(0)->setSelected(true);
  EXPECT_EQ(several.Chosen(), "a@c");

  // Cancel makes chooseItem return false and leaves the passed value untouched.
  QTimer::singleShot(0, [] {
    if (auto* form = qobject_cast<TfrmSelect*>(QApplication::activeModalWidget())) form->btnCancel->click();
  });
  QString kept = "kept";
  EXPECT_FALSE(dialogs.chooseItem("Pick", {"a"}, kept));
  EXPECT_EQ(kept, "kept");
}

}  // namespace
