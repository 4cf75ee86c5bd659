// Writes a copy of a universal macOS plug-in file with one fault made on
// purpose (tests/support/macho_edit.h), for the test of the file checks
// (check_macho_file_test.cmake): each fault must fail its check.
//   macho_fault IN OUT FAULT
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/macho_edit.h"

using macho::kCpuArm64;
using macho::kCpuX86_64;

namespace {

// Makes `fault` in the file; false for an unknown name.
bool Make(const std::string &fault, macho::File &file) {
  auto &b = file.bytes;
  if (fault == "one-slice") {
    file.KeepOneSlice(kCpuX86_64);
  } else if (fault == "export") {
    file.Replace(kCpuX86_64, "_REALPluginMain", "_REALPluginMaim");
  } else if (fault == "import") {
    file.Replace(kCpuX86_64, "_memchr", "_strchr");
  } else if (fault == "library") {
    file.Replace(kCpuX86_64, std::string("/usr/lib/libSystem.B.dylib"),
                 std::string("/usr/lib/libc++.1.dylib\0\0\0", 26));
  } else if (fault == "no-stack-protector") {
    // Its name in the symbol table taken by another import's.
    file.Replace(kCpuX86_64, std::string("___stack_chk_fail\0", 18),
                 std::string("_memmove\0\0\0\0\0\0\0\0\0\0", 18));
  } else if (fault == "minimum") {
    macho::PutLe32(&b[file.Command(kCpuX86_64, macho::kBuildVersion) + 12], 0x000a0f00);  // 10.15
  } else if (fault == "unsigned") {
    file.DropLastCommand(kCpuArm64, macho::kCodeSignature);
  } else if (fault == "not-ad-hoc") {
    size_t blob = file.SliceOffset(kCpuArm64) +
                  macho::Le32(&b[file.Command(kCpuArm64, macho::kCodeSignature) + 8]);
    size_t directory = blob + macho::Be32(&b[blob + 16]);
    macho::PutBe32(&b[directory + 12], macho::Be32(&b[directory + 12]) & ~2u);
  } else if (fault == "initializer") {
    b[file.SegmentCommand(kCpuX86_64, "__DATA_CONST") + 72 + 64] = 0x09;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: macho_fault IN OUT FAULT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  macho::File file(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
  if (file.bytes.size() < 64 || macho::Be32(file.bytes.data()) != 0xcafebabe) {
    fprintf(stderr, "macho_fault: %s is not a universal file\n", argv[1]);
    return 1;
  }
  if (!Make(argv[3], file)) {
    fprintf(stderr, "macho_fault: unknown fault %s\n", argv[3]);
    return 2;
  }
  if (!file.Ok()) {
    fprintf(stderr, "macho_fault: %s has nothing that fault %s changes\n", argv[1], argv[3]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char *>(file.bytes.data()),
            static_cast<std::streamsize>(file.bytes.size()));
  return out ? 0 : 1;
}
