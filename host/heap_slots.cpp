/*
 * Maps a heap function's name to its replacement and counts the match; the names, the replacements
 * and found share one order, on which the fixed indexes in Complete rely.
 */
#include "host/heap_slots.h"

#include <string.h>

namespace host {

void *HeapSlots::Replacement(const char *name) {
  static const char *const kNames[4] = {"malloc", "calloc", "realloc", "free"};
  void *const replacements[4] = {
      reinterpret_cast<void *>(functions.malloc), reinterpret_cast<void *>(functions.calloc),
      reinterpret_cast<void *>(functions.realloc), reinterpret_cast<void *>(functions.free)};
  for (int i = 0; i < 4; i++) {
    if (strcmp(name, kNames[i]) == 0) {
      found[i]++;
      return replacements[i];
    }
  }
  return nullptr;
}

}  // namespace host
