// The fuzz target of the PE loader (host/library_pe.cpp): any bytes are
// mapped as a Windows ARM64 plug-in DLL would be, and an image that maps is
// looked up, rebound and unloaded; nothing of it is ever run (its entry
// point is not started), so the target runs on any processor.  A crash, a
// read outside the input (AddressSanitizer) or a leak is a finding.  The
// seeds are a small plug-in-like DLL built as the ARM64 DLLs are (one
// function calling malloc, realloc, free, memcpy and memchr,
// stack-protected, with the frame's stack guard and entry point), and the
// same without an entry point.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/library.h"
#include "host/library_pe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string error;
  void *image = host::OpenPEImage(data, size, &error);
  if (!image) return 0;
  host::FindSymbol(image, "REALPluginMain");
  host::RebindImport(image, "malloc", nullptr);
  host::CloseLibrary(image);
  return 0;
}
