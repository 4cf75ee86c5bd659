// The stack protector's guard word and failure path in the Windows DLLs.
//
// GCC's own pair (libssp) seeds its guard through the CryptoAPI, an import
// of advapi32 that a plug-in must not have.  This one is seeded when the DLL
// is loaded, from kernel32 alone, as the platform's own C compilers seed
// theirs: the system time, the process and thread ids, the tick and
// performance counters, and the addresses the loader chose for the stack and
// for this file.  A failed check ends the process at once: the stack is
// known to be overwritten, so nothing on it can be trusted to return through.
#include <windows.h>

#include <stdint.h>

extern "C" {

// The value every protected function stores on entry and checks on return.
// Not zero before the seed; no protected function runs before it.
void *__stack_chk_guard = reinterpret_cast<void *>(static_cast<uintptr_t>(0x2B992DDFA232ULL));

__attribute__((noreturn)) void __stack_chk_fail(void) {
  TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
  __builtin_trap();  // TerminateProcess of the own process does not return
}

}  // extern "C"

// Unprotected itself: it changes the guard that its own check would compare.
__attribute__((constructor, no_stack_protector)) static void SeedStackGuard() {
  FILETIME time;
  LARGE_INTEGER counter;
  GetSystemTimeAsFileTime(&time);
  QueryPerformanceCounter(&counter);
  uint64_t seed = (static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) ^
                  static_cast<uint64_t>(counter.QuadPart) ^ GetTickCount64() ^
                  (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ GetCurrentThreadId() ^
                  reinterpret_cast<uintptr_t>(&time) ^ reinterpret_cast<uintptr_t>(&SeedStackGuard);
  // A zero guard would match a stack overwritten with zeros.
  if (static_cast<uintptr_t>(seed) == 0) seed = 0x2B992DDFA232ULL;
  __stack_chk_guard = reinterpret_cast<void *>(static_cast<uintptr_t>(seed));
}
