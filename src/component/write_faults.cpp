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

// GDAL hands the handler's callbacks the file names without the handler's prefix (the folder,
// which the callbacks get as their user data), some with the "/" that follows it, some without,
// and a few whole.
std::string underFolder(void* folder, const char* name) {
  const std::string& prefix = *static_cast<const std::string*>(folder);
  if (std::strncmp(name, prefix.c_str(), prefix.size()) == 0) return name;
  return *name == '\0' || *name == '/' ? prefix + name : prefix + '/' + name;
}

int pluginStat(void* folder, const char* name, VSIStatBufL* buffer, int) {
  return stat64(underFolder(folder, name).c_str(), buffer);
}
int pluginUnlink(void* folder, const char* name) { return ::unlink(underFolder(folder, name).c_str()); }
int pluginRename(void* folder, const char* from, const char* to) {
  const std::string target = underFolder(folder, to);
  if (failWrite(target.c_str())) return -1;
  return ::rename(underFolder(folder, from).c_str(), target.c_str());
}
int pluginMkdir(void* folder, const char* name, long mode) { return ::mkdir(underFolder(folder, name).c_str(), mode_t(mode)); }
int pluginRmdir(void* folder, const char* name) { return ::rmdir(underFolder(folder, name).c_str()); }

char** pluginReadDir(void* folder, const char* name, int maxFiles) {
  DIR* dir = ::opendir(underFolder(folder, name).c_str());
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

void* pluginOpen(void* folder, const char* name, const char* access) {
  std::string mode;
  for (const char* c = access; *c; ++c)
    if (std::strchr("rwa+", *c)) mode += *c;
  mode += 'b';
  const std::string path = underFolder(folder, name);
  FILE* file = std::fopen(path.c_str(), mode.c_str());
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
  // The prefix is the folder without its last "/": GDAL hands a handler the folder itself too (a
  // path one shorter than a prefix ending in "/"), whose callback name would lie past its end.
  const std::string prefix = folder.substr(0, folder.size() - 1);
  callbacks->pUserData = new std::string(prefix);  // kept as long as the handler: for good
  VSIInstallPluginHandler(prefix.c_str(), callbacks);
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
