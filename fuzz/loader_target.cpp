// The fuzz target of the host stand-in's plug-in file loaders, on bytes
// alone.  An ELF file is checked as the POSIX loader checks it before the
// system loader may see it (host/elf_check.cpp): the check must end, and
// read nothing outside the bytes, whatever they hold.  Any other bytes go to
// the Mach-O loader (host/library_macho.cpp), and an image that loads is
// looked up, rebound and unloaded; nothing of it is ever run.  A crash, a
// read outside the input (AddressSanitizer), a hang or a leak is a finding.
// The seeds: a small plug-in-like library built as the macOS files are (one
// function calling malloc, realloc, free and memchr, stack-protected) and
// the same in a universal file whose first slice is for another processor;
// the same library built for x86-64 Linux as the plug-ins are, and in the
// forms they do not take (tests/host/sysv_plugin.cpp).
#include <elf.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "host/elf_check.h"
#include "host/library.h"
#include "host/library_macho.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string error;
  if (size >= SELFMAG && memcmp(data, ELFMAG, SELFMAG) == 0) {
    host::CheckElfFile(data, size, &error);
    return 0;
  }
  void *image = host::OpenMachOImage(data, size, &error);
  if (!image) return 0;
  host::FindSymbol(image, "REALPluginMain");
  host::RebindImport(image, "malloc", nullptr);
  host::CloseLibrary(image);
  return 0;
}
