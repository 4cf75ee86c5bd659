// Writes a copy of a Windows ARM64 plug-in DLL with one fault made on
// purpose (tests/support/pe_edit.h), for the test of the file checks
// (check_dll_file_test.cmake): each fault must fail its check.  MAP, the
// linker's map of the DLL, names __stack_chk_fail for the fault that
// takes every call of it out.
//   pe_fault IN OUT FAULT [MAP]
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/pe_edit.h"

namespace {

// Makes `fault` in the file; false for an unknown name.
bool Make(const std::string &fault, pe::File &file, const char *map) {
  auto &b = file.bytes;
  const size_t dllFlags = file.Optional() + 70;
  if (fault == "machine") {
    pe::PutLe16(&b[file.Coff()], 0x8664);
  } else if (fault == "export") {
    file.Replace("REALPluginMain", "REALPluginMaim");
  } else if (fault == "import") {
    file.Replace(std::string("memchr\0", 7), std::string("strchr\0", 7));
  } else if (fault == "library") {
    file.Replace("msvcrt.dll", "user32.dll");
  } else if (fault == "dynamic-base") {
    b[dllFlags] &= ~0x40;
  } else if (fault == "high-entropy") {
    b[dllFlags] &= ~0x20;
  } else if (fault == "nx") {
    b[dllFlags + 1] &= ~0x01;
  } else if (fault == "relocations-stripped") {
    b[file.Coff() + 18] |= 0x01;
  } else if (fault == "tls") {
    pe::PutLe32(&b[file.DirectoryEntry(pe::kThreadStorage) + 4], 40);
  } else if (fault == "x18") {
    // The first instruction of the code becomes mov x18, x0.
    pe::PutLe32(&b[pe::Le32(&b[file.Section(".text") + 20])], 0xaa0003f2);
  } else if (fault == "no-stack-protector") {
    // Every bl to __stack_chk_fail becomes a nop.
    uint32_t target = map ? pe::MapAddress(map, "__stack_chk_fail") : 0;
    size_t text = file.Section(".text");
    uint32_t rva = pe::Le32(&b[text + 12]), offset = pe::Le32(&b[text + 20]);
    uint32_t bytes = pe::Le32(&b[text + 16]);
    int replaced = 0;
    for (uint32_t at = 0; target && at + 4 <= bytes; at += 4) {
      uint32_t word = pe::Le32(&b[offset + at]);
      if ((word & 0xfc000000u) != 0x94000000u) continue;
      int32_t step = static_cast<int32_t>(word << 6) >> 6;  // the signed 26-bit word offset
      if (rva + at + static_cast<uint32_t>(step) * 4 != target) continue;
      pe::PutLe32(&b[offset + at], 0xd503201f);
      replaced++;
    }
    if (replaced == 0) return fprintf(stderr, "pe_fault: no call of __stack_chk_fail\n"), false;
  } else {
    fprintf(stderr, "pe_fault: unknown fault %s\n", fault.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: pe_fault IN OUT FAULT [MAP]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  pe::File file(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
  if (file.bytes.size() < 0x400 || file.bytes[0] != 'M' || file.bytes[1] != 'Z') {
    fprintf(stderr, "pe_fault: %s is not a PE file\n", argv[1]);
    return 1;
  }
  if (!Make(argv[3], file, argc == 5 ? argv[4] : nullptr)) return 2;
  if (!file.Ok()) {
    fprintf(stderr, "pe_fault: %s has nothing that fault %s changes\n", argv[1], argv[3]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char *>(file.bytes.data()),
            static_cast<std::streamsize>(file.bytes.size()));
  return out ? 0 : 1;
}
