#include "common/lazy_library.h"

#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

#include <cstdio>

namespace {

[[noreturn]] void failToBind(const char* what, const char* name, const char* why) {
  std::fprintf(stderr, "cartoveris: cannot load %s %s: %s\n", what, name, why ? why : "not found");
  std::fflush(stderr);
  _exit(127);
}

}  // namespace

extern "C" void* lazy_library_bind(const LazyLibrary* library, std::uint32_t index) {
  // Threads may call their first GDAL function together (the map window draws on a worker).
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  void** slot = &library->bindings[index];
  if (void* bound = __atomic_load_n(slot, __ATOMIC_ACQUIRE)) return bound;
  // Loading an already loaded library only counts a reference; no handle needs keeping.
  void* handle = dlopen(library->soname, RTLD_LAZY | RTLD_LOCAL);
  if (!handle) failToBind("the library", library->soname, dlerror());
  const char* name = library->names + library->offsets[index];
  void* address = dlsym(handle, name);
  if (!address) failToBind("the function", name, dlerror());
  __atomic_store_n(slot, address, __ATOMIC_RELEASE);
  return address;
}
