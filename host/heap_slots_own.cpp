// Binding the heap of a plug-in loaded by one of our own loaders (Mach-O,
// PE): the loader keeps every slot it bound to an import, so the test
// heap's functions are bound in place of the system's malloc, calloc,
// realloc and free directly, through the loader itself (host/own_loader.h),
// with no table of the file read again.
#include "host/heap_slots.h"
#include "host/own_loader.h"

namespace host {

bool RewriteHeapSlots(void *library, const HeapFunctions &functions, std::string *error) {
  auto fail = [&](const std::string &why) {
    if (error) *error = why;
    return false;
  };
  HeapSlots found(functions);
  for (const char *name : {"malloc", "calloc", "realloc", "free"}) {
    void *replacement = HeapSlots(functions).Replacement(name);
    int bound = RebindImport(library, name, replacement);
    if (bound < 0) return fail(std::string("cannot make the slot of ") + name + " writable");
    for (int i = 0; i < bound; i++) found.Replacement(name);  // counted once a slot
  }
  if (!found.Complete()) return fail("the plug-in does not import malloc, realloc and free");
  return true;
}

}  // namespace host
