#include "component/write_faults.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "component/ogr_source.h"

namespace cv::mc::write_faults {

namespace {

struct State {
  std::mutex mutex;
  bool armed = false;
  std::string folder;  // with a trailing "/"
  qint64 failAt = 0;
  qint64 count = 0;
  bool failed = false;
  std::set<std::string> handled;  // folders whose GDAL files go through the handler below
};

State& state() {
  static State s;
  return s;
}

// GDAL's files under an armed folder: plain stdio, with every write asking the seam first.
struct PluginFile {
  FILE* file = nullptr;
  std::string path;
};

int pluginStat(void*, const char* path, VSIStatBufL* buffer, int) { return stat64(path, buffer); }
int pluginUnlink(void*, const char* path) { return ::unlink(path); }
int pluginRename(void*, const char* from, const char* to) {
  if (failWrite(to)) return -1;
  return ::rename(from, to);
}
int pluginMkdir(void*, const char* path, long mode) { return ::mkdir(path, mode_t(mode)); }
int pluginRmdir(void*, const char* path) { return ::rmdir(path); }

char** pluginReadDir(void*, const char* path, int maxFiles) {
  DIR* dir = ::opendir(path);
  if (!dir) return nullptr;
  CPLStringList names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.AddString(entry->d_name);
    if (maxFiles > 0 && names.size() >= maxFiles) break;
  }
  ::closedir(dir);
  return names.StealList();
}

void* pluginOpen(void*, const char* path, const char* access) {
  std::string mode;
  for (const char* c = access; *c; ++c)
    if (std::strchr("rwa+", *c)) mode += *c;
  mode += 'b';
  FILE* file = std::fopen(path, mode.c_str());
  if (!file) return nullptr;
  return new PluginFile{file, path};
}

vsi_l_offset pluginTell(void* handle) { return vsi_l_offset(ftello(static_cast<PluginFile*>(handle)->file)); }
int pluginSeek(void* handle, vsi_l_offset offset, int whence) {
  return fseeko(static_cast<PluginFile*>(handle)->file, off_t(offset), whence);
}
size_t pluginRead(void* handle, void* buffer, size_t size, size_t count) {
  return std::fread(buffer, size, count, static_cast<PluginFile*>(handle)->file);
}
int pluginEof(void* handle) { return std::feof(static_cast<PluginFile*>(handle)->file); }
size_t pluginWrite(void* handle, const void* buffer, size_t size, size_t count) {
  auto* file = static_cast<PluginFile*>(handle);
  if (failWrite(file->path.c_str())) return 0;
  return std::fwrite(buffer, size, count, file->file);
}
int pluginFlush(void* handle) { return std::fflush(static_cast<PluginFile*>(handle)->file); }
int pluginTruncate(void* handle, vsi_l_offset size) {
  auto* file = static_cast<PluginFile*>(handle);
  if (failWrite(file->path.c_str())) return -1;
  std::fflush(file->file);
  return ::ftruncate(fileno(file->file), off_t(size));
}
int pluginClose(void* handle) {
  auto* file = static_cast<PluginFile*>(handle);
  const int result = std::fclose(file->file);
  delete file;
  return result;
}

// Routes GDAL's files under folder through the handler (GDAL keeps a handler for good).
void routeGdalFiles(State& s, const std::string& folder) {
  if (s.handled.count(folder)) return;
  ensureGdalRegistered();
  VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
  callbacks->stat = &pluginStat;
  callbacks->unlink = &pluginUnlink;
  callbacks->rename = &pluginRename;
  callbacks->mkdir = &pluginMkdir;
  callbacks->rmdir = &pluginRmdir;
  callbacks->read_dir = &pluginReadDir;
  callbacks->open = &pluginOpen;
  callbacks->tell = &pluginTell;
  callbacks->seek = &pluginSeek;
  callbacks->read = &pluginRead;
  callbacks->eof = &pluginEof;
  callbacks->write = &pluginWrite;
  callbacks->flush = &pluginFlush;
  callbacks->truncate = &pluginTruncate;
  callbacks->close = &pluginClose;
  VSIInstallPluginHandler(folder.c_str(), callbacks);
  VSIFreeFilesystemPluginCallbacksStruct(callbacks);
  s.handled.insert(folder);
}

}  // namespace

void arm(const QString& folder, qint64 n) {
  State& s = state();
  const std::string path = QFile::encodeName(QDir(folder).absolutePath() + u'/').toStdString();
  std::lock_guard lock(s.mutex);
  routeGdalFiles(s, path);
  s.armed = true;
  s.folder = path;
  s.failAt = n;
  s.count = 0;
  s.failed = false;
}

void disarm() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.armed = false;
}

qint64 count() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.count;
}

bool failed() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.failed;
}

bool failWrite(const char* path) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.armed || std::strncmp(path, s.folder.c_str(), s.folder.size()) != 0) return false;
  if (++s.count != s.failAt) return false;
  s.failed = true;
  errno = ENOSPC;
  return true;
}

bool failWrite(const QString& path) { return failWrite(QFile::encodeName(path).constData()); }

}  // namespace cv::mc::write_faults
