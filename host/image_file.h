// What the host stand-in's readers of plug-in files share: its own loaders
// (host/library_macho.cpp, host/library_pe.cpp) read a file whole and its
// little-endian words at offsets checked beforehand; they and the ELF
// check (host/elf_check.cpp, which takes only this header's inline code)
// check those ranges with Inside.  Test code: it is never shipped.
#ifndef HOST_IMAGE_FILE_H
#define HOST_IMAGE_FILE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace host {

// The largest file and image a plug-in can be: far above the real ones
// (about 100 KiB), low enough that a corrupted size cannot make a loader
// map or read without bound.
constexpr uint64_t kMaxImageBytes = 64u << 20;

// The bytes of the file at `path`; false, with a message, when it cannot
// be read or is larger than kMaxImageBytes.
bool ReadImageFile(const std::string &path, std::vector<unsigned char> *bytes, std::string *error);

// This system's page size.
size_t PageSize();

// Writes the pointer `value` into the 8-byte slot at `slot` (an import
// slot a loader bound), making its pages writable for the write and
// read-only again when `locked`.  False when they cannot be made writable.
bool WriteSlot(unsigned char *slot, void *value, bool locked);

inline uint16_t Le16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Le32(const unsigned char *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t Le64(const unsigned char *p) {
  return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}

// Whether [offset, offset + length) lies inside [0, size), without overflow.
inline bool Inside(uint64_t offset, uint64_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace host

#endif
