#include "widgets/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(QtDialogs, FiltersInQtForm) {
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
    cv::BusyCursor busy;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  dialogs.showProgress("Loading", 40);
  dialogs.showProgress("Loading", 140);
  dialogs.closeProgress();
}

}  // namespace
