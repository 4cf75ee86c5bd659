// The check that the POSIX loader makes of a plug-in file before the system
// loader sees it (host/elf_check.h), on the plug-in files of this build, on
// a library in the forms they do not take (sysv_plugin.cpp) and on copies
// with one fault each (tests/support/elf_edit.h): the sound files load,
// every faulty one is refused with a message that names its fault, no cut
// of a file passes or makes the check read outside it, and the host names
// the file it was given, the one in the current folder when the name has
// no slash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/elf_check.h"
#include "host/host.h"
#include "host/library.h"
#include "host/poison.h"
#include "tests/support/elf_edit.h"

namespace {

std::vector<unsigned char> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The check's answer to `bytes`: "" when they pass, else its message.
std::string CheckError(const std::vector<unsigned char> &bytes) {
  std::string error;
  if (host::CheckElfFile(bytes.data(), bytes.size(), &error)) return "";
  return error.empty() ? "refused without a message" : error;
}

// The check's answer to the first n bytes of `bytes`, read in place.  Under
// AddressSanitizer the bytes past the cut are poisoned while the check runs,
// so that a read beyond it is caught wherever it falls; a copy of each cut
// would cost the whole file per cut, some minutes for the instrumented
// plug-ins.
std::string CutCheckError(const std::vector<unsigned char> &bytes, size_t n) {
  std::string error;
  host::Poison(bytes.data() + n, bytes.size() - n);
  const bool passed = host::CheckElfFile(bytes.data(), n, &error);
  host::Unpoison(bytes.data() + n, bytes.size() - n);
  return passed ? "" : error.empty() ? "refused without a message" : error;
}

// Where the loadable segments end in the file: a cut there or later passes
// (what lies beyond, section headers and debugging information, the loader
// never reads); every cut before it must not.
size_t LoadedEnd(const std::vector<unsigned char> &bytes) {
  elf::File f(bytes);
  size_t end = 0;
  for (unsigned i = 0; i < f.Header().e_phnum; i++) {
    const elf::Phdr p = f.Get<elf::Phdr>(f.Header().e_phoff + i * sizeof(elf::Phdr));
    if (p.p_type == PT_LOAD && p.p_offset + p.p_filesz > end) end = p.p_offset + p.p_filesz;
  }
  return end;
}

TEST(ElfLoader, LoadsEachSoundFileAndFindsOnlyItsOwnEntry) {
  for (const char *path : {QP_STRINGS_PLUGIN, QP_NTHFIELDS_PLUGIN, QP_SYSV_PLUGIN}) {
    EXPECT_EQ(CheckError(ReadFile(path)), "") << path;
    std::string error;
    void *library = host::OpenLibrary(path, &error);
    ASSERT_NE(library, nullptr) << path << ": " << error;
    EXPECT_NE(host::FindSymbol(library, "REALPluginMain"), nullptr) << path;
    EXPECT_EQ(host::FindSymbol(library, "REALPluginMai"), nullptr) << "a prefix of the entry";
    // dlsym would find the C library's, which the file needs.
    EXPECT_EQ(host::FindSymbol(library, "malloc"), nullptr) << "a dependency's symbol";
    host::CloseLibrary(library);
  }
}

// One fault made in a copy of a file (`sysv`: of sysv_plugin, else of the
// string plug-in), and the piece of the check's message that names it.
struct Fault {
  const char *name;
  std::function<void(elf::File &)> make;
  std::string message;
  bool sysv = false;
};

// The table of relocations with and without addends: a processor's
// plug-ins have one of them.
#if defined(__i386__) || defined(__arm__)
constexpr ElfW(Sxword) kRelocations = DT_REL, kRelocationsSize = DT_RELSZ,
                       kRelocationEntry = DT_RELENT;
constexpr size_t kRelocationBytes = sizeof(ElfW(Rel));
const std::string kRelocationsName = "DT_REL";
#else
constexpr ElfW(Sxword) kRelocations = DT_RELA, kRelocationsSize = DT_RELASZ,
                       kRelocationEntry = DT_RELAENT;
constexpr size_t kRelocationBytes = sizeof(ElfW(Rela));
const std::string kRelocationsName = "DT_RELA";
#endif

constexpr unsigned char kOtherClass = sizeof(void *) == 8 ? ELFCLASS32 : ELFCLASS64;
constexpr unsigned char kOtherByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2MSB : ELFDATA2LSB;
constexpr elf::Addr kFar = elf::Addr{1} << (8 * sizeof(elf::Addr) - 2);  // no segment holds it

// A relocation's information word naming `symbol`, with `info`'s type.
elf::Addr WithSymbol(elf::Addr info, elf::Addr symbol) {
  return sizeof(elf::Addr) == 8 ? (symbol << 32 | (info & 0xffffffffu))
                                : (symbol << 8 | (info & 0xffu));
}

// The offset of the first bucket of the file's DT_GNU_HASH, and its count.
size_t GnuBuckets(elf::File &f) {
  const size_t at = f.Table(DT_GNU_HASH);
  return at + 16 + f.Get<uint32_t>(at + 8) * sizeof(elf::Addr);
}

// The first non-empty bucket of the DT_HASH table at `at`.
size_t SysvBucket(elf::File &f, size_t at) {
  for (size_t b = 0; b < f.Get<uint32_t>(at); b++) {
    if (f.Get<uint32_t>(at + 8 + 4 * b) != 0) return at + 8 + 4 * b;
  }
  return 0;
}

// As many program headers as the file header can name, from where they
// cannot all fit: a file larger than 0xffff headers (a sanitizer build's)
// holds them all from their usual place.
void TooManyProgramHeaders(elf::File &f) {
  const size_t size = f.bytes.size();
  f.Edit<elf::Ehdr>(0, [size](elf::Ehdr &h) {
    h.e_phnum = 0xffff;
    if (h.e_phoff + size_t{0xffff} * sizeof(elf::Phdr) <= size)
      h.e_phoff = size - sizeof(elf::Phdr);
  });
}

const std::vector<Fault> &Faults() {
  using elf::Dyn;
  using elf::Ehdr;
  using elf::Phdr;
  using elf::Sym;
  static const std::vector<Fault> faults =
  {
    // The header.
    {"not ELF",
     [](elf::File &f) {
    f.bytes.assign({'h', 'e', 'l', 'l', 'o'});
     },
     "not an ELF file"},
    {"empty", [](elf::File &f) { f.bytes.clear(); }, "the file is empty"},
    {"a header cut short", [](elf::File &f) { f.bytes.resize(sizeof(Ehdr) - 1); },
     "too short for an ELF header"},
    {"the other class", [](elf::File &f) { f.bytes[EI_CLASS] = kOtherClass; },
     " ELF file, and the running program is "},
    {"the other byte order", [](elf::File &f) { f.bytes[EI_DATA] = kOtherByteOrder; },
     "-endian ELF file, and the running program is "},
    {"another machine",
     [](elf::File &f) { f.Edit<Ehdr>(0, [](Ehdr &h) { h.e_machine = EM_S390; }); },
     "built for IBM Z, not for the running "},
    {"another version", [](elf::File &f) { f.Edit<Ehdr>(0, [](Ehdr &h) { h.e_version = 2; }); },
     "of version 2, not 1"},
    {"a program", [](elf::File &f) { f.Edit<Ehdr>(0, [](Ehdr &h) { h.e_type = ET_EXEC; }); },
     "a program, not a shared library"},
    {"an object file", [](elf::File &f) { f.Edit<Ehdr>(0, [](Ehdr &h) { h.e_type = ET_REL; }); },
     "an object file, not linked"},
    {"program headers of another size",
     [](elf::File &f) { f.Edit<Ehdr>(0, [](Ehdr &h) { h.e_phentsize += 8; }); },
     "program headers are "},
    {"no program header", [](elf::File &f) { f.Edit<Ehdr>(0, [](Ehdr &h) { h.e_phnum = 0; }); },
     "no program header"},
    {"program headers outside the file",
     [](elf::File &f) { f.Edit<Ehdr>(0, [](Ehdr &h) { h.e_phoff = kFar; }); },
     "the program headers lie outside the file"},
    {"more program headers than the file holds", TooManyProgramHeaders,
     "the program headers lie outside the file"},
    // The segments.
    {"no loadable segment", [](elf::File &f) { f.Retype(PT_LOAD, PT_NULL); },
     "no loadable segment"},
    {"a segment past the end of the file",
     [](elf::File &f) {
    f.EditSegment(
        PT_LOAD, [](Phdr &p) { p.p_filesz += 1 << 24; }, true);
     },
     "runs past the end of the file"},
                                  {"a segment holding more of the file than its size",
                                   [](elf::File &f) {
    f.EditSegment(PT_LOAD, [](Phdr &p) { p.p_memsz = p.p_filesz - 1; });
                                   },
                                   "holds more of the file than its size"},
      {"a segment past the last address",
       [](elf::File &f) {
    f.EditSegment(
        PT_LOAD, [](Phdr &p) { p.p_memsz = ~elf::Addr{0}; }, true);
       },
       "ends past the last address"},
      {"a segment off its page",
       [](elf::File &f) {
    f.EditSegment(
        PT_LOAD, [](Phdr &p) { p.p_vaddr += 8; }, true);
       },
       "address and file offset lie apart on a page"},
      {"the segments out of order",
       [](elf::File &f) {
    const size_t first = f.Segment(PT_LOAD), last = f.Segment(PT_LOAD, true);
    const Phdr a = f.Get<Phdr>(first), b = f.Get<Phdr>(last);
    f.Put(first, b);
    f.Put(last, a);
       },
       "overlaps or comes before the loadable segment before it"},
      {"the read-only range outside the segments",
       [](elf::File &f) { f.EditSegment(PT_GNU_RELRO, [](Phdr &p) { p.p_vaddr = kFar; }); },
       "the range made read-only after relocation lies outside"},
      {"thread-local data outside the segments",
       [](elf::File &f) {
    f.EditSegment(PT_GNU_STACK, [](Phdr &p) {
      p.p_type = PT_TLS, p.p_vaddr = kFar, p.p_filesz = 1, p.p_memsz = 1;
    });
       },
       "the thread-local data's image lies outside"},
      {"a note outside the segments",
       [](elf::File &f) { f.EditSegment(PT_NOTE, [](Phdr &p) { p.p_vaddr = kFar; }); },
       "a note lies outside"},
      {"a note larger than its segment",
       [](elf::File &f) {
    f.Edit<ElfW(Nhdr)>(f.Get<Phdr>(f.Segment(PT_NOTE)).p_offset,
                       [](ElfW(Nhdr) & n) { n.n_descsz = 1 << 20; });
       },
       "a note runs past the end of its segment"},
      {"no dynamic section",
       [](elf::File &f) { f.EditSegment(PT_DYNAMIC, [](Phdr &p) { p.p_type = PT_NULL; }); },
       "no dynamic section"},
      {"two dynamic sections",
       [](elf::File &f) {
    const Phdr d = f.Get<Phdr>(f.Segment(PT_DYNAMIC));
    f.Put(f.Segment(PT_GNU_STACK), d);
       },
       "two dynamic sections"},
      {"the dynamic section outside the file",
       [](elf::File &f) { f.EditSegment(PT_DYNAMIC, [](Phdr &p) { p.p_offset = kFar; }); },
       "the dynamic section lies outside the file"},
      {"the dynamic section outside the segments",
       [](elf::File &f) { f.EditSegment(PT_DYNAMIC, [](Phdr &p) { p.p_vaddr = kFar; }); },
       "the dynamic section lies outside the loadable segments"},
      {"a dynamic section without its end",
       [](elf::File &f) { f.EditSegment(PT_DYNAMIC, [](Phdr &p) { p.p_filesz = sizeof(Dyn); }); },
       "no end (DT_NULL)"},
      // The dynamic section's tables.
      {"a position-independent program",
       [](elf::File &f) { f.SetValue(DT_FLAGS_1, f.Value(DT_FLAGS_1) | DF_1_PIE); },
       "a program (a position-independent executable)"},
      {"no string table", [](elf::File &f) { f.Retag(DT_STRTAB, DT_DEBUG); }, "no string table"},
      {"a string table outside the segments", [](elf::File &f) { f.SetValue(DT_STRSZ, 1 << 24); },
       "the string table lies outside"},
      {"a needed library's name outside the strings",
       [](elf::File &f) { f.SetValue(DT_NEEDED, f.Value(DT_STRSZ)); },
       "a needed library's name (DT_NEEDED) lies outside the string table"},
      {"no symbol table", [](elf::File &f) { f.Retag(DT_SYMTAB, DT_DEBUG); }, "no symbol table"},
      {"symbols of another size", [](elf::File &f) { f.SetValue(DT_SYMENT, 2 * sizeof(Sym)); },
       "its symbols are " + std::to_string(2 * sizeof(Sym)) + " bytes each"},
      {"a symbol table outside the segments", [](elf::File &f) { f.SetValue(DT_SYMTAB, kFar); },
       "the symbol table ("},
      {"no hash table",
       [](elf::File &f) {
    f.Retag(DT_GNU_HASH, DT_DEBUG);
    if (f.Has(DT_HASH)) f.Retag(DT_HASH, DT_DEBUG);  // a file linked with both styles
       },
       "no symbol hash table"},
      {"a hash table without buckets",
       [](elf::File &f) { f.Put<uint32_t>(f.Table(DT_GNU_HASH), 0); },
       "the hash table (DT_GNU_HASH) has no bucket"},
      {"a hash filter of three words",
       [](elf::File &f) { f.Put<uint32_t>(f.Table(DT_GNU_HASH) + 8, 3); },
       "filter is not a power of two words"},
      {"a hash bucket before the hashed symbols",
       [](elf::File &f) {
    size_t b = GnuBuckets(f);
    while (f.Get<uint32_t>(b) == 0) b += 4;
    f.Put<uint32_t>(b, f.Get<uint32_t>(f.Table(DT_GNU_HASH) + 4) - 1);
       },
       "starts inside another's chain or before the hashed symbols"},
      {"a hash table outside the segments", [](elf::File &f) { f.SetValue(DT_GNU_HASH, kFar); },
       "the hash table (DT_GNU_HASH) lies outside"},
      {"a symbol's name outside the strings",
       [](elf::File &f) {
    f.Edit<Sym>(f.Symbol("REALPluginMain"), [](Sym &s) { s.st_name = 1 << 24; });
       },
       "'s name lies outside the string table"},
      {"REALPluginMain a data object",
       [](elf::File &f) {
    f.Edit<Sym>(f.Symbol("REALPluginMain"), [](Sym &s) {
      s.st_info = static_cast<unsigned char>((s.st_info & 0xf0) | STT_OBJECT);
    });
       },
       "REALPluginMain is a data object, not a function"},
      {"REALPluginMain an indirect function",
       [](elf::File &f) {
    f.Edit<Sym>(f.Symbol("REALPluginMain"), [](Sym &s) {
      s.st_info = static_cast<unsigned char>((s.st_info & 0xf0) | STT_GNU_IFUNC);
    });
       },
       "REALPluginMain is an indirect function (STT_GNU_IFUNC), not a function"},
      {"REALPluginMain outside the code",
       [](elf::File &f) {
    const elf::Addr data = f.Get<Phdr>(f.Segment(PT_LOAD, true)).p_vaddr;
    f.Edit<Sym>(f.Symbol("REALPluginMain"), [data](Sym &s) { s.st_value = data; });
       },
       "REALPluginMain lies outside the code"},
      // Relocations.
      {"relocations outside the segments",
       [](elf::File &f) { f.SetValue(kRelocationsSize, kRelocationBytes << 20); },
       "the relocations (" + kRelocationsName + ") lie outside the loadable segments"},
      {"relocations not a whole number of entries",
       [](elf::File &f) { f.SetValue(kRelocationsSize, f.Value(kRelocationsSize) - 1); },
       "the relocations (" + kRelocationsName + ") are not a whole number of entries"},
      {"relocations of another size", [](elf::File &f) { f.SetValue(kRelocationEntry, 4); },
       "the relocations (" + kRelocationsName + ") are 4 bytes each, not "},
      {"a relocation outside the writable segments",
       [](elf::File &f) {
    f.Edit<ElfW(Rel)>(f.Relocation(kRelocations), [](ElfW(Rel) & r) { r.r_offset = 0; });
       },
       "relocation 0 of " + kRelocationsName + " writes at 0x0, outside the writable segments"},
      {"a relocation of a symbol past the table",
       [](elf::File &f) {
    f.Edit<ElfW(Rel)>(f.Relocation(kRelocations),
                      [](ElfW(Rel) & r) { r.r_info = WithSymbol(r.r_info, 0xfffff); });
       },
       ", past the symbol table's end"},
      {"the PLT's relocations of no kind", [](elf::File &f) { f.SetValue(DT_PLTREL, 99); },
       "of no known kind (DT_PLTREL 99)"},
      // Versions.
      {"versions without their list", [](elf::File &f) { f.Retag(DT_VERNEED, DT_DEBUG); },
       "come without a list of versions"},
      {"a symbol of no version",
       [](elf::File &f) { f.Put<ElfW(Half)>(f.Table(DT_VERSYM) + 2, 0x7ffe); },
       "has version 32766, which the file neither defines nor needs"},
      {"the symbols' versions outside the segments",
       [](elf::File &f) { f.SetValue(DT_VERSYM, kFar); }, "(DT_VERSYM) lie outside"},
      {"needed versions outside the segments", [](elf::File &f) { f.SetValue(DT_VERNEED, kFar); },
       "(DT_VERNEED) lie outside"},
      {"needed versions of another revision",
       [](elf::File &f) {
    f.Edit<ElfW(Verneed)>(f.Table(DT_VERNEED), [](ElfW(Verneed) & n) { n.vn_version = 2; });
       },
       "(DT_VERNEED) are of revision 2, not 1"},
      {"a needed version's name outside the strings",
       [](elf::File &f) {
    const size_t need = f.Table(DT_VERNEED);
    f.Edit<ElfW(Vernaux)>(need + f.Get<ElfW(Verneed)>(need).vn_aux,
                          [](ElfW(Vernaux) & a) { a.vna_name = 1 << 24; });
       },
       "(DT_VERNEED) name a version outside the string table"},
      // What the loader runs.
      {"an initialisation function outside the code",
       [](elf::File &f) { f.Retag(DT_SYMENT, DT_INIT, kFar); },
       "the initialisation function (DT_INIT) lies outside the code"},
      {"initialisation functions outside the segments",
       [](elf::File &f) { f.Retag(DT_SYMENT, DT_INIT_ARRAY, kFar); },
       "initialisation functions (DT_INIT_ARRAY) lies outside"},
      // The forms of sysv_plugin.
      {"a System V hash table without buckets",
       [](elf::File &f) { f.Put<uint32_t>(f.Table(DT_HASH), 0); },
       "the hash table (DT_HASH) has no bucket", true},
      {"a System V hash chain that loops",
       [](elf::File &f) {
    const size_t at = f.Table(DT_HASH), bucket = SysvBucket(f, at);
    const uint32_t s = f.Get<uint32_t>(bucket);
    f.Put<uint32_t>(at + 8 + 4 * (f.Get<uint32_t>(at) + s), s);
       },
       "the hash table's (DT_HASH) chains loop or meet", true},
      {"a System V hash bucket past the chains",
       [](elf::File &f) {
    const size_t at = f.Table(DT_HASH);
    f.Put<uint32_t>(SysvBucket(f, at), f.Get<uint32_t>(at + 4));
       },
       "past its chains", true},
      {"defined versions of another revision",
       [](elf::File &f) {
    f.Edit<ElfW(Verdef)>(f.Table(DT_VERDEF), [](ElfW(Verdef) & d) { d.vd_version = 2; });
       },
       "(DT_VERDEF) are of revision 2, not 1", true},
      {"a defined version's name outside the segments",
       [](elf::File &f) {
    f.Edit<ElfW(Verdef)>(f.Table(DT_VERDEF), [](ElfW(Verdef) & d) { d.vd_aux = 1 << 24; });
       },
       "(DT_VERDEF) lie outside", true},
#if defined(__x86_64__) || defined(__i386__)
      {"a packed relocation outside the writable segments",
       [](elf::File &f) { f.Put<elf::Addr>(f.Table(DT_RELR), 0); },
       "a relocation of DT_RELR writes at 0x0", true},
#endif
      };
  return faults;
}

TEST(ElfLoader, RefusesEachFaultNamingIt) {
  const std::vector<unsigned char> plugin = ReadFile(QP_STRINGS_PLUGIN),
                                   sysv = ReadFile(QP_SYSV_PLUGIN);
  ASSERT_EQ(CheckError(plugin), "");
  ASSERT_EQ(CheckError(sysv), "");
  for (const Fault &fault : Faults()) {
    const std::vector<unsigned char> &sound = fault.sysv ? sysv : plugin;
    elf::File file(sound);
    fault.make(file);
    ASSERT_TRUE(file.Ok()) << fault.name << ": the file has nothing the fault changes";
    ASSERT_NE(file.bytes, sound) << fault.name;
    // Bytes of their own length: a read past them is one past a heap block.
    const std::vector<unsigned char> faulty(file.bytes);
    std::string error = CheckError(faulty);
    EXPECT_NE(error.find(fault.message), std::string::npos)
        << fault.name << ": refused with '" << error << "', not '" << fault.message << "'";
  }
}

// Every cut of each file before the end of its loadable segments is
// refused, each from bytes of its own length, so that a read past the cut
// is one past the end of a heap block, which the memcheck and the sanitizer
// builds catch; the cuts at every segment's last byte among them.
TEST(ElfLoader, RefusesEveryCutOfTheFiles) {
  for (const char *path : {QP_STRINGS_PLUGIN, QP_NTHFIELDS_PLUGIN, QP_SYSV_PLUGIN}) {
    const std::vector<unsigned char> bytes = ReadFile(path);
    const size_t end = LoadedEnd(bytes);
    ASSERT_GT(end, 0u) << path;
    std::vector<size_t> cuts;
    for (size_t n = 0; n < end; n += n < 4096 ? 1 : 97) cuts.push_back(n);
    elf::File f(bytes);
    for (unsigned i = 0; i < f.Header().e_phnum; i++) {
      const elf::Phdr p = f.Get<elf::Phdr>(f.Header().e_phoff + i * sizeof(elf::Phdr));
      if ((p.p_type == PT_LOAD || p.p_type == PT_DYNAMIC) && p.p_filesz > 0)
        cuts.push_back(p.p_offset + p.p_filesz - 1);
    }
    for (size_t n : cuts)
      EXPECT_NE(CutCheckError(bytes, n), "") << path << ": the first " << n << " bytes passed";
    EXPECT_EQ(CheckError(std::vector<unsigned char>(bytes.begin(), bytes.begin() + end)), "")
        << path << ": the loadable segments alone";
  }
}

// A folder of the test's own, removed with what it holds when it ends.
class Folder {
 public:
  Folder() : path_(::testing::TempDir() + "elf_loader_XXXXXX") {
    if (!mkdtemp(path_.data())) abort();
  }
  ~Folder() {
    for (const std::string &f : files_) unlink(f.c_str());
    rmdir(path_.c_str());
  }
  std::string Write(const std::string &name, const std::vector<unsigned char> &bytes) {
    files_.push_back(path_ + "/" + name);
    WriteFile(files_.back(), bytes);
    return files_.back();
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// The host's own message names the file and the check's reason.
TEST(ElfLoader, HostNamesTheFileAndTheFault) {
  const std::vector<unsigned char> sound = ReadFile(QP_STRINGS_PLUGIN);
  elf::File data(sound);
  data.Edit<elf::Sym>(data.Symbol("REALPluginMain"), [](elf::Sym &s) {
    s.st_info = static_cast<unsigned char>((s.st_info & 0xf0) | STT_OBJECT);
  });
  Folder folder;
  const struct {
    std::string path, message;
  } cases[] = {
      // The cut of a download that stopped at 4 KiB.
      {folder.Write("cut.so", std::vector<unsigned char>(sound.begin(), sound.begin() + 4096)),
       " runs past the end of the file (4096 bytes): the file is cut short or damaged"},
      {folder.Write("data.so", data.bytes), "REALPluginMain is a data object, not a function"},
      {folder.path(), "it is a folder"},
  };
  for (const auto &c : cases) {
    host::Host host;
    std::string error;
    EXPECT_EQ(host.Load(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error.find("cannot load plug-in file " + c.path + ": "), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A name without a slash is the file in the current folder: the plug-in
// there loads, and a cut file named as a library of the system is that cut
// file, refused, not the system's library.
TEST(ElfLoader, TakesANameWithoutASlashFromTheCurrentFolder) {
  const std::vector<unsigned char> sound = ReadFile(QP_STRINGS_PLUGIN);
  Folder folder;
  folder.Write("Q_Strings.so", sound);
  folder.Write("libc.so.6", std::vector<unsigned char>(sound.begin(), sound.begin() + 4096));
  const int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(back, 0);
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  {
    host::Host host;
    std::string error;
    const host::Plugin *plugin = host.Load("Q_Strings.so", &error);
    EXPECT_NE(plugin, nullptr) << error;
    EXPECT_TRUE(plugin && !plugin->methods.empty());
    EXPECT_EQ(host.Load("libc.so.6", &error), nullptr);
    EXPECT_NE(error.find("cannot load plug-in file libc.so.6: loadable segment"), std::string::npos)
        << error;
  }
  EXPECT_EQ(fchdir(back), 0);
  close(back);
}

}  // namespace
