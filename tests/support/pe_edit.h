// Faults made on purpose in a copy of a Windows ARM64 plug-in DLL, for the
// tests of the PE loader (tests/host/pe_loader_test.cpp) and of the file checks
// (tests/checks/pe_fault.cpp, check_dll_file_test.cmake): each one breaks one thing a
// sound file has, in place, as a faulty build or a damaged download would.
// Only for the DLLs of the Windows ARM64 build (PE32+, its headers, section
// and directory layout as lld-link writes them); a fault that does not find
// what it changes reports it (Ok() false), so that a test never passes on
// an unchanged file.
#ifndef TESTS_PE_EDIT_H
#define TESTS_PE_EDIT_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

namespace pe {

// The data directories the faults touch.
enum Directory { kExports = 0, kImports = 1, kBaseRelocations = 5, kThreadStorage = 9 };

inline uint32_t Le32(const unsigned char *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void PutLe16(unsigned char *p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutLe32(unsigned char *p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The RVA of the symbol `name` in the linker's map of a DLL (NAME.dll.map,
// cmake/WindowsArm64.cmake), which the DLL's own tables do not name; 0 when
// the map has no such symbol.
inline uint32_t MapAddress(const std::string &map, const char *name) {
  std::ifstream in(map);
  std::string line;
  unsigned long long address = 0, base = 0, value;
  char symbol[64];
  while (std::getline(in, line)) {
    if (sscanf(line.c_str(), " Preferred load address is %llx", &value) == 1) base = value;
    // " 0001:00000418       __stack_chk_fail           0000000180001418     stack_guard..."
    if (sscanf(line.c_str(), " %*x:%*x %63s %llx", symbol, &value) == 2 &&
        strcmp(symbol, name) == 0)
      address = value;
  }
  return address > base ? static_cast<uint32_t>(address - base) : 0;
}

// A DLL being edited.
class File {
 public:
  explicit File(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

  std::vector<unsigned char> bytes;
  bool Ok() const { return ok_; }

  // The offsets in the file of the COFF header (after "PE\0\0"), the
  // optional header and the section table.
  size_t Coff() const { return Le32(&bytes[0x3c]) + 4; }
  size_t Optional() const { return Coff() + 20; }
  size_t SectionTable() const {
    return Optional() + (bytes[Coff() + 16] | bytes[Coff() + 17] << 8);
  }
  size_t SectionCount() const { return bytes[Coff() + 2] | bytes[Coff() + 3] << 8; }
  // The offset of data directory `index`'s entry (address, then size).
  size_t DirectoryEntry(int index) const { return Optional() + 112 + 8 * index; }

  // The offset of the header of the section named `name`.
  size_t Section(const char *name) {
    for (size_t i = 0; i < SectionCount(); i++) {
      size_t at = SectionTable() + 40 * i;
      if (strncmp(reinterpret_cast<const char *>(&bytes[at]), name, 8) == 0) return at;
    }
    ok_ = false;
    return SectionTable();
  }
  // The relative address just past the section named `name` as it is
  // mapped: its size rounded up to the section alignment.
  uint32_t SectionEnd(const char *name) {
    size_t at = Section(name);
    uint32_t alignment = Le32(&bytes[Optional() + 32]);
    uint32_t size = Le32(&bytes[at + 8]);
    return Le32(&bytes[at + 12]) + (size + alignment - 1) / alignment * alignment;
  }
  // The file offset of relative address `rva`, through the section that
  // holds it.
  size_t FileOffset(uint32_t rva) {
    for (size_t i = 0; i < SectionCount(); i++) {
      size_t at = SectionTable() + 40 * i;
      uint32_t address = Le32(&bytes[at + 12]), size = Le32(&bytes[at + 16]);
      if (rva >= address && rva - address < size) return Le32(&bytes[at + 20]) + (rva - address);
    }
    ok_ = false;
    return 0;
  }
  // The file offset of the first import descriptor, and of the first entry
  // of its name table.
  size_t FirstImport() { return FileOffset(Le32(&bytes[DirectoryEntry(kImports)])); }
  size_t FirstImportName() { return FileOffset(Le32(&bytes[FirstImport()])); }
  // The file offset of the first base relocation block.
  size_t FirstRelocationBlock() {
    return FileOffset(Le32(&bytes[DirectoryEntry(kBaseRelocations)]));
  }
  // Replaces every `from` in the file by `to`, of the same length.
  void Replace(const std::string &from, const std::string &to) {
    size_t found = 0;
    for (size_t at = 0; at + from.size() <= bytes.size(); at++) {
      if (memcmp(&bytes[at], from.data(), from.size()) == 0) {
        memcpy(&bytes[at], to.data(), to.size());
        found++;
      }
    }
    if (found == 0 || from.size() != to.size()) ok_ = false;
  }

 private:
  bool ok_ = true;
};

}  // namespace pe

#endif
