// Rewriting a loaded library's heap slots: the relocation or import slots
// through which it calls malloc, calloc, realloc and free, pointed at other
// functions so that the library's own calls, and no one else's, go there.
// The test heap (host/test_allocator.h) is its one user; the platform part
// is host/heap_slots_elf.cpp or host/heap_slots_pe.cpp.
#ifndef HOST_HEAP_SLOTS_H
#define HOST_HEAP_SLOTS_H

#include <stddef.h>

#include <string>

namespace host {

// The functions that the rewritten slots call instead.
struct HeapFunctions {
  void *(*malloc)(size_t size);
  void *(*calloc)(size_t count, size_t size);
  void *(*realloc)(void *block, size_t size);
  void (*free)(void *block);
};

// The slots a rewrite found, by the name of the function each one calls.
struct HeapSlots {
  explicit HeapSlots(const HeapFunctions &functions) : functions(functions) {}

  // The function for a slot of malloc, calloc, realloc or free, counted as
  // found; null, and not counted, for any other name.
  void *Replacement(const char *name);
  // Whether malloc, realloc and free each had a slot (calloc need not).
  bool Complete() const { return found[0] && found[2] && found[3]; }

  const HeapFunctions &functions;
  int found[4] = {};  // malloc, calloc, realloc, free
};

// The platform part: rewrites every slot through which the library calls
// malloc, calloc, realloc or free to call the given functions instead.
// False, with a message, when a slot cannot be rewritten or one of malloc,
// realloc and free has none (HeapSlots::Complete).
bool RewriteHeapSlots(void *library, const HeapFunctions &functions, std::string *error);

}  // namespace host

#endif
