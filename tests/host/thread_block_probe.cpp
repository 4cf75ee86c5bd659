// A Windows ARM64 DLL that is no plug-in, for the PE loader's test of the
// trampoline through which it calls an entry point (pe_loader_test.cpp):
// its entry point accepts the attach only when x18 points at a thread block
// as Windows lays one out, whose own address and thread id are right.
// Built in the DLL tree of cmake/WindowsArm64Files.cmake, with the plug-ins'
// link rule, entry point name and exports.
#include <windows.h>

#include <stdint.h>

extern "C" {

BOOL WINAPI PluginDllEntry(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  const uint64_t *block;
  asm volatile("mov %0, x18" : "=r"(block));
  // The block's fields: its own address at 0x30, the thread's id at 0x48.
  return block && block[6] == reinterpret_cast<uintptr_t>(block) &&
         static_cast<DWORD>(block[9]) == GetCurrentThreadId();
}

void REALPluginMain(void *) {}

}  // extern "C"
