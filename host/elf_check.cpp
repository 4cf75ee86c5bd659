// The check of an ELF plug-in file (host/elf_check.h).  The file is read in
// the running program's own class and byte order, which the header must
// have: the structures are the system's (<elf.h>), each copied out of the
// bytes, at whatever alignment it lies, once its range is checked.
#include "host/elf_check.h"

#include <elf.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/image_file.h"

// The running program's own ELF header, where its linker mapped it.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace host {

namespace {

using Addr = ElfW(Addr);
using Dyn = ElfW(Dyn);
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Sym = ElfW(Sym);

constexpr unsigned char kClass = sizeof(Addr) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
constexpr uint64_t kNoAddress = ~static_cast<uint64_t>(0);

#if __SIZEOF_POINTER__ == 8
uint64_t RelocSymbol(uint64_t info) { return ELF64_R_SYM(info); }
unsigned RelocType(uint64_t info) { return static_cast<unsigned>(ELF64_R_TYPE(info)); }
unsigned SymbolBind(unsigned char info) { return ELF64_ST_BIND(info); }
unsigned SymbolType(unsigned char info) { return ELF64_ST_TYPE(info); }
#else
uint64_t RelocSymbol(uint64_t info) { return ELF32_R_SYM(info); }
unsigned RelocType(uint64_t info) { return ELF32_R_TYPE(info); }
unsigned SymbolBind(unsigned char info) { return ELF32_ST_BIND(info); }
unsigned SymbolType(unsigned char info) { return ELF32_ST_TYPE(info); }
#endif

const char *ClassName(unsigned char c) {
  return c == ELFCLASS32 ? "32-bit" : c == ELFCLASS64 ? "64-bit" : nullptr;
}
const char *ByteOrderName(unsigned char d) {
  return d == ELFDATA2LSB ? "little-endian" : d == ELFDATA2MSB ? "big-endian" : nullptr;
}
std::string MachineName(unsigned machine) {
  switch (machine) {
    case EM_X86_64: return "x86-64";
    case EM_386: return "32-bit x86";
    case EM_AARCH64: return "arm64";
    case EM_ARM: return "32-bit ARM";
    case EM_PPC: return "32-bit PowerPC";
    case EM_PPC64: return "64-bit PowerPC";
    case EM_RISCV: return "RISC-V";
    case EM_S390: return "IBM Z";
    case EM_MIPS: return "MIPS";
    default: return "machine " + std::to_string(machine);
  }
}

// What a symbol of each type is, for a REALPluginMain that is not a function.
std::string NotAFunction(unsigned type) {
  switch (type) {
    case STT_NOTYPE: return "a symbol without a type, not a function";
    case STT_OBJECT: return "a data object, not a function";
    case STT_SECTION: return "a section, not a function";
    case STT_FILE: return "a file name, not a function";
    case STT_COMMON: return "a common block, not a function";
    case STT_TLS: return "a thread-local variable, not a function";
    case STT_GNU_IFUNC:
      return "an indirect function (STT_GNU_IFUNC), not a function: the system loader would run "
             "its resolver to find it";
    default: return "a symbol of type " + std::to_string(type) + ", not a function";
  }
}

std::string HexOf(uint64_t value) {
  char text[24];
  snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// A table that the dynamic section names: its address, and its size in
// bytes where an entry gives one.
struct Table {
  uint64_t address = kNoAddress, bytes = 0, entry = 0;
  bool Given() const { return address != kNoAddress; }
};

class Checker {
 public:
  Checker(const unsigned char *file, uint64_t size) : file_(file), size_(size) {}

  bool Check() {
    return Header() && Segments() && Dynamic() && Strings() && SymbolCount() && Symbols() &&
           Relocations() && Versions() && Functions() && Entry();
  }
  std::string error;

 private:
  bool Fail(const std::string &why) {
    if (error.empty()) error = why;
    return false;
  }

  // The value of type T at file offset `at`, which the caller has checked.
  template <typename T>
  T At(uint64_t at) const {
    T value;
    memcpy(&value, file_ + at, sizeof value);
    return value;
  }

  // ---- Where an address lies -------------------------------------------
  // The loadable segment whose memory holds `address`, or null; the
  // segments are in ascending order, without overlap (checked first).
  const Phdr *SegmentAt(uint64_t address) const {
    size_t low = 0, high = loads_.size();
    while (low < high) {  // loads_[0, low) end at or before address
      size_t mid = low + (high - low) / 2;
      if (loads_[mid].p_vaddr + static_cast<uint64_t>(loads_[mid].p_memsz) <= address)
        low = mid + 1;
      else
        high = mid;
    }
    if (low == loads_.size() || address < loads_[low].p_vaddr) return nullptr;
    return &loads_[low];
  }

  // The file offset of [address, address + bytes) when one loadable
  // segment maps all of it from the file.
  bool FileBytes(uint64_t address, uint64_t bytes, uint64_t *offset) const {
    const Phdr *s = SegmentAt(address);
    if (!s || !Inside(address - s->p_vaddr, bytes, s->p_filesz)) return false;
    *offset = s->p_offset + (address - s->p_vaddr);
    return true;
  }

  // Whether one loadable segment whose flags include `flags` holds
  // [address, address + bytes) in memory.
  bool InMemory(uint64_t address, uint64_t bytes, uint32_t flags) const {
    const Phdr *s = SegmentAt(address);
    return s && (s->p_flags & flags) == flags && Inside(address - s->p_vaddr, bytes, s->p_memsz);
  }

  // Whether the string table holds a string from `offset`, ended there:
  // when a NUL lies at or after it, so when it lies before the end of the
  // table's last NUL (found once, so that a table of many names is checked
  // in time linear in its size, however long the strings are).
  bool Name(uint64_t offset) const { return offset < namesEnd_; }

  // ---- The header -------------------------------------------------------
  bool Header() {
    if (size_ == 0) return Fail("the file is empty");
    if (size_ < SELFMAG || memcmp(file_, ELFMAG, SELFMAG) != 0) return Fail("not an ELF file");
    if (size_ < EI_NIDENT) return Fail("the file is too short for an ELF header");
    const unsigned char c = file_[EI_CLASS], d = file_[EI_DATA];
    if (c != kClass)
      return Fail(ClassName(c) ? std::string("a ") + ClassName(c) +
                                     " ELF file, and the running program is " + ClassName(kClass)
                               : "an ELF file of unknown class " + std::to_string(c));
    if (d != kByteOrder)
      return Fail(ByteOrderName(d)
                      ? std::string("a ") + ByteOrderName(d) +
                            " ELF file, and the running program is " + ByteOrderName(kByteOrder)
                      : "an ELF file of unknown byte order " + std::to_string(d));
    if (size_ < sizeof(Ehdr)) return Fail("the file is too short for an ELF header");
    const Ehdr h = At<Ehdr>(0);
    if (h.e_machine != __ehdr_start.e_machine)
      return Fail("built for " + MachineName(h.e_machine) + ", not for the running " +
                  MachineName(__ehdr_start.e_machine));
    if (file_[EI_VERSION] != EV_CURRENT || h.e_version != EV_CURRENT)
      return Fail("an ELF file of version " + std::to_string(h.e_version) + ", not 1");
    if (h.e_type == ET_EXEC) return Fail("a program, not a shared library");
    if (h.e_type == ET_REL) return Fail("an object file, not linked into a shared library");
    if (h.e_type != ET_DYN)
      return Fail("not a shared library (ELF file type " + std::to_string(h.e_type) + ")");
    if (h.e_phentsize != sizeof(Phdr))
      return Fail("its program headers are " + std::to_string(h.e_phentsize) + " bytes each, not " +
                  std::to_string(sizeof(Phdr)));
    if (h.e_phnum == 0) return Fail("the file has no program header");
    if (!Inside(h.e_phoff, uint64_t{h.e_phnum} * sizeof(Phdr), size_))
      return Fail("the program headers lie outside the file" + CutShort());
    for (unsigned i = 0; i < h.e_phnum; i++)
      headers_.push_back(At<Phdr>(h.e_phoff + i * sizeof(Phdr)));
    return true;
  }

  // What a range past the end says of the file: most often that it was
  // cut short (a download or a copy that stopped).
  std::string CutShort() const {
    return " (" + std::to_string(size_) + " bytes): the file is cut short or damaged";
  }

  // ---- The segments -------------------------------------------------------
  bool Segments() {
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    for (size_t i = 0; i < headers_.size(); i++) {
      const Phdr &p = headers_[i];
      if (p.p_type == PT_DYNAMIC) dynamic_.push_back(p);
      if (p.p_type != PT_LOAD) continue;
      const std::string which = "loadable segment " + std::to_string(i);
      if (!Inside(p.p_offset, p.p_filesz, size_))
        return Fail(which + " (file bytes " + HexOf(p.p_offset) + " to " +
                    HexOf(uint64_t{p.p_offset} + p.p_filesz) + ") runs past the end of the file" +
                    CutShort());
      if (p.p_filesz > p.p_memsz) return Fail(which + " holds more of the file than its size");
      if (p.p_memsz > ~Addr{0} - p.p_vaddr) return Fail(which + " ends past the last address");
      if ((p.p_vaddr - p.p_offset) % page != 0)
        return Fail(which + "'s address and file offset lie apart on a page of this system (" +
                    std::to_string(page) + " bytes)");
      if (!loads_.empty() && p.p_vaddr < loads_.back().p_vaddr + loads_.back().p_memsz)
        return Fail(which + " overlaps or comes before the loadable segment before it");
      loads_.push_back(p);
    }
    if (loads_.empty()) return Fail("the file has no loadable segment");
    for (const Phdr &p : headers_) {
      switch (p.p_type) {
        case PT_GNU_RELRO:
          if (!InMemory(p.p_vaddr, p.p_memsz, 0))
            return Fail(
                "the range made read-only after relocation lies outside the loadable segments");
          break;
        case PT_TLS:
          if (p.p_filesz > p.p_memsz || !FileBytes(p.p_vaddr, p.p_filesz, &unused_))
            return Fail("the thread-local data's image lies outside the loadable segments");
          break;
        case PT_NOTE:
        case PT_GNU_PROPERTY:
          if (!Notes(p)) return false;
          break;
        default: break;
      }
    }
    if (dynamic_.empty()) return Fail("the file has no dynamic section");
    if (dynamic_.size() > 1) return Fail("the file has two dynamic sections");
    return true;
  }

  // A note segment: inside the file's loaded bytes, and every note's name
  // and description inside it, as the loader reads them.
  bool Notes(const Phdr &p) {
    uint64_t at;
    if (!FileBytes(p.p_vaddr, p.p_memsz, &at))
      return Fail("a note lies outside the loadable segments");
    const uint64_t align = p.p_align == 8 ? 8 : 4, end = at + p.p_memsz;
    auto up = [align](uint64_t n) { return (n + align - 1) / align * align; };
    while (end - at >= sizeof(ElfW(Nhdr))) {
      const ElfW(Nhdr) note = At<ElfW(Nhdr)>(at);
      const uint64_t next = up(sizeof note + uint64_t{note.n_namesz}) + up(note.n_descsz);
      if (next > end - at) return Fail("a note runs past the end of its segment");
      at += next;
    }
    return true;
  }

  // ---- The dynamic section ----------------------------------------------
  bool Dynamic() {
    const Phdr &d = dynamic_.front();
    uint64_t at;
    if (!Inside(d.p_offset, d.p_filesz, size_))
      return Fail("the dynamic section lies outside the file" + CutShort());
    if (!FileBytes(d.p_vaddr, d.p_filesz, &at))
      return Fail("the dynamic section lies outside the loadable segments");
    bool ended = false;
    for (uint64_t n = 0; n < d.p_filesz / sizeof(Dyn) && !ended; n++) {
      const Dyn e = At<Dyn>(at + n * sizeof(Dyn));
      const uint64_t v = e.d_un.d_val;
      // As the loader does, the last entry of a tag counts.
      switch (e.d_tag) {
        case DT_NULL: ended = true; break;
        case DT_NEEDED: names_.push_back({"a needed library's name (DT_NEEDED)", v}); break;
        case DT_SONAME: names_.push_back({"the library's own name (DT_SONAME)", v}); break;
        case DT_RPATH:
        case DT_RUNPATH: names_.push_back({"the library search path (DT_RUNPATH)", v}); break;
        case DT_STRTAB: strings_.address = v; break;
        case DT_STRSZ: strings_.bytes = v; break;
        case DT_SYMTAB: symbols_.address = v; break;
        case DT_SYMENT: symbols_.entry = v; break;
        case DT_HASH: hash_.address = v; break;
        case DT_GNU_HASH: gnuHash_.address = v; break;
        case DT_RELA: rela_.address = v; break;
        case DT_RELASZ: rela_.bytes = v; break;
        case DT_RELAENT: rela_.entry = v; break;
        case DT_REL: rel_.address = v; break;
        case DT_RELSZ: rel_.bytes = v; break;
        case DT_RELENT: rel_.entry = v; break;
        case DT_JMPREL: plt_.address = v; break;
        case DT_PLTRELSZ: plt_.bytes = v; break;
        case DT_PLTREL: pltKind_ = v; break;
        case DT_RELR: relr_.address = v; break;
        case DT_RELRSZ: relr_.bytes = v; break;
        case DT_RELRENT: relr_.entry = v; break;
        case DT_VERSYM: versions_.address = v; break;
        case DT_VERNEED: needs_.address = v; break;
        case DT_VERDEF: definitions_.address = v; break;
        case DT_INIT: init_.address = v; break;
        case DT_FINI: fini_.address = v; break;
        case DT_INIT_ARRAY: initArray_.address = v; break;
        case DT_INIT_ARRAYSZ: initArray_.bytes = v; break;
        case DT_FINI_ARRAY: finiArray_.address = v; break;
        case DT_FINI_ARRAYSZ: finiArray_.bytes = v; break;
        case DT_TEXTREL: textRelocations_ = true; break;
        case DT_FLAGS: textRelocations_ = textRelocations_ || (v & DF_TEXTREL); break;
        case DT_FLAGS_1:
          if (v & DF_1_PIE)
            return Fail("a program (a position-independent executable), not a shared library");
          break;
        default: break;  // what the loader does not read, or reads no table of
      }
    }
    if (!ended) return Fail("the dynamic section has no end (DT_NULL) inside it");
    return true;
  }

  bool Strings() {
    if (!strings_.Given()) return Fail("the file has no string table (DT_STRTAB)");
    if (!FileBytes(strings_.address, strings_.bytes, &stringsAt_))
      return Fail("the string table lies outside the loadable segments");
    for (namesEnd_ = strings_.bytes; namesEnd_ > 0 && file_[stringsAt_ + namesEnd_ - 1] != 0;)
      namesEnd_--;
    for (const NameEntry &name : names_) {
      if (!Name(name.offset))
        return Fail(std::string(name.what) + " lies outside the string table");
    }
    return true;
  }

  // ---- Symbols ----------------------------------------------------------
  // How many symbols the table holds, from its hash tables: a DT_HASH
  // gives the count; a DT_GNU_HASH's last chain ends on the last symbol.
  bool SymbolCount() {
    if (!symbols_.Given()) return Fail("the file has no symbol table (DT_SYMTAB)");
    if (symbols_.entry && symbols_.entry != sizeof(Sym))
      return Fail("its symbols are " + std::to_string(symbols_.entry) + " bytes each, not " +
                  std::to_string(sizeof(Sym)));
    if (!hash_.Given() && !gnuHash_.Given())
      return Fail(
          "the file has no symbol hash table (DT_HASH, DT_GNU_HASH): nothing in it can "
          "be looked up");
    return (!hash_.Given() || SysvHash()) && (!gnuHash_.Given() || GnuHash());
  }

  // DT_HASH: nbucket, nchain, the buckets, the chains; a chain is followed
  // until symbol 0, so each must end and no symbol may be in two.
  bool SysvHash() {
    uint64_t at;
    if (!FileBytes(hash_.address, 8, &at))
      return Fail("the hash table (DT_HASH) lies outside the loadable segments");
    const uint64_t buckets = At<uint32_t>(at), chains = At<uint32_t>(at + 4);
    if (!FileBytes(hash_.address, 4 * (2 + buckets + chains), &at))
      return Fail("the hash table (DT_HASH) lies outside the loadable segments");
    if (buckets == 0) return Fail("the hash table (DT_HASH) has no bucket");
    std::vector<bool> seen(chains);
    for (uint64_t b = 0; b < buckets; b++) {
      for (uint64_t s = At<uint32_t>(at + 8 + 4 * b); s != STN_UNDEF;
           s = At<uint32_t>(at + 8 + 4 * (buckets + s))) {
        if (s >= chains)
          return Fail("the hash table (DT_HASH) names symbol " + std::to_string(s) +
                      ", past its chains");
        if (seen[s]) return Fail("the hash table's (DT_HASH) chains loop or meet");
        seen[s] = true;
      }
    }
    count_ = chains > count_ ? chains : count_;
    return true;
  }

  // DT_GNU_HASH: nbuckets, the first hashed symbol, the filter's size in
  // words and its shift, the filter, the buckets, then a word a hashed
  // symbol, the last of each chain marked by its low bit.  A bucket's chain
  // starts where the one before it ended: each is walked once.
  bool GnuHash() {
    uint64_t at;
    if (!FileBytes(gnuHash_.address, 16, &at))
      return Fail("the hash table (DT_GNU_HASH) lies outside the loadable segments");
    const uint64_t buckets = At<uint32_t>(at), first = At<uint32_t>(at + 4),
                   filter = At<uint32_t>(at + 8);
    if (buckets == 0) return Fail("the hash table (DT_GNU_HASH) has no bucket");
    if (filter == 0 || (filter & (filter - 1)) != 0)
      return Fail("the hash table's (DT_GNU_HASH) filter is not a power of two words");
    const uint64_t head = 16 + filter * sizeof(Addr) + 4 * buckets;
    if (!FileBytes(gnuHash_.address, head, &at))
      return Fail("the hash table (DT_GNU_HASH) lies outside the loadable segments");
    const uint64_t chains = gnuHash_.address + head;
    uint64_t next = first;  // the first symbol that no chain walked holds
    for (uint64_t b = 0; b < buckets; b++) {
      uint64_t s = At<uint32_t>(at + 16 + filter * sizeof(Addr) + 4 * b), word;
      if (s == STN_UNDEF) continue;
      if (s < next)
        return Fail("bucket " + std::to_string(b) + " of the hash table (DT_GNU_HASH) starts " +
                    "inside another's chain or before the hashed symbols");
      for (;; s++) {  // symbols [next, s) belong to bucket b
        if (!FileBytes(chains + 4 * (s - first), 4, &word))
          return Fail("a chain of the hash table (DT_GNU_HASH) runs past the segments");
        if (At<uint32_t>(word) & 1) break;
      }
      next = s + 1;
    }
    count_ = next > count_ ? next : count_;
    return true;
  }

  // Every symbol's name; REALPluginMain's definition, where there is one.
  bool Symbols() {
    if (count_ > size_ / sizeof(Sym) ||
        !FileBytes(symbols_.address, count_ * sizeof(Sym), &symbolsAt_))
      return Fail("the symbol table (" + std::to_string(count_) +
                  " symbols) lies outside the loadable segments");
    for (uint64_t i = 0; i < count_; i++) {
      const Sym s = At<Sym>(symbolsAt_ + i * sizeof(Sym));
      if (!Name(s.st_name))
        return Fail("symbol " + std::to_string(i) + "'s name lies outside the string table");
      if (s.st_shndx != SHN_UNDEF && SymbolBind(s.st_info) != STB_LOCAL &&
          strcmp(reinterpret_cast<const char *>(file_ + stringsAt_ + s.st_name),
                 "REALPluginMain") == 0)
        entries_.push_back(s);
    }
    return true;
  }

  // ---- Relocations ------------------------------------------------------
  bool Relocations() {
    if (plt_.Given() && pltKind_ != DT_RELA && pltKind_ != DT_REL)
      return Fail("the PLT's relocations (DT_JMPREL) are of no known kind (DT_PLTREL " +
                  std::to_string(pltKind_) + ")");
    return RelocationTable<ElfW(Rela)>(rela_, "DT_RELA") &&
           RelocationTable<ElfW(Rel)>(rel_, "DT_REL") &&
           (pltKind_ == DT_RELA ? RelocationTable<ElfW(Rela)>(plt_, "DT_JMPREL")
                                : RelocationTable<ElfW(Rel)>(plt_, "DT_JMPREL")) &&
           RelativeTable();
  }

  // Whether a relocation at `address` writes where the loader may write:
  // a writable segment, or any when the file asks for text relocations.
  bool Writable(uint64_t address) const {
    return InMemory(address, sizeof(Addr), textRelocations_ ? 0 : PF_W);
  }

  // The bytes of table `t` (`name`), with entries of `entry` bytes.
  bool TableBytes(const Table &t, const char *name, uint64_t entry, uint64_t *at) {
    const std::string which = std::string("the relocations (") + name + ")";
    if (t.entry && t.entry != entry)
      return Fail(which + " are " + std::to_string(t.entry) + " bytes each, not " +
                  std::to_string(entry));
    if (t.bytes % entry != 0) return Fail(which + " are not a whole number of entries");
    if (!FileBytes(t.address, t.bytes, at))
      return Fail(which + " lie outside the loadable segments");
    return true;
  }

  template <typename Reloc>
  bool RelocationTable(const Table &t, const char *name) {
    uint64_t at;
    if (!t.Given()) return true;
    if (!TableBytes(t, name, sizeof(Reloc), &at)) return false;
    for (uint64_t i = 0; i < t.bytes / sizeof(Reloc); i++) {
      const Reloc r = At<Reloc>(at + i * sizeof(Reloc));
      if (RelocType(r.r_info) == 0) continue;  // R_*_NONE on every processor: nothing done
      const std::string which = std::string("relocation ") + std::to_string(i) + " of " + name;
      if (RelocSymbol(r.r_info) >= count_)
        return Fail(which + " names symbol " + std::to_string(RelocSymbol(r.r_info)) +
                    ", past the symbol table's end");
      if (!Writable(r.r_offset))
        return Fail(which + " writes at " + HexOf(r.r_offset) + ", outside the writable segments");
    }
    return true;
  }

  // DT_RELR: an address, then bitmaps of the words that follow it, each
  // bit above the lowest a word to relocate.
  bool RelativeTable() {
    uint64_t at;
    if (!relr_.Given()) return true;
    if (!TableBytes(relr_, "DT_RELR", sizeof(Addr), &at)) return false;
    const std::string which = "a relocation of DT_RELR writes at ";
    uint64_t where = 0;
    for (uint64_t i = 0; i < relr_.bytes / sizeof(Addr); i++) {
      Addr word = At<Addr>(at + i * sizeof(Addr));
      if ((word & 1) == 0) {
        if (!Writable(word)) return Fail(which + HexOf(word) + ", outside the writable segments");
        where = uint64_t{word} + sizeof(Addr);
        continue;
      }
      for (uint64_t bit = 0; (word >>= 1) != 0; bit++) {
        if ((word & 1) && !Writable(where + bit * sizeof(Addr)))
          return Fail(which + HexOf(where + bit * sizeof(Addr)) +
                      ", outside the writable segments");
      }
      where += (8 * sizeof(Addr) - 1) * sizeof(Addr);
    }
    return true;
  }

  // ---- Versions ---------------------------------------------------------
  // The loader follows the lists of needed and defined versions by their
  // offsets until one is 0, never by their counts, and sizes its table of
  // versions by the highest index they give; a symbol's version indexes it.
  bool Versions() {
    uint64_t highest = 1;  // 0 local and 1 global need no entry
    if (needs_.Given() && !NeededVersions(&highest)) return false;
    if (definitions_.Given() && !DefinedVersions(&highest)) return false;
    if (!versions_.Given()) return true;
    if (!needs_.Given() && !definitions_.Given())
      return Fail("the symbols' versions (DT_VERSYM) come without a list of versions");
    uint64_t at;
    if (!FileBytes(versions_.address, count_ * 2, &at))
      return Fail("the symbols' versions (DT_VERSYM) lie outside the loadable segments");
    for (uint64_t i = 0; i < count_; i++) {
      const uint64_t v = At<ElfW(Half)>(at + 2 * i) & 0x7fff;
      if (v > highest)
        return Fail("symbol " + std::to_string(i) + " has version " + std::to_string(v) +
                    ", which the file neither defines nor needs");
    }
    return true;
  }

  // A sound list's entries lie apart, each at least 8 bytes: no more of
  // them than the file holds, however the offsets make them overlap.
  bool Step(const std::string &which) {
    if (steps_++ < size_ / 8) return true;
    return Fail(which + " loop or overlap");
  }

  bool NeededVersions(uint64_t *highest) {
    const std::string which = "the needed versions (DT_VERNEED)";
    for (uint64_t need = needs_.address;;) {
      uint64_t at;
      if (!Step(which)) return false;
      if (!FileBytes(need, sizeof(ElfW(Verneed)), &at))
        return Fail(which + " lie outside the loadable segments");
      const auto n = At<ElfW(Verneed)>(at);
      if (n.vn_version != 1)
        return Fail(which + " are of revision " + std::to_string(n.vn_version) + ", not 1");
      if (!Name(n.vn_file)) return Fail(which + " name a library outside the string table");
      for (uint64_t aux = need + n.vn_aux;;) {
        if (!Step(which)) return false;
        if (!FileBytes(aux, sizeof(ElfW(Vernaux)), &at))
          return Fail(which + " lie outside the loadable segments");
        const auto a = At<ElfW(Vernaux)>(at);
        if (!Name(a.vna_name)) return Fail(which + " name a version outside the string table");
        if ((a.vna_other & 0x7fffu) > *highest) *highest = a.vna_other & 0x7fffu;
        if (a.vna_next == 0) break;
        aux += a.vna_next;
      }
      if (n.vn_next == 0) return true;
      need += n.vn_next;
    }
  }

  bool DefinedVersions(uint64_t *highest) {
    const std::string which = "the defined versions (DT_VERDEF)";
    for (uint64_t definition = definitions_.address;;) {
      uint64_t at;
      if (!Step(which)) return false;
      if (!FileBytes(definition, sizeof(ElfW(Verdef)), &at))
        return Fail(which + " lie outside the loadable segments");
      const auto d = At<ElfW(Verdef)>(at);
      if (d.vd_version != 1)
        return Fail(which + " are of revision " + std::to_string(d.vd_version) + ", not 1");
      if ((d.vd_ndx & 0x7fffu) > *highest) *highest = d.vd_ndx & 0x7fffu;
      // The loader reads the name, the first auxiliary entry, alone.
      if (!FileBytes(definition + d.vd_aux, sizeof(ElfW(Verdaux)), &at))
        return Fail(which + " lie outside the loadable segments");
      if (!Name(At<ElfW(Verdaux)>(at).vda_name))
        return Fail(which + " name a version outside the string table");
      if (d.vd_next == 0) return true;
      definition += d.vd_next;
    }
  }

  // ---- What the loader runs and finds -------------------------------------
  bool Functions() {
    if (init_.Given() && !InMemory(init_.address, 1, PF_X))
      return Fail("the initialisation function (DT_INIT) lies outside the code");
    if (fini_.Given() && !InMemory(fini_.address, 1, PF_X))
      return Fail("the finishing function (DT_FINI) lies outside the code");
    for (const Table *t : {&initArray_, &finiArray_}) {
      if (t->Given() && (t->bytes % sizeof(Addr) != 0 || !InMemory(t->address, t->bytes, 0)))
        return Fail(std::string("the table of ") +
                    (t == &initArray_ ? "initialisation functions (DT_INIT_ARRAY)"
                                      : "finishing functions (DT_FINI_ARRAY)") +
                    " lies outside the loadable segments");
    }
    return true;
  }

  bool Entry() {
    for (const Sym &s : entries_) {
      if (SymbolType(s.st_info) != STT_FUNC)
        return Fail("REALPluginMain is " + NotAFunction(SymbolType(s.st_info)));
      if (!InMemory(s.st_value, 1, PF_X)) return Fail("REALPluginMain lies outside the code");
    }
    return true;
  }

  const unsigned char *file_;
  const uint64_t size_;
  std::vector<Phdr> headers_, loads_, dynamic_;
  struct NameEntry {
    const char *what;
    uint64_t offset;
  };
  std::vector<NameEntry> names_;  // the names the dynamic section gives
  Table strings_, symbols_, hash_, gnuHash_, rela_, rel_, plt_, relr_;
  Table versions_, needs_, definitions_, init_, fini_, initArray_, finiArray_;
  uint64_t pltKind_ = 0, stringsAt_ = 0, symbolsAt_ = 0, count_ = 0, unused_ = 0, steps_ = 0;
  uint64_t namesEnd_ = 0;  // past the string table's last NUL; 0 when it has none
  bool textRelocations_ = false;
  std::vector<Sym> entries_;  // the definitions of REALPluginMain
};

}  // namespace

bool CheckElfFile(const unsigned char *bytes, size_t size, std::string *error) {
  Checker checker(bytes, size);
  if (checker.Check()) return true;
  if (error) *error = checker.error;
  return false;
}

}  // namespace host
