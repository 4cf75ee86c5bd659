// The PE loader of the host stand-in (host/library_pe.cpp): loads a
// Windows ARM64 plug-in DLL into an aarch64 Linux test program, which then
// calls it as the host would.  Beyond host/library.h (which it implements
// in the win-arm64 builds), loading from bytes in memory without running
// anything, for its fuzz target and its fault tests, and rebinding an
// import, for the test heap (host/own_loader.h).  Test code: it is never
// shipped.
#ifndef HOST_LIBRARY_PE_H
#define HOST_LIBRARY_PE_H

#include <stddef.h>

#include <string>

#include "host/own_loader.h"

namespace host {

// Maps the PE32+ ARM64 DLL image held in bytes[0, size) on any processor:
// its headers and sections with their protections, its base relocations
// applied, every import bound to the table of host/pe_imports.def.  Runs
// nothing of the image (not even its entry point: StartPEImage does).  The
// bytes are read only during the call.  A handle for StartPEImage,
// FindSymbol and CloseLibrary, or null with a message naming the fault: any
// file that is not such an image, however truncated or corrupted, is
// refused, and never read outside [bytes, bytes + size).
void *OpenPEImage(const unsigned char *bytes, size_t size, std::string *error);

// Calls the entry point of an image of OpenPEImage as the system's loader
// does when it attaches a DLL to a process (DLL_PROCESS_ATTACH), with x18
// pointing at a stand-in thread block; CloseLibrary then calls it to
// detach.  On aarch64 only.  False, with a message, when it cannot run here
// or the entry point refuses the attach.  At most once an image.
bool StartPEImage(void *library, std::string *error);

// Where the image is mapped: the address of its first header byte, to
// which its relative addresses (RVAs) are added.
unsigned char *PEImageBase(void *library);

}  // namespace host

#endif
