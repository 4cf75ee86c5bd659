// Loading Windows ARM64 plug-in DLLs (PE32+) into an aarch64 Linux test
// program under qemu-aarch64, so that the suite runs on the very files the
// release ships for Windows on ARM.  Test code, never shipped; the
// structures are written here from the public description of the PE format.
//
// Why the code of a Windows ARM64 DLL may be called from Linux code at all:
// for what crosses between them, the Windows ARM64 convention and AAPCS64
// (the Linux one) agree: the argument and result registers, the
// callee-saved registers, x8 for an indirect result, 16-byte stack
// alignment.  They part in two places.  Variadic calls (none here: no
// method, host entry or import of a plug-in is variadic).  And x18, which
// Windows keeps pointing at the thread's block (its TEB) and Linux code
// may use as a scratch register: the plug-ins' code never writes x18, which
// the file checks assert on its disassembly, and their entry point, the one
// place a DLL's start-up code could look at the thread block, is called
// here through a trampoline that points x18 at a stand-in block.  LLP64
// (a 32-bit long) changes nothing: the host's records and the imports take
// pointers, 32-bit integers and sizes only.
//
// What would break it: a variadic call across the line, code that reads
// the thread block anywhere but in the entry point (thread-local
// variables, structured exceptions, stack probes of a frame over a page),
// an unwinder walking from one side into the other, and any import but
// those of host/pe_imports.def: all of which the loader refuses or the
// plug-ins do not have (their frames stay below a page, so lld-link needs
// no __chkstk).
//
// The loader takes what lld-link emits for the plug-ins: a DLL whose fixups
// are DIR64 base relocations and whose imports go by name to KERNEL32.dll
// and msvcrt.dll.  Anything else (another relocation type, another DLL, an
// import by ordinal or not in the table, thread-local storage, delay-loaded
// or bound imports, a load configuration, .NET metadata, a section shared
// between processes, not readable, or both writable and executable) is
// refused by name.
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "host/image_file.h"
#include "host/library.h"
#include "host/library_pe.h"

namespace host {

namespace {

// ---- PE's numbers -----------------------------------------------------
constexpr size_t kDosHeaderBytes = 64, kNewHeaderOffset = 0x3c;
constexpr size_t kFileHeaderBytes = 20, kSectionBytes = 40;
constexpr uint16_t kMachineArm64 = 0xaa64;
constexpr uint16_t kRelocsStripped = 0x0001, kExecutableImage = 0x0002, kDll = 0x2000;
constexpr uint16_t kMagicPE32Plus = 0x20b, kMagicPE32 = 0x10b;
// The optional header of PE32+: the offsets of its fields, and of the data
// directories, which follow it, 8 bytes each (address, size).
constexpr size_t kEntryField = 16, kImageBaseField = 24, kSectionAlignmentField = 32,
                 kImageSizeField = 56, kHeadersSizeField = 60, kDirectoryCountField = 108,
                 kDirectories = 112;
constexpr uint32_t kMaxDirectories = 16;
enum Directory : uint32_t {
  kExports = 0,
  kImports = 1,
  kBaseRelocations = 5,
  kArchitecture = 7,
  kThreadStorage = 9,
  kLoadConfig = 10,
  kBoundImports = 11,
  kDelayImports = 13,
  kDotNet = 14,
};
// What the directories the loader refuses hold, as its messages name them.
struct Refused {
  Directory directory;
  const char *what;
};
constexpr Refused kRefusedDirectories[] = {
    {kArchitecture, "an architecture directory, which PE32+ images do not have"},
    {kThreadStorage, "thread-local storage (a TLS directory), which this loader does not set up"},
    {kLoadConfig,
     "a load configuration, which the system's loader would apply and this one does "
     "not"},
    {kBoundImports, "bound imports, which this loader does not take"},
    {kDelayImports, "delay-loaded imports, which this loader does not bind"},
    {kDotNet, ".NET metadata (a CLR header): it is not a native DLL"},
};
// Section flags.
constexpr uint32_t kSectionShared = 0x10000000, kSectionExecute = 0x20000000,
                   kSectionRead = 0x40000000, kSectionWrite = 0x80000000;
// Base relocations: 4 bits of type, 12 of offset in the block's page.
constexpr uint16_t kRelocationPadding = 0, kRelocationDir64 = 10;
constexpr uint64_t kImportByOrdinal = 1ull << 63;
constexpr size_t kImportDescriptorBytes = 20, kExportDirectoryBytes = 40;
constexpr uint32_t kProcessAttach = 1, kProcessDetach = 0;

const char *MachineName(uint16_t machine) {
  switch (machine) {
    case kMachineArm64: return "ARM64";
    case 0x8664: return "x86-64";
    case 0x014c: return "32-bit x86";
    case 0x01c4: return "32-bit ARM (Thumb-2)";
    case 0xa641: return "ARM64EC";
    default: return "another processor";
  }
}

const char *RelocationName(unsigned type) {
  switch (type) {
    case 1: return " (HIGH)";
    case 2: return " (LOW)";
    case 3: return " (HIGHLOW)";
    case 4: return " (HIGHADJ)";
    default: return "";
  }
}

// ---- The imports -----------------------------------------------------
// kernel32's functions that the stack guard's seed and failure path call
// (frame/stack_guard_windows.cpp), by their Windows types: HANDLE, DWORD,
// BOOL, ULONGLONG, FILETIME and LARGE_INTEGER.
void *CurrentProcess() { return reinterpret_cast<void *>(~static_cast<uintptr_t>(0)); }
uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }
uint32_t CurrentThreadId() { return static_cast<uint32_t>(gettid()); }

int64_t Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
// 100-nanosecond steps since 1601, as two 32-bit words, low first.
void SystemTimeAsFileTime(uint32_t *time) {
  constexpr uint64_t kSteps1601To1970 = 116444736000000000ull;
  uint64_t steps = kSteps1601To1970 + static_cast<uint64_t>(Nanoseconds(CLOCK_REALTIME)) / 100;
  time[0] = static_cast<uint32_t>(steps);
  time[1] = static_cast<uint32_t>(steps >> 32);
}
uint64_t TickCount64() { return static_cast<uint64_t>(Nanoseconds(CLOCK_MONOTONIC)) / 1000000; }
int32_t PerformanceCounter(int64_t *count) {
  *count = Nanoseconds(CLOCK_MONOTONIC);
  return 1;
}
// The plug-ins end their own process only when their stack protector
// fails; any other process is not theirs to end.
int32_t EndProcess(void *process, uint32_t status) {
  if (process != CurrentProcess()) return 0;
  fprintf(stderr, "PE plug-in: it ended the process with status 0x%x%s\n", status,
          status == 0xc0000409u ? " (its stack protector failed)" : "");
  abort();
}

// The C library's memchr, by its C type: C++ overloads the name.
const void *(*const CMemchr)(const void *, int, size_t) = memchr;

struct Import {
  const char *dll, *name;
  void *address;
};

const Import kImportTable[] = {
#define QP_IMPORT(dll, name, address) {#dll, #name, reinterpret_cast<void *>(address)},
#include "host/pe_imports.def"
#undef QP_IMPORT
};

// Whether `dll` is one the table imports from (case does not count).
bool KnownDll(const std::string &dll) {
  for (const Import &import : kImportTable) {
    if (SameName(dll, import.dll)) return true;
  }
  return false;
}

const Import *FindImport(const std::string &dll, const std::string &name) {
  for (const Import &import : kImportTable) {
    if (SameName(dll, import.dll) && name == import.name) return &import;
  }
  return nullptr;
}

std::string DllList() {
  std::string list;
  for (const Import &import : kImportTable) {
    if (list.find(import.dll) == std::string::npos)
      list += (list.empty() ? "" : " and ") + std::string(import.dll);
  }
  return list;
}

std::string ImportList(const std::string &dll) {
  std::string list;
  for (const Import &import : kImportTable) {
    if (SameName(dll, import.dll)) list += (list.empty() ? "" : " ") + std::string(import.name);
  }
  return list;
}

// ---- The image ------------------------------------------------------------
struct Section {
  std::string name;
  uint32_t address, size, flags;  // size: as mapped, rounded up to the alignment
};

// A pointer-sized slot that the loader bound to an import.
struct Slot {
  unsigned char *address;
  const Import *import;
};

struct Image {
  unsigned char *base = nullptr;  // where the image is mapped
  size_t mapped = 0;              // bytes mapped from base
  uint32_t entry = 0;             // the entry point's RVA, 0 for none
  uint32_t exports = 0, exportsSize = 0;
  bool started = false;
  std::vector<Section> sections;
  std::vector<Slot> slots;

  ~Image();
  // The section that holds [rva, rva + length), or null.
  const Section *Holding(uint64_t rva, uint64_t length) const {
    for (const Section &s : sections) {
      if (rva >= s.address && Inside(rva - s.address, length, s.size)) return &s;
    }
    return nullptr;
  }
  // A zero-terminated string at rva that ends inside the image, or null.
  const char *Text(uint64_t rva) const {
    if (rva >= mapped || !memchr(base + rva, 0, mapped - rva)) return nullptr;
    return reinterpret_cast<const char *>(base + rva);
  }
};

// ---- The entry point --------------------------------------------------
#if defined(__aarch64__)
// The stand-in thread block that x18 points at while the entry point runs:
// as Windows lays out a 64-bit thread's block, with the fields code
// compiled for Windows may read (the stack's bounds, the block's own
// address, the process and thread ids); everything else zero.
constexpr size_t kThreadBlockBytes = 0x1000;
constexpr size_t kStackBase = 0x08, kStackLimit = 0x10, kSelf = 0x30, kProcessId = 0x40,
                 kThreadId = 0x48;

void FillThreadBlock(unsigned char *block) {
  memset(block, 0, kThreadBlockBytes);
  uint64_t words[][2] = {{kSelf, reinterpret_cast<uintptr_t>(block)},
                         {kProcessId, CurrentProcessId()},
                         {kThreadId, CurrentThreadId()}};
  for (auto &word : words) memcpy(block + word[0], &word[1], 8);
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    void *limit = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attributes, &limit, &size) == 0) {
      uint64_t low = reinterpret_cast<uintptr_t>(limit), high = low + size;
      memcpy(block + kStackBase, &high, 8);
      memcpy(block + kStackLimit, &low, 8);
    }
    pthread_attr_destroy(&attributes);
  }
}

// int32_t CallWithThreadBlock(entry, block, module, reason, reserved):
// calls entry(module, reason, reserved) with x18 = block, and gives x18
// back as it was, so that the call changes no register that a caller
// built to leave x18 alone (-ffixed-x18) might keep a value in.
extern "C" int32_t QpCallWithThreadBlock(void *entry, void *block, void *module, uint32_t reason,
                                         void *reserved);
asm(R"(
  .text
  .p2align 2
  .type QpCallWithThreadBlock, %function
QpCallWithThreadBlock:
  stp x29, x30, [sp, #-32]!
  mov x29, sp
  str x18, [sp, #16]
  mov x9, x0
  mov x18, x1
  mov x0, x2
  mov w1, w3
  mov x2, x4
  blr x9
  ldr x18, [sp, #16]
  ldp x29, x30, [sp], #32
  ret
  .size QpCallWithThreadBlock, . - QpCallWithThreadBlock
)");

bool CallEntry(Image *image, uint32_t reason) {
  std::vector<unsigned char> block(kThreadBlockBytes);
  FillThreadBlock(block.data());
  return QpCallWithThreadBlock(image->base + image->entry, block.data(), image->base, reason,
                               nullptr) != 0;
}
#else
bool CallEntry(Image *, uint32_t) { return false; }
#endif

Image::~Image() {
  if (started && entry) CallEntry(this, kProcessDetach);
  if (base) munmap(base, mapped);
}

// ---- Loading ------------------------------------------------------------
class Loader {
 public:
  Loader(const unsigned char *file, uint64_t size) : file_(file), size_(size) {}

  std::unique_ptr<Image> Load() {
    auto image = std::make_unique<Image>();
    if (!ReadHeaders() || !ReadSections(image.get()) || !Map(image.get()) ||
        !Relocate(image.get()) || !Bind(image.get()) || !FindExports(image.get()) ||
        !Protect(image.get()))
      return nullptr;
    return image;
  }
  std::string error;

 private:
  bool Fail(const std::string &why) {
    if (error.empty()) error = why;
    return false;
  }

  bool ReadHeaders() {
    if (size_ < 2 || file_[0] != 'M' || file_[1] != 'Z') return Fail("not a PE file (no MZ)");
    if (size_ < kDosHeaderBytes) return Fail("the file is too short for a DOS header");
    header_ = Le32(file_ + kNewHeaderOffset);
    if (!Inside(header_, 4 + kFileHeaderBytes, size_))
      return Fail("the PE header lies past the end of the file");
    if (memcmp(file_ + header_, "PE\0\0", 4) != 0) return Fail("no PE signature");
    const unsigned char *coff = file_ + header_ + 4;
    uint16_t machine = Le16(coff);
    if (machine != kMachineArm64)
      return Fail(std::string("built for ") + MachineName(machine) + ", not for ARM64");
    sectionCount_ = Le16(coff + 2);
    uint16_t optionalSize = Le16(coff + 16), characteristics = Le16(coff + 18);
    if (!(characteristics & kExecutableImage) || !(characteristics & kDll))
      return Fail("not a DLL (COFF characteristics 0x" + Hex(characteristics) + ")");
    if (characteristics & kRelocsStripped)
      return Fail("its relocations are stripped: it cannot be placed anywhere");
    optional_ = header_ + 4 + kFileHeaderBytes;
    if (!Inside(optional_, optionalSize, size_))
      return Fail("the optional header runs past the end of the file");
    if (optionalSize < 2) return Fail("the optional header is too short");
    const unsigned char *opt = file_ + optional_;
    uint16_t magic = Le16(opt);
    if (magic == kMagicPE32) return Fail("a 32-bit (PE32) image: plug-ins for ARM64 are PE32+");
    if (magic != kMagicPE32Plus) return Fail("an optional header of unknown magic 0x" + Hex(magic));
    if (optionalSize < kDirectories) return Fail("the optional header is too short");
    directoryCount_ = Le32(opt + kDirectoryCountField);
    if (directoryCount_ > kMaxDirectories)
      return Fail("the optional header lists " + std::to_string(directoryCount_) +
                  " data directories, more than the 16 there are");
    if (kDirectories + 8 * directoryCount_ > optionalSize)
      return Fail("the data directories run past the optional header");
    entry_ = Le32(opt + kEntryField);
    imageBase_ = Le64(opt + kImageBaseField);
    alignment_ = Le32(opt + kSectionAlignmentField);
    imageSize_ = Le32(opt + kImageSizeField);
    headersSize_ = Le32(opt + kHeadersSizeField);
    if (alignment_ == 0 || alignment_ % PageSize() != 0)
      return Fail("its section alignment (" + std::to_string(alignment_) +
                  " bytes) is not a whole number of this system's pages (" +
                  std::to_string(PageSize()) + " bytes)");
    if (imageSize_ == 0 || imageSize_ > kMaxImageBytes)
      return Fail("its image size (" + std::to_string(imageSize_) + " bytes) is " +
                  (imageSize_ ? "larger than any plug-in" : "zero"));
    if (headersSize_ > imageSize_ || headersSize_ > size_)
      return Fail("its headers' size runs past the image or the file");
    sections_ = optional_ + optionalSize;
    if (!Inside(sections_, uint64_t{sectionCount_} * kSectionBytes, headersSize_))
      return Fail("the section table runs past the headers");
    if (sectionCount_ == 0) return Fail("the file has no section");
    for (const Refused &refused : kRefusedDirectories) {
      uint32_t address, bytes;
      DirectoryEntry(refused.directory, &address, &bytes);
      if (address || bytes) return Fail(std::string("it has ") + refused.what);
    }
    return true;
  }

  // Data directory `index`: zero when the header lists fewer.
  void DirectoryEntry(uint32_t index, uint32_t *address, uint32_t *bytes) const {
    *address = *bytes = 0;
    if (index >= directoryCount_) return;
    const unsigned char *entry = file_ + optional_ + kDirectories + 8 * index;
    *address = Le32(entry);
    *bytes = Le32(entry + 4);
  }

  static std::string Hex(uint64_t value) {
    char text[24];
    snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
  }

  bool ReadSections(Image *image) {
    uint64_t end = (uint64_t{headersSize_} + alignment_ - 1) / alignment_ * alignment_;
    for (uint32_t i = 0; i < sectionCount_; i++) {
      const unsigned char *header = file_ + sections_ + i * kSectionBytes;
      Section s;
      s.name.assign(reinterpret_cast<const char *>(header),
                    strnlen(reinterpret_cast<const char *>(header), 8));
      uint32_t virtualSize = Le32(header + 8), rawSize = Le32(header + 16),
               rawOffset = Le32(header + 20);
      s.address = Le32(header + 12);
      s.flags = Le32(header + 36);
      const std::string which = "section " + (s.name.empty() ? std::to_string(i) : s.name);
      uint64_t size = virtualSize ? virtualSize : rawSize;
      uint64_t mapped = (size + alignment_ - 1) / alignment_ * alignment_;
      if (s.address % alignment_ != 0)
        return Fail(which + " does not start on the section alignment");
      if (s.address < end)
        return Fail(
            which + " overlaps or comes before " +
            (image->sections.empty() ? "the headers" : "section " + image->sections.back().name));
      if (!Inside(s.address, mapped, imageSize_)) return Fail(which + " lies outside the image");
      if (rawSize && !Inside(rawOffset, rawSize, size_))
        return Fail(which + "'s bytes lie outside the file");
      // Every section of a plug-in is readable; the loader reads its
      // tables in any of them.
      if (!(s.flags & kSectionRead)) return Fail(which + " is not readable");
      if (s.flags & kSectionShared)
        return Fail(which + " is shared between processes, which a plug-in's sections never are");
      if ((s.flags & kSectionWrite) && (s.flags & kSectionExecute))
        return Fail(which + " is both writable and executable");
      s.size = static_cast<uint32_t>(mapped);
      raw_.push_back({rawOffset, static_cast<uint32_t>(rawSize < size ? rawSize : size)});
      end = uint64_t{s.address} + mapped;
      image->sections.push_back(s);
    }
    if (entry_ && !image->Holding(entry_, 4))
      return Fail("the entry point lies outside the image's sections");
    if (entry_ && !(image->Holding(entry_, 4)->flags & kSectionExecute))
      return Fail("the entry point lies outside the code");
    image->entry = entry_;
    return true;
  }

  bool Map(Image *image) {
    const size_t page = PageSize();
    size_t bytes = (imageSize_ + page - 1) / page * page;
    void *base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return Fail("cannot map " + std::to_string(bytes) + " bytes");
    image->base = static_cast<unsigned char *>(base);
    image->mapped = bytes;
    memcpy(image->base, file_, headersSize_);
    for (size_t i = 0; i < image->sections.size(); i++) {
      if (raw_[i].size)
        memcpy(image->base + image->sections[i].address, file_ + raw_[i].offset, raw_[i].size);
    }
    return true;
  }

  // Directory `index` as the mapped image holds it: inside one section.
  bool MappedDirectory(const Image *image, uint32_t index, const char *what, uint32_t *address,
                       uint32_t *bytes) {
    DirectoryEntry(index, address, bytes);
    if (*bytes && !image->Holding(*address, *bytes))
      return Fail(std::string("the ") + what + " lies outside the image's sections");
    return true;
  }

  bool Relocate(Image *image) {
    uint32_t at, bytes;
    if (!MappedDirectory(image, kBaseRelocations, "base relocation directory", &at, &bytes))
      return false;
    const uint64_t delta = reinterpret_cast<uintptr_t>(image->base) - imageBase_;
    // Blocks: the RVA of a page, the block's size, then 16-bit entries.
    for (uint64_t end = uint64_t{at} + bytes; at < end;) {
      if (!Inside(at, 8, end)) return Fail("a base relocation block is cut short");
      uint32_t page = Le32(image->base + at), size = Le32(image->base + at + 4);
      if (size < 8 || size % 2 != 0 || !Inside(at, size, end))
        return Fail("a base relocation block has a size of " + std::to_string(size) +
                    " bytes, which does not fit its directory");
      for (uint32_t i = 8; i < size; i += 2) {
        uint16_t entry = Le16(image->base + at + i);
        unsigned type = entry >> 12;
        uint64_t rva = uint64_t{page} + (entry & 0xfff);
        if (type == kRelocationPadding) continue;
        if (type != kRelocationDir64)
          return Fail("a base relocation of type " + std::to_string(type) + RelocationName(type) +
                      ", where the loader applies DIR64 (10) alone");
        if (!image->Holding(rva, 8))
          return Fail("a base relocation points outside the image's sections");
        uint64_t value;
        memcpy(&value, image->base + rva, 8);
        value += delta;
        memcpy(image->base + rva, &value, 8);
      }
      at += size;
    }
    return true;
  }

  bool Bind(Image *image) {
    uint32_t at, bytes;
    if (!MappedDirectory(image, kImports, "import directory", &at, &bytes)) return false;
    if (!bytes) return true;
    // Descriptors until one of zeros, each inside the directory's section.
    for (;; at += kImportDescriptorBytes) {
      if (!image->Holding(at, kImportDescriptorBytes))
        return Fail("the import descriptors run past their section");
      const unsigned char *d = image->base + at;
      uint32_t names = Le32(d), dllName = Le32(d + 12), slots = Le32(d + 16);
      if (!names && !dllName && !slots) return true;
      const char *text = image->Text(dllName);
      if (!text) return Fail("an import descriptor's DLL name lies outside the image");
      const std::string dll = text;
      if (!KnownDll(dll))
        return Fail("imports from " + dll + "; a plug-in may import from " + DllList() + " alone");
      if (!names) names = slots;  // the system's loader reads the names there then
      for (uint64_t i = 0;; i++) {
        uint64_t name = names + 8 * i, slot = slots + 8 * i;
        if (!image->Holding(name, 8) || !image->Holding(slot, 8))
          return Fail("the imports from " + dll + " run past their section");
        uint64_t thunk = Le64(image->base + name);
        if (!thunk) break;
        if (thunk & kImportByOrdinal)
          return Fail("imports ordinal " + std::to_string(thunk & 0xffff) + " from " + dll +
                      ", where the loader binds by name alone");
        const char *function = thunk < image->mapped - 2 ? image->Text(thunk + 2) : nullptr;
        if (!function) return Fail("the name of an import from " + dll + " lies outside the image");
        const Import *import = FindImport(dll, function);
        if (!import)
          return Fail("imports " + (function[0] ? std::string(function) : "a nameless function") +
                      " from " + dll + ", which a plug-in may not (the loader binds " +
                      ImportList(dll) + ")");
        uint64_t value = reinterpret_cast<uintptr_t>(import->address);
        memcpy(image->base + slot, &value, 8);
        image->slots.push_back(Slot{image->base + slot, import});
      }
    }
  }

  bool FindExports(Image *image) {
    uint32_t at, bytes;
    if (!MappedDirectory(image, kExports, "export directory", &at, &bytes)) return false;
    if (!bytes) return Fail("the file exports nothing");
    if (bytes < kExportDirectoryBytes) return Fail("the export directory is too short");
    image->exports = at;
    image->exportsSize = bytes;
    return true;
  }

  bool Protect(Image *image) {
    if (mprotect(image->base, image->sections.front().address, PROT_READ) != 0)
      return Fail("cannot protect the headers");
    for (const Section &s : image->sections) {
      int flags = (s.flags & kSectionRead ? PROT_READ : 0) |
                  (s.flags & kSectionWrite ? PROT_WRITE : 0) |
                  (s.flags & kSectionExecute ? PROT_EXEC : 0);
      unsigned char *at = image->base + s.address;
      if (s.flags & kSectionExecute)
        __builtin___clear_cache(reinterpret_cast<char *>(at),
                                reinterpret_cast<char *>(at + s.size));
      if (mprotect(at, s.size, flags) != 0) return Fail("cannot protect section " + s.name);
    }
    return true;
  }

  struct Raw {
    uint32_t offset, size;  // the bytes of the file a section starts with
  };

  const unsigned char *file_;
  uint64_t size_;
  uint64_t header_ = 0, optional_ = 0, sections_ = 0, imageBase_ = 0;
  uint32_t sectionCount_ = 0, directoryCount_ = 0, entry_ = 0, alignment_ = 0, imageSize_ = 0,
           headersSize_ = 0;
  std::vector<Raw> raw_;
};

}  // namespace

void *OpenPEImage(const unsigned char *bytes, size_t size, std::string *error) {
  Loader loader(bytes, size);
  std::unique_ptr<Image> image = loader.Load();
  if (!image && error) *error = loader.error;
  return image.release();
}

bool StartPEImage(void *library, std::string *error) {
  auto *image = static_cast<Image *>(library);
  auto fail = [&](const char *why) {
    if (error) *error = why;
    return false;
  };
#if !defined(__aarch64__)
  return fail("the DLL is built for ARM64, and this program is not");
#endif
  if (image->started) return fail("the DLL was started already");
  if (!image->entry) return image->started = true;
  if (!CallEntry(image, kProcessAttach)) {
    // As the system's loader does: a refused attach is told of its end.
    CallEntry(image, kProcessDetach);
    return fail("the DLL's entry point refused to attach it");
  }
  return image->started = true;
}

unsigned char *PEImageBase(void *library) { return static_cast<Image *>(library)->base; }

int RebindImport(void *library, const char *name, void *address) {
  auto *image = static_cast<Image *>(library);
  int count = 0;
  for (Slot &slot : image->slots) {
    if (strcmp(name, slot.import->name) != 0) continue;
    const Section *s = image->Holding(static_cast<uint64_t>(slot.address - image->base), 8);
    if (!WriteSlot(slot.address, address, !(s->flags & kSectionWrite))) return -1;
    count++;
  }
  return count;
}

void *OpenLibrary(const std::string &path, std::string *error) {
  std::vector<unsigned char> bytes;
  std::string why;
  void *image = nullptr;
  if (ReadImageFile(path, &bytes, &why)) image = OpenPEImage(bytes.data(), bytes.size(), &why);
  if (image && !StartPEImage(image, &why)) {
    delete static_cast<Image *>(image);
    image = nullptr;
  }
  if (!image && error) *error = why;
  return image;
}

// The export named `name`: the address of a function in the image's code;
// null when it has none, or the export is a forwarder to another DLL or
// lies outside the code.  Every read is checked against the image.
void *FindSymbol(void *library, const char *name) {
  auto *image = static_cast<Image *>(library);
  const unsigned char *d = image->base + image->exports;
  uint32_t functions = Le32(d + 20), names = Le32(d + 24), addresses = Le32(d + 28),
           nameTable = Le32(d + 32), ordinals = Le32(d + 36);
  for (uint64_t i = 0; i < names; i++) {
    uint64_t nameAt = nameTable + 4 * i, ordinalAt = ordinals + 2 * i;
    if (!image->Holding(nameAt, 4) || !image->Holding(ordinalAt, 2)) return nullptr;
    const char *text = image->Text(Le32(image->base + nameAt));
    if (!text || strcmp(text, name) != 0) continue;
    uint64_t index = Le16(image->base + ordinalAt), addressAt = addresses + 4 * index;
    if (index >= functions || !image->Holding(addressAt, 4)) return nullptr;
    uint32_t rva = Le32(image->base + addressAt);
    if (rva >= image->exports && rva - image->exports < image->exportsSize) return nullptr;
    const Section *s = image->Holding(rva, 4);
    return s && (s->flags & kSectionExecute) ? image->base + rva : nullptr;
  }
  return nullptr;
}

void CloseLibrary(void *library) { delete static_cast<Image *>(library); }

}  // namespace host
