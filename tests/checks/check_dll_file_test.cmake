cmake_minimum_required(VERSION 3.25)
# The file checks of check_dll_file.cmake on a Windows ARM64 DLL, each shown
# failing: a copy of the sound file with one fault (pe_fault,
# tests/support/pe_edit.h) must fail with the message of its check, and the
# sound file must pass.  (A DLL for another processor is one that the
# objdump for ARM64 does not recognise at all.)  FAULT_TOOL is the program
# with the emulator that runs it, its words joined by commas.
#   cmake -DFAULT_TOOL=qemu-aarch64,-L,/usr/aarch64-linux-gnu,pe_fault
#         -DPLUGIN=Q_Strings.dll -DMAP=Q_Strings.dll.map -DWORK=dir
#         -DCHECK=check_dll_file.cmake -DOBJDUMP=... -DREADOBJ=... -DIMPORTS=...
#         -P check_dll_file_test.cmake
string(REPLACE "," ";" FAULT_TOOL "${FAULT_TOOL}")

include(${CMAKE_CURRENT_LIST_DIR}/fault_checks.cmake)

# fault, then a piece of its message
set(faults
  "machine|could not read .*machine.dll: .*file format not recognized"
  "export|exports 1 entries named \\[REALPluginMaim\\], not REALPluginMain alone"
  "import|more \\[msvcrt.dll:strchr\\], fewer \\[msvcrt.dll:memchr\\]"
  "library|imports user32.dll. only the C runtime and kernel32 are allowed"
  "dynamic-base|lacks DYNAMIC_BASE"
  "high-entropy|lacks HIGH_ENTROPY_VA"
  "nx|lacks NX_COMPAT"
  "relocations-stripped|has its relocations stripped"
  "tls|has thread-local storage"
  "no-stack-protector|never calls __stack_chk_fail"
  "x18|names x18, which Windows keeps pointing at the thread's block: [0-9a-f]+:.aa0003f2 .mov.x18, x0")
qp_expect_each_fault("${FAULT_TOOL}" ${MAP} .dll "${faults}" -DOBJDUMP=${OBJDUMP}
  -DFORMAT=pei-aarch64-little -DCHECK_DEPENDENCIES=ON -DHARDENING=stack-protector -DMAP=${MAP}
  -DIMPORTS=${IMPORTS} -DREADOBJ=${READOBJ})
