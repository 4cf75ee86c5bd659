// The platform's loader, as the host stand-in uses it: open a shared
// library, find a symbol, close it (host/library_posix.cpp,
// host/library_windows.cpp).
#ifndef HOST_LIBRARY_H
#define HOST_LIBRARY_H

#include <string>

namespace host {

// A handle of the opened library, or null with the loader's message.
void *OpenLibrary(const std::string &path, std::string *error);
void *FindSymbol(void *library, const char *name);
void CloseLibrary(void *library);

}  // namespace host

#endif
