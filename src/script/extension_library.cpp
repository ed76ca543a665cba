#include "script/extension_library.h"

#include <cartoveris/extension.h>

TDLL::TDLL(const QString& libraryName) : libraryName_(libraryName), library_(libraryName) {
  if (!library_.load()) loadError_ = library_.errorString();
}

TDLL::~TDLL() {
  if (!library_.isLoaded()) return;
  Notify("exitproc");
  library_.unload();
}

QFunctionPointer TDLL::LibraryProcedure(const QString& name) const {
  if (!library_.isLoaded() || name.isEmpty()) return nullptr;
  return library_.resolve(name.toUtf8().constData());
}

void TDLL::Notify(const char* name) const {
  if (!library_.isLoaded()) return;
  if (auto notify = reinterpret_cast<CartoverisNotifyProc>(library_.resolve(name))) notify(0);
}

TDLLList::~TDLLList() {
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
