// Loading plug-in files on POSIX systems.
#include <dlfcn.h>

#include "host/library.h"

namespace host {

void *OpenLibrary(const std::string &path, std::string *error) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // these symbols out of later-loaded libraries' lookups.
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library && error) *error = dlerror();
  return library;
}

void *FindSymbol(void *library, const char *name) { return dlsym(library, name); }

void CloseLibrary(void *library) { dlclose(library); }

}  // namespace host
