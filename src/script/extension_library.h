#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// One extension library, loaded once on a script's first call and kept for the process's life.
// The library is exactly the file named: no other name is tried and no search path is asked. A
// library that is already in the process (linked in, or loaded by another part) is shared: the
// loader hands out the module already present.
class TDLL {
public:
  // libraryName: the library's file, as an absolute path.
  explicit TDLL(const QString& libraryName);
  ~TDLL();  // calls "exitproc" and unloads (the module stays while others still use it)
  TDLL(const TDLL&) = delete;
  TDLL& operator=(const TDLL&) = delete;

  // The file name the library was loaded with.
  const QString& LibraryName() const { return libraryName_; }
  bool Loaded() const { return handle_ != nullptr; }
  QString LoadError() const { return loadError_; }

  // The exported function of that name; null when the library did not load or lacks it.
  QFunctionPointer LibraryProcedure(const QString& name) const;
  // Calls the notification of that name ("initproc", ...) with 0 when it is exported.
  void Notify(const char* name) const;

private:
  QString libraryName_;
  void* handle_ = nullptr;
  QString loadError_;
};

// Every extension library the scripts have loaded, in load order.
class TDLLList {
public:
  TDLLList() = default;
  ~TDLLList();  // each library's "exitproc", then unloading, in load order
  TDLLList(const TDLLList&) = delete;
  TDLLList& operator=(const TDLLList&) = delete;

  // The library loaded from exactly this file, or null.
  TDLL* FindLibrary(const QString& name) const;
  // Loads the library of that file (an absolute path), keeps it and calls its "initproc". Null
  // (and nothing kept) when it fails to load; reason then says why.
  TDLL* OpenLibrary(const QString& name, QString* reason = nullptr);

  // "minimizeproc" / "closeproc" of every library, in load order.
  void NotifyMinimize() const;
  void NotifyClose() const;

  int Count() const { return static_cast<int>(libraries_.size()); }

private:
  std::vector<std::unique_ptr<TDLL>> libraries_;
};

// The one list of the process; created on first use, destroyed when the process ends.
TDLLList& DLLList();

// Every loaded library hears ("closeproc") when this map window goes.
void NotifyCloseWhenDestroyed(QObject* mapWindow);
