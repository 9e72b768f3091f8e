// System: the table of loaded shared libraries and looked-up functions. The
// compiler's modules hold indices into this table, never operating-system
// handles; the compiled-function runtime turns an index back into a function
// address with lookup_ptr.
#include <dlfcn.h>

#include <cstdio>

#include "platform/System.hpp"
#include "platform/System/internal.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace System {

namespace {

enum class Kind : uint8_t { free, library, function };

struct HandleTable {
  handle_entry entries[MAX_PTR_INDEX] = {};
  // What each entry holds, kept beside the entries so that an index of the
  // wrong kind is refused instead of releasing someone else's library.
  Kind kinds[MAX_PTR_INDEX] = {};
  // Counts the times each entry was taken. A function entry keeps the
  // generation of its library's entry, so that a link to an entry that was
  // freed (by one release too many) and taken again is recognised as stale.
  unsigned long generations[MAX_PTR_INDEX] = {};
  unsigned long libraryGenerations[MAX_PTR_INDEX] = {};
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

handle_entry& entry(long index) {
  if (index < 0 || index >= MAX_PTR_INDEX) fail();
  return table().entries[index];
}

Kind& kind(long index) {
  if (index < 0 || index >= MAX_PTR_INDEX) fail();
  return table().kinds[index];
}

// The lowest free entry, already taken (use count 1); -1 when all are in use.
long takeFreeEntry(Kind k) {
  HandleTable& t = table();
  for (long i = 0; i < MAX_PTR_INDEX; ++i) {
    if (t.entries[i].use_count == 0) {
      t.entries[i] = handle_entry{nullptr, 0, 1};
      t.kinds[i] = k;
      ++t.generations[i];
      return i;
    }
  }
  return -1;
}

void clear(long index) {
  table().entries[index] = handle_entry{};
  table().kinds[index] = Kind::free;
  table().libraryGenerations[index] = 0;
}

// Unloads the library of an entry (a free entry has nothing to unload and
// reports the failure) and clears the entry.
void unload(long index) {
  handle_entry& e = entry(index);
  if (ZubOptions::debugFlag("dynload")) {
    std::fprintf(stderr, "LIB UNLOAD handle[%lu].\n", reinterpret_cast<unsigned long>(e.handle));
    std::fflush(stderr);
  }
  int rc = e.handle ? ::dlclose(e.handle) : 1;
  if (rc != 0) {
    std::fprintf(stderr, "System.freeLibrary error code: %lu while unloading dll.\n",
                 static_cast<unsigned long>(rc));
    std::fflush(stderr);
  }
  clear(index);
}

// Drops one use of a library entry, unloading it with the last one.
void releaseLibrary(long index) {
  handle_entry& lib = entry(index);
  if (lib.use_count > 1)
    --lib.use_count;
  else
    unload(index);
}

bool validLibraryName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

void detail::clearHandleTable(bool releaseLoaded) {
  HandleTable& t = table();
  for (long i = 0; i < MAX_PTR_INDEX; ++i) {
    if (releaseLoaded && t.kinds[i] == Kind::library && t.entries[i].handle)
      ::dlclose(t.entries[i].handle);
    clear(i);
  }
}

namespace {

std::string& loadError() {
  static auto* text = new std::string;
  return *text;
}

// Opens the file and enters it into the table.
long openLibrary(const std::string& file) {
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    loadError() = reason ? reason : "";
    std::fflush(stderr);
    fail();
  }
  long index = takeFreeEntry(Kind::library);
  if (index < 0) {
    ::dlclose(handle);
    fail();
  }
  entry(index).handle = handle;
  if (ZubOptions::debugFlag("dynload")) {
    std::fprintf(stderr, "LIB LOAD name[%s] index[%ld] handle[%lu].\n", file.c_str(), index,
                 reinterpret_cast<unsigned long>(handle));
    std::fflush(stderr);
  }
  return index;
}

}  // namespace

long loadLibrary(const std::string& name) {
  if (!validLibraryName(name)) fail();
  std::string dir = pwd();
  if (dir.empty()) fail();
  return openLibrary(dir + "/" + name + getDllExt());
}

long loadLibraryFrom(const std::string& directory, const std::string& name) {
  if (!validLibraryName(name) || directory.empty() || directory.front() != '/') fail();
  return openLibrary(directory + "/" + name + getDllExt());
}

std::string lastLoadError() { return loadError(); }

long lookupFunction(long libIndex, const std::string& name) {
  require(kind(libIndex) == Kind::library);
  handle_entry& lib = entry(libIndex);
  ::dlerror();
  void* address = ::dlsym(lib.handle, name.c_str());
  if (!address) fail();
  long index = takeFreeEntry(Kind::function);
  if (index < 0) fail();
  handle_entry& f = entry(index);
  f.handle = address;
  f.library_index = static_cast<int32_t>(libIndex);
  table().libraryGenerations[index] = table().generations[libIndex];
  ++lib.use_count;
  return index;
}

void freeFunction(long funcIndex) {
  require(kind(funcIndex) == Kind::function);
  const long libIndex = entry(funcIndex).library_index;
  // The library was unloaded behind the function's back when its entry is
  // free or was taken again since: the function entry goes, and the call
  // fails without touching the entry that now holds something else.
  const bool linked = kind(libIndex) == Kind::library &&
                      table().generations[libIndex] == table().libraryGenerations[funcIndex];
  if (!linked) {
    clear(funcIndex);
    fail();
  }
  releaseLibrary(libIndex);
  clear(funcIndex);
}

void freeLibrary(long libIndex) {
  require(kind(libIndex) != Kind::function);
  releaseLibrary(libIndex);
}

namespace detail {

handle_entry* liveFunctionEntry(long index) {
  if (index < 0 || index >= MAX_PTR_INDEX || kind(index) != Kind::function) fail();
  const long libIndex = entry(index).library_index;
  const bool linked = libIndex >= 0 && libIndex < MAX_PTR_INDEX && kind(libIndex) == Kind::library &&
                      table().generations[libIndex] == table().libraryGenerations[index];
  if (!linked || !entry(index).handle) fail();
  return &entry(index);
}

}  // namespace detail

}  // namespace System

handle_entry* lookup_ptr(long index) { return &System::entry(index); }

handle_entry* lookup_function_ptr(long index) { return System::detail::liveFunctionEntry(index); }
