/*
 * Reads a file into memory up to a size cap, and overwrites one pointer in a mapped image, lifting
 * page protection around the write when asked.
 */
#include "host/image_file.h"

#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace host {

bool ReadImageFile(const std::string &path, std::vector<unsigned char> *bytes, std::string *error) {
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return *error = "cannot open the file", false;
  bytes->clear();
  unsigned char block[65536];
  size_t n;
  // The size is tested before each append, so an oversized file stops at most one block past the
  // limit.
  while ((n = fread(block, 1, sizeof block, file)) > 0 && bytes->size() <= kMaxImageBytes)
    bytes->insert(bytes->end(), block, block + n);
  // fread gives 0 at the end and on error alike; ferror tells them apart while the stream is still
  // open.
  bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) return *error = "cannot read the file", false;
  if (bytes->size() > kMaxImageBytes) return *error = "the file is larger than any plug-in", false;
  return true;
}

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

bool WriteSlot(unsigned char *slot, void *value, bool locked) {
  const size_t page = PageSize();
  // mprotect needs a page-aligned start. With 4096-byte pages, a slot at 0x1ffc gives 0x1000 and
  // ends 0x1004 bytes on, so two pages change.
  uintptr_t at = reinterpret_cast<uintptr_t>(slot) & ~(page - 1);
  void *pages = reinterpret_cast<void *>(at);
  // A slot is 8 bytes and may straddle two pages.
  size_t bytes = reinterpret_cast<uintptr_t>(slot) + 8 - at > page ? 2 * page : page;
  if (locked && mprotect(pages, bytes, PROT_READ | PROT_WRITE) != 0) return false;
  memcpy(slot, &value, sizeof value);
  if (locked) mprotect(pages, bytes, PROT_READ);
  return true;
}

}  // namespace host
