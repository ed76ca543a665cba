/*
 * Loads extension libraries with dlopen and keeps them in one process-wide list. Each library's
 * exported notifications are called: "initproc" once it has loaded, "minimizeproc" and "closeproc"
 * for every library in load order, and "exitproc" before it is unloaded. OpenLibrary keeps a TDLL
 * only when it loaded, and FindLibrary lets callers reuse one that is already kept.
 */
#include "script/extension_library.h"

#include <cartoveris/extension.h>

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

TDLL::TDLL(const QString& libraryName) : libraryName_(libraryName) {
  // A path with a slash is opened as it is: the loader searches no library path for it.
  const QByteArray file = QFile::encodeName(QFileInfo(libraryName).absoluteFilePath());
  // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here; RTLD_LOCAL keeps
  // the library's symbols from satisfying libraries loaded later.
  handle_ = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    // dlerror may return null, in which case a fixed message is stored.
    loadError_ = why ? QString::fromLocal8Bit(why) : QStringLiteral("The library cannot be loaded.");
  }
}

TDLL::~TDLL() {
  if (!handle_) return;
  // exitproc runs before dlclose, while the library's code is still mapped.
  Notify("exitproc");
  ::dlclose(handle_);
}

QFunctionPointer TDLL::LibraryProcedure(const QString& name) const {
  if (!handle_ || name.isEmpty()) return nullptr;
  return reinterpret_cast<QFunctionPointer>(::dlsym(handle_, name.toUtf8().constData()));
}

void TDLL::Notify(const char* name) const {
  if (!handle_) return;
  if (auto notify = reinterpret_cast<CartoverisNotifyProc>(::dlsym(handle_, name))) notify(0);
}

TDLLList::~TDLLList() {
  // Resetting in vector order unloads the first-loaded library first.
  for (auto& library : libraries_) library.reset();
}

TDLL* TDLLList::FindLibrary(const QString& name) const {
  for (const auto& library : libraries_)
    if (library->LibraryName() == name) return library.get();
  return nullptr;
}

TDLL* TDLLList::OpenLibrary(const QString& name, QString* reason) {
  auto library = std::make_unique<TDLL>(name);
  if (!library->Loaded()) {
    if (reason) *reason = library->LoadError();
    return nullptr;
  }
  library->Notify("initproc");
  libraries_.push_back(std::move(library));
  return libraries_.back().get();
}

void TDLLList::NotifyMinimize() const {
  for (const auto& library : libraries_) library->Notify("minimizeproc");
}

void TDLLList::NotifyClose() const {
  for (const auto& library : libraries_) library->Notify("closeproc");
}

TDLLList& DLLList() {
  static TDLLList list;
  return list;
}

void NotifyCloseWhenDestroyed(QObject* mapWindow) {
  QObject::connect(mapWindow, &QObject::destroyed, [] { DLLList().NotifyClose(); });
}
