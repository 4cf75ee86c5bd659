// The platform's loader, as the host stand-in uses it: open a plug-in
// file, find a symbol, close it (host/library_posix.cpp, which checks an ELF
// file before the system loader sees it, host/library_windows.cpp, and
// host/library_macho.cpp, our own loader of macOS files).
#ifndef HOST_LIBRARY_H
#define HOST_LIBRARY_H

#include <string>

namespace host {

// A handle of the opened library, or null with a message naming the fault
// (the file's name left to the caller).  A path without a slash is a file
// in the current folder, never one the system's library path holds.
void *OpenLibrary(const std::string &path, std::string *error);
// The address of `name` as the library itself defines it, or null.
void *FindSymbol(void *library, const char *name);
void CloseLibrary(void *library);

}  // namespace host

#endif
