// Rewriting the heap slots of a DLL loaded by the Windows loader.
//
// A DLL calls the C runtime's malloc and its kin through its import address
// table: one slot per imported function, which the loader fills when it binds
// the DLL.  Each import descriptor names one DLL, and its lookup table, which
// the loader leaves as it is, names the function of each slot.  Writing the
// test heap's addresses into the slots of the C runtime's malloc, calloc,
// realloc and free reroutes the DLL's own calls and no one else's.  The table
// may lie in read-only pages; they are made writable for the write only.
#include <windows.h>

#include <string.h>

#include "host/heap_slots.h"

namespace host {

namespace {

// The C runtime DLLs a mingw-w64 build imports the heap from.
bool IsCRuntime(const char *dll) {
  return _stricmp(dll, "msvcrt.dll") == 0 || _stricmp(dll, "ucrtbase.dll") == 0 ||
         _strnicmp(dll, "api-ms-win-crt-", 15) == 0;
}

bool Write(void *slot, void *value) {
  DWORD was = 0;
  if (!VirtualProtect(slot, sizeof value, PAGE_READWRITE, &was)) return false;
  memcpy(slot, &value, sizeof value);
  VirtualProtect(slot, sizeof value, was, &was);
  return true;
}

}  // namespace

bool RewriteHeapSlots(void *library, const HeapFunctions &functions, std::string *error) {
  auto fail = [&](const std::string &why) {
    if (error) *error = why;
    return false;
  };
  auto *base = static_cast<const unsigned char *>(library);
  auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE) return fail("not a loaded DLL");
  auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return fail("not a loaded DLL");
  const IMAGE_DATA_DIRECTORY &imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return fail("the DLL imports nothing");

  HeapSlots found(functions);
  for (auto *d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
       d->Name; d++) {
    if (!IsCRuntime(reinterpret_cast<const char *>(base + d->Name))) continue;
    if (!d->OriginalFirstThunk) return fail("the DLL's C runtime imports have no names");
    auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + d->OriginalFirstThunk);
    auto *slots =
        reinterpret_cast<IMAGE_THUNK_DATA *>(const_cast<unsigned char *>(base) + d->FirstThunk);
    for (; names->u1.AddressOfData; names++, slots++) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
      void *value = found.Replacement(reinterpret_cast<const char *>(byName->Name));
      if (value && !Write(&slots->u1.Function, value))
        return fail("cannot make an import slot writable");
    }
  }
  if (!found.Complete())
    return fail("the DLL does not import malloc, realloc and free from the C runtime");
  return true;
}

}  // namespace host
