// The entry point of a plug-in DLL linked without a C runtime's start files
// (Windows on ARM64, cmake/WindowsArm64.cmake), which the system's loader
// calls when it attaches the DLL to a process and when it detaches it.
//
// Its one task is the constructors, which this target's compiler lists in
// .ctors sections: the linker lays them out as the table __CTOR_LIST__, a
// word of -1 (or the count of entries), the entries, and a null word.  They
// run once, at the attach, from the last entry to the first (so a
// constructor of a higher priority, laid out after, runs first), as GNU's
// start files run them.  The plug-ins' one constructor seeds the stack guard
// (frame/stack_guard_windows.cpp); nothing is destroyed at the detach.
#include <windows.h>

#include <stdint.h>

extern "C" {

typedef void (*Constructor)(void);
extern Constructor __CTOR_LIST__[];

// Unprotected: it runs before the guard is seeded, and a constructor changes
// the guard that its own check would compare.
__attribute__((no_stack_protector)) BOOL WINAPI PluginDllEntry(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  uintptr_t count = reinterpret_cast<uintptr_t>(__CTOR_LIST__[0]);
  if (count == UINTPTR_MAX) {
    count = 0;
    while (__CTOR_LIST__[count + 1]) count++;
  }
  for (uintptr_t i = count; i >= 1; i--) __CTOR_LIST__[i]();
  return TRUE;
}

}  // extern "C"
