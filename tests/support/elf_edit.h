// Faults made on purpose in a copy of an ELF plug-in file of this build, for
// the tests of the check that the POSIX loader makes before the system
// loader sees a file (tests/host/elf_loader_test.cpp): each one breaks one
// thing a sound file has, in place, as a faulty build or a damaged copy
// would.  The file is of the running program's class and byte order and is
// edited through the system's structures (<elf.h>); its section headers,
// which the loader never reads, find the tables.  A fault that does not
// find what it changes reports it (Ok() false), so that a test never passes
// on an unchanged file.
#ifndef TESTS_SUPPORT_ELF_EDIT_H
#define TESTS_SUPPORT_ELF_EDIT_H

#include <elf.h>
#include <link.h>
#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

namespace elf {

using Addr = ElfW(Addr);
using Dyn = ElfW(Dyn);
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);
using Sym = ElfW(Sym);

class File {
 public:
  explicit File(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

  std::vector<unsigned char> bytes;
  bool Ok() const { return ok_; }

  template <typename T>
  T Get(size_t at) const {
    T value{};
    if (at + sizeof value <= bytes.size()) memcpy(&value, &bytes[at], sizeof value);
    return value;
  }
  template <typename T>
  void Put(size_t at, const T &value) {
    if (at + sizeof value > bytes.size()) return void(ok_ = false);
    memcpy(&bytes[at], &value, sizeof value);
  }
  // Reads the T at `at`, lets `change` change it, writes it back.
  template <typename T, typename Change>
  void Edit(size_t at, Change change) {
    T value = Get<T>(at);
    change(value);
    Put(at, value);
  }

  Ehdr Header() const { return Get<Ehdr>(0); }
  // The offset of the program header of type `type`: the first, or the
  // last when `last`.
  size_t Segment(uint32_t type, bool last = false) {
    size_t found = 0;
    for (unsigned i = 0; i < Header().e_phnum; i++) {
      size_t at = Header().e_phoff + i * sizeof(Phdr);
      if (Get<Phdr>(at).p_type != type) continue;
      found = at;
      if (!last) return at;
    }
    if (!found) ok_ = false;
    return found;
  }
  template <typename Change>
  void EditSegment(uint32_t type, Change change, bool last = false) {
    Edit<Phdr>(Segment(type, last), change);
  }
  // Gives every program header of type `from` the type `to`.
  void Retype(uint32_t from, uint32_t to) {
    for (size_t at; (at = Segment(from)) != 0;) Edit<Phdr>(at, [to](Phdr &p) { p.p_type = to; });
    ok_ = true;
  }

  // The file offset of `address`, through the loadable segments.
  size_t OffsetOf(Addr address) {
    for (unsigned i = 0; i < Header().e_phnum; i++) {
      const Phdr p = Get<Phdr>(Header().e_phoff + i * sizeof(Phdr));
      if (p.p_type == PT_LOAD && address >= p.p_vaddr && address - p.p_vaddr < p.p_filesz)
        return p.p_offset + (address - p.p_vaddr);
    }
    ok_ = false;
    return 0;
  }

  // The offset of the dynamic entry `tag` (the first), and its value.
  size_t Entry(ElfW(Sxword) tag) {
    const Phdr d = Get<Phdr>(Segment(PT_DYNAMIC));
    for (size_t at = d.p_offset; at + sizeof(Dyn) <= d.p_offset + d.p_filesz; at += sizeof(Dyn)) {
      const Dyn e = Get<Dyn>(at);
      if (e.d_tag == tag) return at;
      if (e.d_tag == DT_NULL) break;
    }
    ok_ = false;
    return 0;
  }
  bool Has(ElfW(Sxword) tag) {
    const bool ok = ok_;
    const bool has = Entry(tag) != 0 && ok_;
    ok_ = ok;
    return has;
  }
  Addr Value(ElfW(Sxword) tag) { return Get<Dyn>(Entry(tag)).d_un.d_val; }
  void SetValue(ElfW(Sxword) tag, Addr value) {
    Edit<Dyn>(Entry(tag), [value](Dyn &e) { e.d_un.d_val = value; });
  }
  // Gives the entry `from` the tag `to`, keeping its value.
  void Retag(ElfW(Sxword) from, ElfW(Sxword) to) {
    Edit<Dyn>(Entry(from), [to](Dyn &e) { e.d_tag = to; });
  }
  // Makes the entry `from` one of tag `to` and `value`.
  void Retag(ElfW(Sxword) from, ElfW(Sxword) to, Addr value) {
    Edit<Dyn>(Entry(from), [to, value](Dyn &e) { e.d_tag = to, e.d_un.d_val = value; });
  }
  // The file offset of the table the entry `tag` points at.
  size_t Table(ElfW(Sxword) tag) { return OffsetOf(Value(tag)); }

  // The offset of the dynamic symbol `name`, found through .dynsym.
  size_t Symbol(const char *name) {
    const Shdr symbols = Section(SHT_DYNSYM), names = Get<Shdr>(SectionAt(symbols.sh_link));
    for (size_t at = symbols.sh_offset; at + sizeof(Sym) <= symbols.sh_offset + symbols.sh_size;
         at += sizeof(Sym)) {
      size_t name_at = names.sh_offset + Get<Sym>(at).st_name;
      if (name_at < bytes.size() && strncmp(reinterpret_cast<const char *>(&bytes[name_at]), name,
                                            bytes.size() - name_at) == 0)
        return at;
    }
    ok_ = false;
    return 0;
  }
  size_t SymbolCount() { return Section(SHT_DYNSYM).sh_size / sizeof(Sym); }

  // The offset of the first relocation that does something in the table
  // `tag` (DT_RELA or DT_REL).
  size_t Relocation(ElfW(Sxword) tag) {
    const size_t entry = tag == DT_RELA ? sizeof(ElfW(Rela)) : sizeof(ElfW(Rel));
    const size_t at = Table(tag), end = at + Value(tag == DT_RELA ? DT_RELASZ : DT_RELSZ);
    for (size_t r = at; r + entry <= end; r += entry) {
      if (Get<ElfW(Rel)>(r).r_info != 0) return r;
    }
    ok_ = false;
    return 0;
  }

 private:
  size_t SectionAt(size_t index) const { return Header().e_shoff + index * sizeof(Shdr); }
  Shdr Section(uint32_t type) {
    for (unsigned i = 0; i < Header().e_shnum; i++) {
      const Shdr s = Get<Shdr>(SectionAt(i));
      if (s.sh_type == type) return s;
    }
    ok_ = false;
    return Shdr{};
  }
  bool ok_ = true;
};

}  // namespace elf

#endif
