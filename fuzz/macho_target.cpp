// The fuzz target of the Mach-O loader (host/library_macho.cpp): any bytes
// are loaded as a plug-in file would be, and an image that loads is looked
// up, rebound and unloaded; nothing of it is ever run.  A crash, a read
// outside the input (AddressSanitizer) or a leak is a finding.  The seeds
// are a small plug-in-like library built as the macOS files are (one
// function calling malloc, realloc, free and memchr, stack-protected) and
// the same in a universal file whose first slice is for another processor.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/library.h"
#include "host/library_macho.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string error;
  void *image = host::OpenMachOImage(data, size, &error);
  if (!image) return 0;
  host::FindSymbol(image, "REALPluginMain");
  host::RebindImport(image, "malloc", nullptr);
  host::CloseLibrary(image);
  return 0;
}
