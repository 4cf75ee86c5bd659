// The Mach-O loader of the host stand-in (host/library_macho.cpp): loads a
// macOS plug-in file into a Linux test program, which then calls it as the
// host would.  Beyond host/library.h (which it implements in the macos
// builds), loading from bytes in memory, for its fuzz target, and rebinding
// an import, for the test heap (host/own_loader.h).  Test code: it is never shipped.
#ifndef HOST_LIBRARY_MACHO_H
#define HOST_LIBRARY_MACHO_H

#include <stddef.h>

#include <string>

#include "host/own_loader.h"

namespace host {

// Loads the Mach-O image held in bytes[0, size): a universal file's slice
// for the running processor, or a thin file built for it.  Its segments are
// mapped with their protections, its rebases and binds applied (lazy binds
// too), every import bound to the table of host/macho_imports.def.  Runs
// nothing of the image.  The bytes are read only during the call.  A handle
// for FindSymbol and CloseLibrary, or null with a message naming the fault:
// any file that is not such an image, however truncated or corrupted, is
// refused, and never read outside [bytes, bytes + size).
void *OpenMachOImage(const unsigned char *bytes, size_t size, std::string *error);

}  // namespace host

#endif
