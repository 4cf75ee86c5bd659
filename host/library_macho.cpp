// Loading macOS plug-in files (Mach-O) into a Linux test program, so that
// the suite runs on the very files the release ships for macOS: the x86-64
// slice natively on x86-64 Linux, the arm64 slice in aarch64 test programs
// under qemu-aarch64.  Test code, never shipped; the structures are written
// here from the public description of the Mach-O format.
//
// Why the code of a macOS file may be called from Linux code at all:
//
//   x86-64   macOS follows the System V AMD64 calling convention, as Linux
//            does: the same argument and result registers, the same
//            callee-saved registers, the same 16-byte stack alignment and
//            red zone.
//   arm64    Apple's convention departs from AAPCS64 (the Linux one) in
//            four places: variadic arguments go on the stack, not in
//            registers; arguments narrower than 32 bits are extended by the
//            caller; arguments past the eighth are packed on the stack at
//            their natural size, not in 8-byte slots; and x18 is reserved
//            (Apple's code never touches it, so Linux code that clobbers it
//            harms nothing).  The plug-ins pass and return pointers and
//            32-bit integers only, at most six arguments (host/host.h,
//            kMaxParameters), and neither they nor the host entries they
//            call nor the C library functions they import are variadic:
//            there both conventions agree, register for register.
//
// What would break it: a variadic call across the line (a plug-in calling
// snprintf, or a method declared with "..."), an argument or result of a
// type narrower than 32 bits (bool, char, short) or of long double, more
// than eight arguments, an exception or an unwinder walking from one side
// into the other, thread-local variables, and any import but those of
// host/macho_imports.def: all of which the loader refuses or the plug-ins do
// not have.
//
// The loader takes what the linker of the macOS build emits: a dynamic
// library whose fixups are the rebase and bind opcodes of
// LC_DYLD_INFO(_ONLY), lazy binds included, all bound at load.  Anything
// else (chained fixups, weak or threaded binds, initializers, another
// library than libSystem, a load command that dyld must understand and this
// loader does not) is refused by name.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/image_file.h"
#include "host/library.h"
#include "host/library_macho.h"

namespace host {

namespace {

// ---- Mach-O's numbers --------------------------------------------------
// Headers: a universal (fat) file's is big-endian, a slice's is the
// processor's own byte order (little-endian on both processors here).
constexpr uint32_t kFatMagic = 0xcafebabe, kFatMagic64 = 0xcafebabf;
constexpr uint32_t kMagic64 = 0xfeedfacf, kMagic32 = 0xfeedface;
constexpr uint32_t kCpuX86_64 = 0x01000007, kCpuArm64 = 0x0100000c;
constexpr uint32_t kFileDylib = 6, kFileBundle = 8;
constexpr size_t kFatHeaderBytes = 8, kFatArchBytes = 20, kFatArch64Bytes = 32;
constexpr size_t kHeaderBytes = 32;

// Load commands.  A command with kRequiredByDyld set must be understood by
// the loader, or the image must not be loaded.
constexpr uint32_t kRequiredByDyld = 0x80000000;
constexpr uint32_t kSegment64 = 0x19, kSegment32 = 0x1;
constexpr uint32_t kDyldInfo = 0x22, kDyldInfoOnly = 0x22 | kRequiredByDyld;
constexpr uint32_t kExportsTrie = 0x33 | kRequiredByDyld, kChainedFixups = 0x34 | kRequiredByDyld;
constexpr uint32_t kLoadDylib = 0xc, kIdDylib = 0xd, kLoadWeakDylib = 0x18 | kRequiredByDyld;
constexpr uint32_t kReexportDylib = 0x1f | kRequiredByDyld, kLazyLoadDylib = 0x20;
constexpr uint32_t kLoadUpwardDylib = 0x23 | kRequiredByDyld;
constexpr uint32_t kRpath = 0x1c | kRequiredByDyld, kMain = 0x28 | kRequiredByDyld;
constexpr uint32_t kThread = 0x4, kUnixThread = 0x5;
constexpr const char *kLibSystem = "/usr/lib/libSystem.B.dylib";

// Segments: 72 bytes, then 80 a section.
constexpr size_t kSegmentBytes = 72, kSectionBytes = 80;
constexpr uint32_t kProtRead = 1, kProtWrite = 2, kProtExecute = 4;
constexpr uint32_t kSegmentReadOnly = 0x10;  // made read-only once fixed up
constexpr uint32_t kSegmentProtected = 0x8;  // encrypted
// Section types (the low byte of a section's flags) that make dyld run or
// set up something at load or unload.
constexpr uint32_t kInitPointers = 0x9, kTermPointers = 0xa, kInitOffsets = 0x16;
constexpr uint32_t kFirstThreadLocal = 0x11, kLastThreadLocal = 0x15;

// The opcodes of LC_DYLD_INFO: the high nibble, and an immediate below.
constexpr uint8_t kOpcodeMask = 0xf0, kImmediateMask = 0x0f;
constexpr uint8_t kRebaseDone = 0x00, kRebaseSetType = 0x10, kRebaseSetSegmentOffset = 0x20,
                  kRebaseAddAddress = 0x30, kRebaseAddAddressScaled = 0x40,
                  kRebaseImmediateTimes = 0x50, kRebaseUlebTimes = 0x60,
                  kRebaseAddAddressAfter = 0x70, kRebaseTimesSkipping = 0x80;
constexpr uint8_t kBindDone = 0x00, kBindOrdinal = 0x10, kBindOrdinalUleb = 0x20,
                  kBindSpecialOrdinal = 0x30, kBindSymbol = 0x40, kBindSetType = 0x50,
                  kBindAddend = 0x60, kBindSetSegmentOffset = 0x70, kBindAddAddress = 0x80,
                  kBindDo = 0x90, kBindAddAddressAfter = 0xa0, kBindAddAddressScaled = 0xb0,
                  kBindTimesSkipping = 0xc0;
constexpr uint8_t kTypePointer = 1;  // the one rebase and bind type of 64-bit data

// Export trie terminal flags: the kind (regular, thread-local, absolute)
// and the two forms that point elsewhere.
constexpr uint64_t kExportKindMask = 0x3, kExportReexport = 0x8, kExportStubResolver = 0x10;

#if defined(__x86_64__)
constexpr uint32_t kRunningCpu = kCpuX86_64;
#elif defined(__aarch64__)
constexpr uint32_t kRunningCpu = kCpuArm64;
#else
constexpr uint32_t kRunningCpu = 0;  // no slice of a plug-in runs here
#endif

const char *CpuName(uint32_t cpu) {
  switch (cpu) {
    case kCpuX86_64: return "x86-64";
    case kCpuArm64: return "arm64";
    case 7: return "32-bit x86";
    case 12: return "32-bit ARM";
    default: return "another processor";
  }
}

// ---- The imports -----------------------------------------------------
uintptr_t stackGuard = 0;  // seeded before the first image is bound

// The C library's memchr, by its C type: C++ overloads the name.
const void *(*const CMemchr)(const void *, int, size_t) = memchr;

void ZeroBytes(void *bytes, size_t count) { memset(bytes, 0, count); }

[[noreturn]] void StackSmashed() {
  fputs("Mach-O plug-in: stack smashing detected (its stack protector failed)\n", stderr);
  abort();
}

[[noreturn]] void LazyBindCalled() {
  fputs("Mach-O plug-in: a stub called the lazy binder, but every lazy pointer was bound at load\n",
        stderr);
  abort();
}

struct Import {
  const char *name;
  void *address;
};

const Import kImports[] = {
#define QP_IMPORT(name, address) {#name, reinterpret_cast<void *>(address)},
#include "host/macho_imports.def"
#undef QP_IMPORT
};

const Import *FindImport(const std::string &name) {
  for (const Import &import : kImports) {
    if (name == import.name) return &import;
  }
  return nullptr;
}

std::string ImportList() {
  std::string list;
  for (const Import &import : kImports)
    list += (list.empty() ? "" : " ") + std::string(import.name);
  return list;
}

// A guard word as the C library makes its own: random, its lowest byte zero
// so that a string overflow cannot write it back.
void SeedStackGuard() {
  if (stackGuard) return;
  uintptr_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed))
    seed = reinterpret_cast<uintptr_t>(&seed) * 0x9e3779b97f4a7c15u;
  stackGuard = (seed & ~static_cast<uintptr_t>(0xff)) | 0x100;
}

// ---- Reading ------------------------------------------------------------
// Big-endian words (a universal file's header) at an offset the caller has
// checked; the little-endian ones are host/image_file.h's.
uint32_t Be32(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
uint64_t Be64(const unsigned char *p) { return static_cast<uint64_t>(Be32(p)) << 32 | Be32(p + 4); }

// A byte stream: the opcodes of a fixup table or a node of the export trie.
// Every read is checked against its end; a read past it sets `overrun` and
// gives 0, so that a loop over a truncated stream ends.
struct Stream {
  const unsigned char *at, *end;
  bool overrun = false;

  bool AtEnd() const { return at >= end; }
  uint8_t Byte() {
    if (at >= end) return Overrun();
    return *at++;
  }
  uint64_t Uleb() {
    uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
      if (at >= end || shift > 63) return Overrun();
      uint8_t b = *at++;
      value |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return value;
    }
  }
  int64_t Sleb() {
    uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
      if (at >= end || shift > 63) return static_cast<int64_t>(Overrun());
      uint8_t b = *at++;
      value |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) {
        if ((b & 0x40) && shift + 7 < 64) value |= ~static_cast<uint64_t>(0) << (shift + 7);
        return static_cast<int64_t>(value);
      }
    }
  }
  // A zero-terminated string that ends before the stream does.
  std::string Text() {
    const void *zero = memchr(at, 0, static_cast<size_t>(end - at));
    if (!zero) return Overrun(), std::string();
    std::string text(reinterpret_cast<const char *>(at),
                     static_cast<size_t>(static_cast<const unsigned char *>(zero) - at));
    at += text.size() + 1;
    return text;
  }

 private:
  uint8_t Overrun() {
    overrun = true;
    at = end;
    return 0;
  }
};

// ---- The image ------------------------------------------------------------
struct Segment {
  std::string name;
  uint64_t vmaddr, vmsize, fileoff, filesize;
  uint32_t initprot, flags;
  uint32_t Protection() const {  // as it stays once the fixups are done
    return flags & kSegmentReadOnly ? initprot & ~kProtWrite : initprot;
  }
};

// A pointer-sized slot that the loader bound to an import.
struct Slot {
  unsigned char *address;
  const Import *import;
  size_t segment;
};

struct Image {
  unsigned char *base = nullptr;  // where the lowest segment is mapped
  size_t mapped = 0;              // bytes mapped from base
  uint64_t lowest = 0;            // the lowest segment's vmaddr
  uint64_t header = 0;            // the vmaddr of the segment that maps the header
  std::vector<Segment> segments;
  std::vector<Slot> slots;
  std::vector<unsigned char> exports;  // the export trie, copied

  ~Image() {
    if (base) munmap(base, mapped);
  }
  unsigned char *At(uint64_t vmaddr) const { return base + (vmaddr - lowest); }
};

// What the load commands say, before anything is mapped.
struct Commands {
  std::vector<Segment> segments;
  // LC_DYLD_INFO(_ONLY): rebase, bind, weak bind, lazy bind, export (offset, size)
  uint32_t info[5][2] = {};
  bool hasInfo = false;
  uint32_t trie[2] = {};  // LC_DYLD_EXPORTS_TRIE
  bool hasTrie = false;
  int dylibs = 0;  // libraries named, all libSystem
};

class Loader {
 public:
  Loader(const unsigned char *slice, uint64_t size) : file_(slice), size_(size) {}

  std::unique_ptr<Image> Load() {
    Commands commands;
    if (!ReadHeader() || !ReadCommands(&commands)) return nullptr;
    auto image = std::make_unique<Image>();
    if (!Map(commands, image.get())) return nullptr;
    if (!Fixups(commands, image.get())) return nullptr;
    if (!Protect(image.get())) return nullptr;
    return image;
  }
  std::string error;

 private:
  bool Fail(const std::string &why) {
    if (error.empty()) error = why;
    return false;
  }

  bool ReadHeader() {
    if (size_ < 4) return Fail("the file is too short for a Mach-O header");
    uint32_t magic = Le32(file_);
    if (magic == kMagic32) return Fail("a 32-bit Mach-O file: plug-ins for macOS are 64-bit");
    if (magic != kMagic64) return Fail("not a Mach-O file");
    if (size_ < kHeaderBytes) return Fail("the file is too short for a Mach-O header");
    uint32_t cpu = Le32(file_ + 4);
    if (cpu != kRunningCpu)
      return Fail(std::string("built for ") + CpuName(cpu) + ", not for the running " +
                  CpuName(kRunningCpu));
    uint32_t type = Le32(file_ + 12);
    if (type != kFileDylib && type != kFileBundle)
      return Fail("not a dynamic library or bundle (Mach-O file type " + std::to_string(type) +
                  ")");
    ncmds_ = Le32(file_ + 16);
    sizeofcmds_ = Le32(file_ + 20);
    if (!Inside(kHeaderBytes, sizeofcmds_, size_))
      return Fail("the load commands run past the end of the file");
    return true;
  }

  bool ReadCommands(Commands *commands) {
    uint64_t at = kHeaderBytes, end = kHeaderBytes + sizeofcmds_;
    for (uint32_t i = 0; i < ncmds_; i++) {
      if (!Inside(at, 8, end))
        return Fail("load command " + std::to_string(i) + " lies past the load commands' end");
      const unsigned char *command = file_ + at;
      uint32_t cmd = Le32(command), cmdsize = Le32(command + 4);
      if (cmdsize < 8 || cmdsize % 8 != 0 || !Inside(at, cmdsize, end))
        return Fail("load command " + std::to_string(i) +
                    " has a size that runs past the load commands' end");
      if (!Command(cmd, command, cmdsize, commands)) return false;
      at += cmdsize;
    }
    if (commands->segments.empty()) return Fail("the file has no segment");
    if (!commands->hasInfo)
      return Fail("the file has no LC_DYLD_INFO: nothing says how to fix it up");
    if (commands->dylibs == 0) return Fail("the file does not name libSystem");
    return true;
  }

  bool Command(uint32_t cmd, const unsigned char *command, uint32_t cmdsize, Commands *commands) {
    switch (cmd) {
      case kSegment64: return ReadSegment(command, cmdsize, commands);
      case kSegment32: return Fail("a 32-bit segment in a 64-bit file");
      case kDyldInfo:
      case kDyldInfoOnly:
        if (cmdsize < 48) return Fail("LC_DYLD_INFO is too short");
        for (int t = 0; t < 5; t++) {
          uint32_t offset = Le32(command + 8 + 8 * t), bytes = Le32(command + 12 + 8 * t);
          if (!Inside(offset, bytes, size_))
            return Fail("LC_DYLD_INFO's tables lie outside the file");
          commands->info[t][0] = offset;
          commands->info[t][1] = bytes;
        }
        commands->hasInfo = true;
        return true;
      case kExportsTrie:
        if (cmdsize < 16) return Fail("LC_DYLD_EXPORTS_TRIE is too short");
        commands->trie[0] = Le32(command + 8);
        commands->trie[1] = Le32(command + 12);
        if (!Inside(commands->trie[0], commands->trie[1], size_))
          return Fail("the export trie lies outside the file");
        commands->hasTrie = true;
        return true;
      case kChainedFixups:
        return Fail(
            "the file is fixed up by chained fixups (LC_DYLD_CHAINED_FIXUPS), "
            "which the macOS build does not emit and this loader does not apply");
      case kLoadDylib:
      case kLoadWeakDylib:
      case kReexportDylib:
      case kLazyLoadDylib:
      case kLoadUpwardDylib: {
        if (cmdsize < 24) return Fail("a library's load command is too short");
        uint32_t offset = Le32(command + 8);
        const void *zero =
            offset < cmdsize ? memchr(command + offset, 0, cmdsize - offset) : nullptr;
        if (!zero) return Fail("a library's load command holds no name");
        std::string name(
            reinterpret_cast<const char *>(command + offset),
            static_cast<size_t>(static_cast<const unsigned char *>(zero) - (command + offset)));
        if (name != kLibSystem)
          return Fail("needs the library " + name + "; a plug-in may need " + kLibSystem +
                      " alone");
        if (cmd != kLoadDylib)
          return Fail(std::string("names ") + kLibSystem + " other than as a plain dependency");
        if (++commands->dylibs > 1) return Fail(std::string("names ") + kLibSystem + " twice");
        return true;
      }
      case kMain:
      case kThread:
      case kUnixThread: return Fail("the file is a program, not a library");
      case kIdDylib:
      case kRpath: return true;
      default:
        if (cmd & kRequiredByDyld) {
          char hex[16];
          snprintf(hex, sizeof hex, "0x%x", cmd);
          return Fail(std::string("load command ") + hex +
                      " must be understood to load the file, and this loader does not know it");
        }
        return true;  // what only tools read: symbols, UUID, versions, signature
    }
  }

  bool ReadSegment(const unsigned char *command, uint32_t cmdsize, Commands *commands) {
    if (cmdsize < kSegmentBytes) return Fail("a segment command is too short");
    Segment s;
    const char *name = reinterpret_cast<const char *>(command + 8);
    s.name.assign(name, strnlen(name, 16));
    s.vmaddr = Le64(command + 24);
    s.vmsize = Le64(command + 32);
    s.fileoff = Le64(command + 40);
    s.filesize = Le64(command + 48);
    s.initprot = Le32(command + 60);
    uint32_t nsects = Le32(command + 64);
    s.flags = Le32(command + 68);
    const std::string which = "segment " + s.name;
    if (!Inside(s.fileoff, s.filesize, size_)) return Fail(which + " lies outside the file");
    if (s.filesize > s.vmsize) return Fail(which + " holds more of the file than its size");
    if (s.vmsize > kMaxImageBytes || s.vmaddr > ~static_cast<uint64_t>(0) - s.vmsize)
      return Fail(which + " is larger than any plug-in");
    if (s.flags & kSegmentProtected) return Fail(which + " is encrypted");
    if (!commands->segments.empty()) {
      const Segment &last = commands->segments.back();
      if (s.vmaddr < last.vmaddr + last.vmsize)
        return Fail(which + " overlaps or comes before segment " + last.name);
      if (s.vmaddr + s.vmsize - commands->segments.front().vmaddr > kMaxImageBytes)
        return Fail("the segments span more than any plug-in");
    }
    if (nsects > (cmdsize - kSegmentBytes) / kSectionBytes)
      return Fail(which + " lists more sections than its command holds");
    for (uint32_t i = 0; i < nsects; i++) {
      const unsigned char *section = command + kSegmentBytes + i * kSectionBytes;
      const char *sectname = reinterpret_cast<const char *>(section);
      std::string sect(sectname, strnlen(sectname, 16));
      uint32_t type = Le32(section + 64) & 0xff;
      if (type == kInitPointers || type == kInitOffsets)
        return Fail("section " + sect +
                    " runs code at load; a plug-in runs nothing before REALPluginMain");
      if (type == kTermPointers) return Fail("section " + sect + " runs code at unload");
      if (type >= kFirstThreadLocal && type <= kLastThreadLocal)
        return Fail("section " + sect +
                    " holds thread-local variables, which this loader does not set up");
    }
    commands->segments.push_back(s);
    return true;
  }

  bool Map(const Commands &commands, Image *image) {
    const size_t page = PageSize();
    image->segments = commands.segments;
    image->lowest = commands.segments.front().vmaddr;
    const Segment &last = commands.segments.back();
    uint64_t span = last.vmaddr + last.vmsize - image->lowest;
    bool header = false;
    for (const Segment &s : commands.segments) {
      if ((s.vmaddr - image->lowest) % page != 0)
        return Fail("segment " + s.name + " does not start on a page of this system (" +
                    std::to_string(page) + " bytes)");
      if (s.fileoff == 0 && s.filesize > 0 && !header) {
        image->header = s.vmaddr;
        header = true;
      }
    }
    if (!header) return Fail("no segment maps the file's header");
    size_t bytes = static_cast<size_t>((span + page - 1) / page * page);
    if (bytes == 0) return Fail("the segments are empty");
    void *base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return Fail("cannot map " + std::to_string(bytes) + " bytes");
    image->base = static_cast<unsigned char *>(base);
    image->mapped = bytes;
    for (const Segment &s : commands.segments) {
      if (s.filesize)
        memcpy(image->At(s.vmaddr), file_ + s.fileoff, static_cast<size_t>(s.filesize));
    }
    return true;
  }

  // The slot of a fixup: `offset` into segment `index`, whole, in a segment
  // the loader may write; null, with the fault, otherwise.
  unsigned char *FixupSlot(const Image *image, uint64_t index, uint64_t offset, const char *table) {
    if (index >= image->segments.size())
      return Fail(std::string("the ") + table + " opcodes name segment " + std::to_string(index) +
                  ", which the file lacks"),
             nullptr;
    const Segment &s = image->segments[index];
    if (!Inside(offset, 8, s.vmsize))
      return Fail(std::string("the ") + table + " opcodes point outside segment " + s.name),
             nullptr;
    if (!(s.initprot & kProtWrite))
      return Fail(std::string("the ") + table + " opcodes change the read-only segment " + s.name),
             nullptr;
    return image->At(s.vmaddr + offset);
  }

  bool Rebase(Image *image, uint32_t offset, uint32_t bytes) {
    Stream in{file_ + offset, file_ + offset + bytes};
    const uint64_t slide = reinterpret_cast<uintptr_t>(image->base) - image->lowest;
    uint64_t segment = ~static_cast<uint64_t>(0), at = 0;
    auto rebase = [&](uint64_t count, uint64_t skip) {
      for (uint64_t i = 0; i < count; i++) {
        unsigned char *slot = FixupSlot(image, segment, at, "rebase");
        if (!slot) return false;
        uint64_t value;
        memcpy(&value, slot, 8);
        value += slide;
        memcpy(slot, &value, 8);
        if (!Advance(&at, skip, 8)) return Fail("the rebase opcodes step past every address");
      }
      return true;
    };
    while (!in.AtEnd()) {
      uint8_t byte = in.Byte(), immediate = byte & kImmediateMask;
      bool ok = true;
      switch (byte & kOpcodeMask) {
        case kRebaseDone: return true;
        case kRebaseSetType:
          if (immediate != kTypePointer) return Fail("a rebase of a type other than a pointer");
          break;
        case kRebaseSetSegmentOffset:
          segment = immediate;
          at = in.Uleb();
          break;
        case kRebaseAddAddress: ok = Advance(&at, in.Uleb(), 0); break;
        case kRebaseAddAddressScaled: ok = Advance(&at, immediate * 8u, 0); break;
        case kRebaseImmediateTimes: ok = rebase(immediate, 0); break;
        case kRebaseUlebTimes: ok = rebase(in.Uleb(), 0); break;
        case kRebaseAddAddressAfter: ok = rebase(1, in.Uleb()); break;
        case kRebaseTimesSkipping: {
          uint64_t count = in.Uleb();
          ok = rebase(count, in.Uleb());
          break;
        }
        default: return Fail("an unknown rebase opcode");
      }
      if (in.overrun) return Fail("the rebase opcodes run off their end");
      if (!ok) return Fail("the rebase opcodes step past every address");
    }
    return true;
  }

  // at += step + extra, false on overflow.
  static bool Advance(uint64_t *at, uint64_t step, uint64_t extra) {
    if (step > ~static_cast<uint64_t>(0) - extra ||
        *at > ~static_cast<uint64_t>(0) - (step + extra))
      return false;
    *at += step + extra;
    return true;
  }

  // The bind opcodes of `table` ("bind" or "lazy bind"); a lazy bind's
  // entries each end with a DONE.
  bool Bind(Image *image, uint32_t offset, uint32_t bytes, const char *table, bool lazy) {
    Stream in{file_ + offset, file_ + offset + bytes};
    uint64_t segment = ~static_cast<uint64_t>(0), at = 0;
    int64_t ordinal = 0, addend = 0;
    std::string symbol;
    auto bind = [&](uint64_t count, uint64_t skip) {
      for (uint64_t i = 0; i < count; i++) {
        if (ordinal != 1)
          return Fail(std::string("the ") + table + " opcodes take " + symbol + " from " +
                      (ordinal > 1 ? "a library the file does not name"
                                   : "no library (flat or self lookup)"));
        const Import *import = FindImport(symbol);
        if (!import)
          return Fail("imports " + (symbol.empty() ? std::string("a nameless symbol") : symbol) +
                      " from libSystem, which a plug-in may not (the loader binds " + ImportList() +
                      ")");
        unsigned char *slot = FixupSlot(image, segment, at, table);
        if (!slot) return false;
        uint64_t value =
            reinterpret_cast<uintptr_t>(import->address) + static_cast<uint64_t>(addend);
        memcpy(slot, &value, 8);
        image->slots.push_back(Slot{slot, import, static_cast<size_t>(segment)});
        if (!Advance(&at, skip, 8))
          return Fail(std::string("the ") + table + " opcodes step past every address");
      }
      return true;
    };
    while (!in.AtEnd()) {
      uint8_t byte = in.Byte(), immediate = byte & kImmediateMask;
      bool ok = true;
      switch (byte & kOpcodeMask) {
        case kBindDone:
          if (!lazy) return true;
          break;
        case kBindOrdinal: ordinal = immediate; break;
        case kBindOrdinalUleb: ordinal = static_cast<int64_t>(in.Uleb() & 0xffff); break;
        case kBindSpecialOrdinal:
          ordinal = immediate ? static_cast<int8_t>(0xf0 | immediate) : 0;
          break;
        case kBindSymbol: symbol = in.Text(); break;
        case kBindSetType:
          if (immediate != kTypePointer)
            return Fail(std::string("a ") + table + " of a type other than a pointer");
          break;
        case kBindAddend: addend = in.Sleb(); break;
        case kBindSetSegmentOffset:
          segment = immediate;
          at = in.Uleb();
          break;
        case kBindAddAddress: ok = Advance(&at, in.Uleb(), 0); break;
        case kBindDo: ok = bind(1, 0); break;
        case kBindAddAddressAfter: ok = bind(1, in.Uleb()); break;
        case kBindAddAddressScaled: ok = bind(1, immediate * 8u); break;
        case kBindTimesSkipping: {
          uint64_t count = in.Uleb();
          ok = bind(count, in.Uleb());
          break;
        }
        default: return Fail(std::string("an unknown or threaded ") + table + " opcode");
      }
      if (in.overrun) return Fail(std::string("the ") + table + " opcodes run off their end");
      if (!ok) return Fail(std::string("the ") + table + " opcodes step past every address");
    }
    return true;
  }

  bool Fixups(const Commands &commands, Image *image) {
    enum { kRebase, kBinds, kWeakBinds, kLazyBinds, kExports };
    const auto &info = commands.info;
    if (info[kWeakBinds][1] != 0)
      return Fail(
          "the file has weak binds: it exports or imports weak symbols, which a plug-in does not");
    if (!Rebase(image, info[kRebase][0], info[kRebase][1]) ||
        !Bind(image, info[kBinds][0], info[kBinds][1], "bind", false) ||
        !Bind(image, info[kLazyBinds][0], info[kLazyBinds][1], "lazy bind", true))
      return false;
    const uint32_t *trie = commands.hasTrie ? commands.trie : info[kExports];
    image->exports.assign(file_ + trie[0], file_ + trie[0] + trie[1]);
    return true;
  }

  bool Protect(Image *image) {
    const size_t page = PageSize();
    for (const Segment &s : image->segments) {
      if (s.vmsize == 0) continue;
      uint32_t prot = s.Protection();
      int flags = (prot & kProtRead ? PROT_READ : 0) | (prot & kProtWrite ? PROT_WRITE : 0) |
                  (prot & kProtExecute ? PROT_EXEC : 0);
      unsigned char *at = image->At(s.vmaddr);
      size_t bytes = static_cast<size_t>((s.vmsize + page - 1) / page * page);
      if (prot & kProtExecute)
        __builtin___clear_cache(reinterpret_cast<char *>(at), reinterpret_cast<char *>(at + bytes));
      if (mprotect(at, bytes, flags) != 0) return Fail("cannot protect segment " + s.name);
    }
    return true;
  }

  const unsigned char *file_;
  uint64_t size_;
  uint32_t ncmds_ = 0, sizeofcmds_ = 0;
};

// The slice of a universal file for the running processor, or the file
// itself when it is thin.
bool FindSlice(const unsigned char *bytes, size_t size, const unsigned char **slice,
               uint64_t *sliceSize, std::string *error) {
  if (size < 4) return *error = "the file is too short for a Mach-O header", false;
  uint32_t magic = Be32(bytes);
  if (magic != kFatMagic && magic != kFatMagic64) {
    *slice = bytes;
    *sliceSize = size;
    return true;
  }
  bool wide = magic == kFatMagic64;
  const size_t entry = wide ? kFatArch64Bytes : kFatArchBytes;
  if (size < kFatHeaderBytes) return *error = "the universal header is cut short", false;
  uint32_t count = Be32(bytes + 4);
  if (count > (size - kFatHeaderBytes) / entry)
    return *error = "the universal header lists more slices than the file holds", false;
  std::string held;
  for (uint32_t i = 0; i < count; i++) {
    const unsigned char *arch = bytes + kFatHeaderBytes + i * entry;
    uint32_t cpu = Be32(arch);
    uint64_t offset = wide ? Be64(arch + 8) : Be32(arch + 8);
    uint64_t length = wide ? Be64(arch + 16) : Be32(arch + 12);
    held += (held.empty() ? "" : ", ") + std::string(CpuName(cpu));
    if (cpu != kRunningCpu) continue;
    if (!Inside(offset, length, size))
      return *error = std::string("the ") + CpuName(cpu) + " slice lies outside the file", false;
    *slice = bytes + offset;
    *sliceSize = length;
    return true;
  }
  *error = std::string("no slice for the running ") + CpuName(kRunningCpu) + " (the file holds " +
           (held.empty() ? "none" : held) + ")";
  return false;
}

// The terminal of `name` in an export trie: its address, relative to the
// image's header; false when the trie does not hold the name.  Each step
// takes a non-empty edge of the name, so a walk ends within its length.
bool LookUpExport(const std::vector<unsigned char> &trie, const std::string &name,
                  uint64_t *address) {
  const unsigned char *begin = trie.data(), *end = begin + trie.size();
  size_t matched = 0;
  uint64_t node = 0;
  for (;;) {
    if (node >= trie.size()) return false;
    Stream in{begin + node, end};
    uint64_t terminal = in.Uleb();
    if (in.overrun || terminal > static_cast<uint64_t>(end - in.at)) return false;
    const unsigned char *children = in.at + terminal;
    if (matched == name.size()) {
      if (terminal == 0) return false;
      uint64_t flags = in.Uleb();
      if (flags & (kExportReexport | kExportStubResolver) || (flags & kExportKindMask) != 0)
        return false;
      *address = in.Uleb();
      return !in.overrun && in.at <= children;
    }
    Stream edges{children, end};
    uint8_t count = edges.Byte();
    bool found = false;
    for (uint8_t i = 0; i < count && !found; i++) {
      std::string edge = edges.Text();
      uint64_t child = edges.Uleb();
      if (edges.overrun) return false;
      if (!edge.empty() && name.compare(matched, edge.size(), edge) == 0) {
        matched += edge.size();
        node = child;
        found = true;
      }
    }
    if (!found) return false;
  }
}

}  // namespace

void *OpenMachOImage(const unsigned char *bytes, size_t size, std::string *error) {
  std::string why;
  const unsigned char *slice = nullptr;
  uint64_t sliceSize = 0;
  std::unique_ptr<Image> image;
  if (!kRunningCpu) {
    why = "no slice of a macOS plug-in runs on this processor";
  } else if (FindSlice(bytes, size, &slice, &sliceSize, &why)) {
    SeedStackGuard();
    Loader loader(slice, sliceSize);
    image = loader.Load();
    why = loader.error;
  }
  if (!image && error) *error = why;
  return image.release();
}

int RebindImport(void *library, const char *name, void *address) {
  auto *image = static_cast<Image *>(library);
  const std::string wanted = std::string("_") + name;
  int count = 0;
  for (Slot &slot : image->slots) {
    if (wanted != slot.import->name) continue;
    bool locked = !(image->segments[slot.segment].Protection() & kProtWrite);
    if (!WriteSlot(slot.address, address, locked)) return -1;
    count++;
  }
  return count;
}

void *OpenLibrary(const std::string &path, std::string *error) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (!ReadImageFile(path, &bytes, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  return OpenMachOImage(bytes.data(), bytes.size(), error);
}

void *FindSymbol(void *library, const char *name) {
  auto *image = static_cast<Image *>(library);
  uint64_t address = 0;
  if (!LookUpExport(image->exports, std::string("_") + name, &address)) return nullptr;
  // Only an address inside code: every export of a plug-in is a function.
  for (const Segment &s : image->segments) {
    uint64_t vmaddr = image->header + address;
    if (address <= ~static_cast<uint64_t>(0) - image->header && vmaddr >= s.vmaddr &&
        vmaddr - s.vmaddr < s.vmsize && (s.Protection() & kProtExecute))
      return image->At(vmaddr);
  }
  return nullptr;
}

void CloseLibrary(void *library) { delete static_cast<Image *>(library); }

}  // namespace host
