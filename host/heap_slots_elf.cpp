// Rewriting the heap slots of a library loaded by the GNU dynamic loader.
//
// A shared library calls malloc and its kin through slots of its global
// offset table that the loader fills when it binds the library: one slot per
// symbol and relocation, named by the JUMP_SLOT (calls through the PLT) and
// GLOB_DAT (addresses taken) relocations of its dynamic section.  Writing the
// test heap's addresses into those slots reroutes the library's own calls and
// no one else's.  Slots inside the library's read-only-after-relocation
// range are made writable for the write and read-only again afterwards.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "host/heap_slots.h"

namespace host {

namespace {

#if defined(__x86_64__)
constexpr unsigned kGlobDat = R_X86_64_GLOB_DAT, kJumpSlot = R_X86_64_JUMP_SLOT;
#elif defined(__i386__)
constexpr unsigned kGlobDat = R_386_GLOB_DAT, kJumpSlot = R_386_JMP_SLOT;
#elif defined(__aarch64__)
constexpr unsigned kGlobDat = R_AARCH64_GLOB_DAT, kJumpSlot = R_AARCH64_JUMP_SLOT;
#elif defined(__arm__)
constexpr unsigned kGlobDat = R_ARM_GLOB_DAT, kJumpSlot = R_ARM_JUMP_SLOT;
#elif defined(__powerpc__) && !defined(__powerpc64__)
// 32-bit PowerPC with the secure PLT (the only kind Debian builds): a
// JMP_SLOT names a word that holds the callee's address, as elsewhere.
constexpr unsigned kGlobDat = R_PPC_GLOB_DAT, kJumpSlot = R_PPC_JMP_SLOT;
#else
#define QP_NO_SLOT_TYPES
#endif

#if __SIZEOF_POINTER__ == 8
unsigned RelocType(ElfW(Xword) info) { return static_cast<unsigned>(ELF64_R_TYPE(info)); }
size_t RelocSymbol(ElfW(Xword) info) { return ELF64_R_SYM(info); }
#else
unsigned RelocType(ElfW(Word) info) { return ELF32_R_TYPE(info); }
size_t RelocSymbol(ElfW(Word) info) { return ELF32_R_SYM(info); }
#endif

// What the dynamic section tells about the relocations.
struct DynamicInfo {
  ElfW(Addr) base = 0;
  const ElfW(Sym) *symbols = nullptr;
  const char *names = nullptr;
  ElfW(Addr) jumpRelocs = 0, jumpSize = 0, relocsA = 0, sizeA = 0, relocs = 0, size = 0;
  ElfW(Sxword) jumpKind = 0;  // DT_RELA or DT_REL
};

// The loader rewrites most address entries of the dynamic section to run-time
// addresses, but not on every processor; an entry below the load base is
// still a link-time one.
ElfW(Addr) AtRunTime(ElfW(Addr) base, ElfW(Addr) address) {
  return address < base ? base + address : address;
}

DynamicInfo ReadDynamic(const link_map *map) {
  DynamicInfo info;
  info.base = map->l_addr;
  for (const ElfW(Dyn) *d = map->l_ld; d->d_tag != DT_NULL; d++) {
    ElfW(Addr) pointer = AtRunTime(info.base, d->d_un.d_ptr);
    switch (d->d_tag) {
      case DT_SYMTAB: info.symbols = reinterpret_cast<const ElfW(Sym) *>(pointer); break;
      case DT_STRTAB: info.names = reinterpret_cast<const char *>(pointer); break;
      case DT_JMPREL: info.jumpRelocs = pointer; break;
      case DT_PLTRELSZ: info.jumpSize = d->d_un.d_val; break;
      case DT_PLTREL: info.jumpKind = static_cast<ElfW(Sxword)>(d->d_un.d_val); break;
      case DT_RELA: info.relocsA = pointer; break;
      case DT_RELASZ: info.sizeA = d->d_un.d_val; break;
      case DT_REL: info.relocs = pointer; break;
      case DT_RELSZ: info.size = d->d_un.d_val; break;
      default: break;
    }
  }
  return info;
}

// The pages that the loader made read-only after relocation.
struct Range {
  ElfW(Addr) base;
  uintptr_t begin = 0, end = 0;
};

int FindReadOnlyRange(dl_phdr_info *library, size_t, void *data) {
  auto *range = static_cast<Range *>(data);
  if (library->dlpi_addr != range->base) return 0;
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (int i = 0; i < library->dlpi_phnum; i++) {
    const ElfW(Phdr) &ph = library->dlpi_phdr[i];
    if (ph.p_type != PT_GNU_RELRO) continue;
    // As the loader protects it: whole pages from the start to the end,
    // both rounded down.
    uintptr_t start = library->dlpi_addr + ph.p_vaddr;
    range->begin = start & ~(page - 1);
    range->end = (start + ph.p_memsz) & ~(page - 1);
  }
  return 1;
}

struct Rewriter {
  const DynamicInfo &info;
  HeapSlots slots;
  Range readOnly;
  uintptr_t page;
  std::string failure;

  void Write(uintptr_t slot, void *value) {
    uintptr_t at = slot & ~(page - 1);
    bool locked = at >= readOnly.begin && at < readOnly.end;
    void *pages = reinterpret_cast<void *>(at);  // a slot is aligned: one page holds it
    if (locked && mprotect(pages, page, PROT_READ | PROT_WRITE) != 0) {
      failure = "cannot make a relocation slot writable";
      return;
    }
    memcpy(reinterpret_cast<void *>(slot), &value, sizeof value);
    if (locked) mprotect(pages, page, PROT_READ);
  }

  template <typename Reloc>
  void Walk(ElfW(Addr) first, ElfW(Addr) bytes) {
#ifndef QP_NO_SLOT_TYPES
    if (!first) return;
    const Reloc *reloc = reinterpret_cast<const Reloc *>(first);
    for (size_t i = 0; i < bytes / sizeof(Reloc); i++) {
      unsigned type = RelocType(reloc[i].r_info);
      size_t symbol = RelocSymbol(reloc[i].r_info);
      if ((type != kGlobDat && type != kJumpSlot) || symbol == 0) continue;
      void *value = slots.Replacement(info.names + info.symbols[symbol].st_name);
      if (value) Write(info.base + reloc[i].r_offset, value);
    }
#else
    (void)first, (void)bytes;
#endif
  }
};

}  // namespace

bool RewriteHeapSlots(void *library, const HeapFunctions &functions, std::string *error) {
  auto fail = [&](const std::string &why) {
    if (error) *error = why;
    return false;
  };
#ifdef QP_NO_SLOT_TYPES
  return fail("rewriting heap slots is not supported on this processor");
#endif
  link_map *map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map)
    return fail("no link map for the library");
  DynamicInfo info = ReadDynamic(map);
  if (!info.symbols || !info.names) return fail("the library has no dynamic symbol table");
  Rewriter rewriter{info,
                    HeapSlots(functions),
                    Range{info.base},
                    static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)),
                    {}};
  dl_iterate_phdr(&FindReadOnlyRange, &rewriter.readOnly);
  if (info.jumpKind == DT_RELA)
    rewriter.Walk<ElfW(Rela)>(info.jumpRelocs, info.jumpSize);
  else
    rewriter.Walk<ElfW(Rel)>(info.jumpRelocs, info.jumpSize);
  rewriter.Walk<ElfW(Rela)>(info.relocsA, info.sizeA);
  rewriter.Walk<ElfW(Rel)>(info.relocs, info.size);
  if (!rewriter.failure.empty()) return fail(rewriter.failure);
  if (!rewriter.slots.Complete())
    return fail("the library does not call malloc, realloc and free through relocation slots");
  return true;
}

}  // namespace host
