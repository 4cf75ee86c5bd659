// Faults made on purpose in a copy of a universal macOS plug-in file, for
// the tests of the Mach-O loader (tests/host/macho_loader_test.cpp) and of
// the file checks (tests/checks/macho_fault.cpp and
// check_macho_file_test.cmake): each one breaks one thing a sound file has,
// in place, as a faulty build or a damaged download would.  Only for the
// files of the macOS build (two slices, each with LC_DYLD_INFO_ONLY); a
// fault that does not find what it changes reports it (Ok() false), so that
// a test never passes on an unchanged file.
#ifndef TESTS_SUPPORT_MACHO_EDIT_H
#define TESTS_SUPPORT_MACHO_EDIT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace macho {

constexpr uint32_t kCpuX86_64 = 0x01000007, kCpuArm64 = 0x0100000c;
constexpr uint32_t kSegment64 = 0x19, kDyldInfoOnly = 0x80000022, kChainedFixups = 0x80000034;
constexpr uint32_t kBuildVersion = 0x32, kCodeSignature = 0x1d, kLoadDylib = 0xc;

#if defined(__aarch64__)
constexpr uint32_t kRunningCpu = kCpuArm64, kOtherCpu = kCpuX86_64;
#else
constexpr uint32_t kRunningCpu = kCpuX86_64, kOtherCpu = kCpuArm64;
#endif

inline uint32_t Be32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
inline void PutBe32(unsigned char *p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
inline uint32_t Le32(const unsigned char *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void PutLe32(unsigned char *p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint64_t Le64(const unsigned char *p) {
  return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}
inline void PutLe64(unsigned char *p, uint64_t v) {
  PutLe32(p, static_cast<uint32_t>(v));
  PutLe32(p + 4, static_cast<uint32_t>(v >> 32));
}

// A universal file being edited.
class File {
 public:
  explicit File(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

  std::vector<unsigned char> bytes;
  bool Ok() const { return ok_; }

  // Where the slice of `cpu` starts and how long it is (0, 0 if none).
  size_t SliceOffset(uint32_t cpu) const { return Arch(cpu) ? Be32(Arch(cpu) + 8) : 0; }
  size_t SliceSize(uint32_t cpu) const { return Arch(cpu) ? Be32(Arch(cpu) + 12) : 0; }
  // The slice of `cpu` alone, as a thin file.
  std::vector<unsigned char> Slice(uint32_t cpu) const {
    const unsigned char *at = bytes.data() + SliceOffset(cpu);
    return std::vector<unsigned char>(at, at + SliceSize(cpu));
  }
  // The offset in the file of the first load command `cmd` of the slice.
  size_t Command(uint32_t cpu, uint32_t cmd) {
    size_t slice = SliceOffset(cpu), at = slice + 32;
    uint32_t ncmds = Le32(&bytes[slice + 16]);
    for (uint32_t i = 0; i < ncmds; i++, at += Le32(&bytes[at + 4])) {
      if (Le32(&bytes[at]) == cmd) return at;
    }
    ok_ = false;
    return slice + 32;
  }
  // The offset in the file of the segment command named `name`.
  size_t SegmentCommand(uint32_t cpu, const char *name) {
    size_t slice = SliceOffset(cpu), at = slice + 32;
    uint32_t ncmds = Le32(&bytes[slice + 16]);
    for (uint32_t i = 0; i < ncmds; i++, at += Le32(&bytes[at + 4])) {
      if (Le32(&bytes[at]) == kSegment64 &&
          strncmp(reinterpret_cast<char *>(&bytes[at + 8]), name, 16) == 0)
        return at;
    }
    ok_ = false;
    return slice + 32;
  }
  // The table `index` of LC_DYLD_INFO_ONLY (0 rebase, 1 bind, 2 weak bind,
  // 3 lazy bind, 4 export): its offset in the file and its size field.
  size_t InfoTable(uint32_t cpu, int index) {
    size_t info = Command(cpu, kDyldInfoOnly);
    return SliceOffset(cpu) + Le32(&bytes[info + 8 + 8 * index]);
  }
  size_t InfoSizeField(uint32_t cpu, int index) {
    return Command(cpu, kDyldInfoOnly) + 12 + 8 * index;
  }
  // Replaces every `from` in the slice by `to`, of the same length.
  void Replace(uint32_t cpu, const std::string &from, const std::string &to) {
    size_t begin = SliceOffset(cpu), end = begin + SliceSize(cpu), found = 0;
    for (size_t at = begin; at + from.size() <= end; at++) {
      if (memcmp(&bytes[at], from.data(), from.size()) == 0) {
        memcpy(&bytes[at], to.data(), to.size());
        found++;
      }
    }
    if (found == 0 || from.size() != to.size()) ok_ = false;
  }
  // Keeps only the slice of `cpu` in the universal header.
  void KeepOneSlice(uint32_t cpu) {
    const unsigned char *arch = Arch(cpu);
    if (!arch) return void(ok_ = false);
    std::vector<unsigned char> entry(arch, arch + 20);
    memcpy(&bytes[8], entry.data(), 20);
    PutBe32(&bytes[4], 1);
  }
  // Drops the last load command of the slice if it is `cmd`.
  void DropLastCommand(uint32_t cpu, uint32_t cmd) {
    size_t slice = SliceOffset(cpu), at = slice + 32;
    uint32_t ncmds = Le32(&bytes[slice + 16]);
    for (uint32_t i = 0; i + 1 < ncmds; i++) at += Le32(&bytes[at + 4]);
    if (Le32(&bytes[at]) != cmd) return void(ok_ = false);
    uint32_t size = Le32(&bytes[at + 4]);
    memset(&bytes[at], 0, size);
    PutLe32(&bytes[slice + 16], ncmds - 1);
    PutLe32(&bytes[slice + 20], Le32(&bytes[slice + 20]) - size);
  }

 private:
  const unsigned char *Arch(uint32_t cpu) const {
    uint32_t count = Be32(&bytes[4]);
    for (uint32_t i = 0; i < count; i++) {
      const unsigned char *arch = &bytes[8 + 20 * i];
      if (Be32(arch) == cpu) return arch;
    }
    return nullptr;
  }
  bool ok_ = true;
};

}  // namespace macho

#endif
