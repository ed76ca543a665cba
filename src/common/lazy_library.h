#pragma once
// Libraries loaded on first use. The program links against generated trampolines
// (cmake/lazy-library-stubs) in place of a heavy library such as GDAL; the first call of one of
// its functions loads the library and binds that function. A run that never calls it never pays
// for loading it and its dependencies.

#include <cstdint>

// One lazily loaded library, as the generated assembly lays it out.
struct LazyLibrary {
  const char* soname;        // as the dynamic loader looks it up
  const char* names;         // the functions' names, one after another
  const std::uint32_t* offsets;  // where each name starts in names
  void** bindings;           // each function's address once bound, else null
  std::uint32_t count;
};

// Called by a trampoline whose slot is empty: loads the library when needed, fills the slot and
// returns the function's address. A library or function that cannot be found ends the program
// with a message, as the dynamic loader would have done at start.
extern "C" void* lazy_library_bind(const LazyLibrary* library, std::uint32_t index);
