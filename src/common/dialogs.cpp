/*
 * Implements the shared message helpers on top of the virtual message call, the process-wide
 * dialogs seam, and the busy cursor guard.
 */
#include "common/dialogs.h"

#include "common/scripteddialogs.h"

#include <QCursor>
#include <QGuiApplication>

namespace cv {
namespace {

UserDialogs* g_dialogs = nullptr;

UserDialogs& builtInDialogs() {
  // A function-local static, built on first use when no implementation was set, and kept until
  // program exit.
  static ScriptedDialogs defaults;
  return defaults;
}

}  // namespace

void UserDialogs::error(const QString& text) {
  message(MessageKind::Error, QStringLiteral("Error"), text, MessageButtons::Ok);
}

void UserDialogs::warning(const QString& text) {
  message(MessageKind::Warning, QStringLiteral("Warning"), text, MessageButtons::Ok);
}

void UserDialogs::information(const QString& text) {
  message(MessageKind::Information, QStringLiteral("Information"), text, MessageButtons::Ok);
}

bool UserDialogs::confirm(const QString& text) {
  return message(MessageKind::Confirmation, QStringLiteral("Confirm"), text,
                 MessageButtons::YesNo) == DialogResult::Yes;
}

UserDialogs& dialogs() {
  // The pointer given to setDialogs is used as is, so its object must outlive every call made
  // while it is installed.
  return g_dialogs ? *g_dialogs : builtInDialogs();
}

void setDialogs(UserDialogs* dialogs) {
  g_dialogs = dialogs;
}

BusyCursor::BusyCursor() {
  // qobject_cast yields null both with no application and with a non-GUI QCoreApplication, so the
  // cursor is overridden only under a GUI application.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_active = true;
  }
}

BusyCursor::~BusyCursor() {
  // Restores only a cursor this object set, and only while a GUI application still exists.
  if (m_active && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace cv
