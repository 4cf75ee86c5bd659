# Checks a plug-in DLL: (FORMAT) it is a file of that format, which names
# the processor (pei-x86-64, pei-i386, pei-aarch64-little); its export table
# holds REALPluginMain and nothing else, by that exact name (no ordinal-only
# exports, no decoration such as a leading underscore or an @N suffix);
# (CHECK_DEPENDENCIES) it imports from the C runtime and kernel32 only; the
# loader may place it anywhere (DYNAMIC_BASE, with its relocations kept),
# above 4 GiB too on 64-bit Windows (HIGH_ENTROPY_VA), and runs it with data
# pages not executable (NX_COMPAT).  HARDENING holds the properties the
# build gave the file (cmake/Hardening.cmake); "stack-protector": its code
# calls __stack_chk_fail, which needs the symbol table (not for a stripped
# DLL), or (MAP) the linker's map of the file, which names its address.
#
# The Windows ARM64 DLLs (cmake/WindowsArm64.cmake) are checked further:
#   IMPORTS   they import exactly what host/pe_imports.def lists, no more and
#             no fewer, read with READOBJ (llvm-readobj): binutils 2.40 lists
#             only the first import of each DLL of a pei-aarch64 file; and
#             they have no thread-local storage, whose callbacks would run
#             code at load
#   x18       no instruction of their code names x18 (or w18), the register
#             that Windows keeps pointing at the thread's block: stricter
#             than "never written", as no form that writes it (a load, a
#             base written back, an exclusive store's status) can then slip
#             through, and the plug-ins have no reason to read it either
#   cmake -DPLUGIN=file.dll -DOBJDUMP=x86_64-w64-mingw32-objdump [-DFORMAT=pei-x86-64]
#         -DCHECK_DEPENDENCIES=1 -DHARDENING=stack-protector
#         [-DMAP=file.dll.map -DIMPORTS=host/pe_imports.def -DREADOBJ=llvm-readobj]
#         -P check_dll_file.cmake
cmake_policy(VERSION 3.25)  # IN_LIST
if(NOT OBJDUMP)
  message(FATAL_ERROR "no objdump for ${PLUGIN}: pass -DOBJDUMP")
endif()
# (Its warnings, such as one on the size of an ARM64 .pdata, go unshown.)
execute_process(COMMAND ${OBJDUMP} -p ${PLUGIN} OUTPUT_VARIABLE tables RESULT_VARIABLE failed
  ERROR_VARIABLE warnings)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PLUGIN}: ${warnings}")
endif()
string(REGEX MATCH "file format ([a-z0-9_-]+)" matched "${tables}")
set(format "${CMAKE_MATCH_1}")
if(FORMAT AND NOT format STREQUAL FORMAT)
  message(FATAL_ERROR "${PLUGIN} is a ${format} file, not ${FORMAT}")
endif()

# Export Address Table -- Ordinal Base 1
#         [   0] +base[   1] 1420 Export RVA
# [Ordinal/Name Pointer] Table
#         [   0] REALPluginMain
# lld-link 14 numbers the table from 0 and gives REALPluginMain ordinal 1,
# so the table has two slots and the first is empty: address 0, which
# marks no export, and no name.  objdump lists only the slots that hold an
# address, and the check counts those: the host finds REALPluginMain by
# name, and no lookup by ordinal finds anything in the empty slot.
string(REGEX MATCH "Export Address Table -- Ordinal Base [0-9]+\n(([\t ]+\\[[^\n]*\n)*)"
  matched "${tables}")
# (No list item may keep a square bracket: CMake would not split the list.)
string(REGEX MATCHALL "(Export|Forwarder) RVA" addresses "${CMAKE_MATCH_1}")
list(LENGTH addresses exported)
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([\t ]+\\[[^\n]*\n)*)" matched "${tables}")
string(REGEX REPLACE "[\t ]+\\[ *[0-9]+\\] " "" named "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[^\n]+" names "${named}")
if(NOT names STREQUAL "REALPluginMain" OR NOT exported EQUAL 1)
  message(FATAL_ERROR
    "${PLUGIN} exports ${exported} entries named [${names}], not REALPluginMain alone")
endif()

if(CHECK_DEPENDENCIES)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${tables}")
  if(NOT imports)
    message(FATAL_ERROR "${PLUGIN} shows no import table")
  endif()
  foreach(entry IN LISTS imports)
    string(SUBSTRING "${entry}" 10 -1 dll)
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
      message(FATAL_ERROR "${PLUGIN} imports ${dll}; only the C runtime and kernel32 are allowed")
    endif()
  endforeach()
endif()
string(REGEX MATCH "\nDllCharacteristics[\t ]+[0-9a-fA-F]+\n(([\t ]+[A-Z_]+\n)*)" matched "${tables}")
string(REGEX MATCHALL "[A-Z_]+" characteristics "${CMAKE_MATCH_1}")
set(wanted DYNAMIC_BASE NX_COMPAT)
if(tables MATCHES "\nMagic[\t ]+020b")  # PE32+: a 64-bit DLL
  list(APPEND wanted HIGH_ENTROPY_VA)
endif()
foreach(flag IN LISTS wanted)
  if(NOT flag IN_LIST characteristics)
    message(FATAL_ERROR "${PLUGIN} lacks ${flag} among its DLL characteristics [${characteristics}]")
  endif()
endforeach()
string(REGEX MATCH "\nCharacteristics 0x[0-9a-fA-F]+\n(([\t ]+[^\n]+\n)*)" matched "${tables}")
if(CMAKE_MATCH_1 MATCHES "relocations stripped")
  message(FATAL_ERROR "${PLUGIN} has its relocations stripped: it cannot be placed anywhere")
endif()

if(IMPORTS)
  if(NOT READOBJ)
    message(FATAL_ERROR "no llvm-readobj for the imports of ${PLUGIN}: pass -DREADOBJ")
  endif()
  file(STRINGS ${IMPORTS} lines REGEX "^QP_IMPORT\\(")
  set(allowed)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^QP_IMPORT\\(([^,]+), ([^,]+),.*" "\\1:\\2" entry "${line}")
    string(TOLOWER "${entry}" entry)
    list(APPEND allowed ${entry})
  endforeach()
  execute_process(COMMAND ${READOBJ} --coff-imports ${PLUGIN} OUTPUT_VARIABLE listing
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${READOBJ} could not read the imports of ${PLUGIN}")
  endif()
  # Import { Name: KERNEL32.dll ... Symbol: GetTickCount64 (0) ... }
  set(imported)
  string(REGEX MATCHALL "Import {[^}]*}" blocks "${listing}")
  foreach(block IN LISTS blocks)
    string(REGEX MATCH "Name: ([^\n]+)" matched "${block}")
    set(dll "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "Symbol: [^ \n]+" symbols "${block}")
    foreach(symbol IN LISTS symbols)
      string(SUBSTRING "${symbol}" 8 -1 symbol)
      string(TOLOWER "${dll}:${symbol}" entry)
      list(APPEND imported ${entry})
    endforeach()
  endforeach()
  set(unknown ${imported})
  list(REMOVE_ITEM unknown ${allowed})
  set(absent ${allowed})
  list(REMOVE_ITEM absent ${imported})
  if(unknown OR absent)
    message(FATAL_ERROR "${PLUGIN} imports [${imported}], not exactly [${allowed}] "
      "(${IMPORTS}): more [${unknown}], fewer [${absent}]")
  endif()
  if(NOT tables MATCHES "\nEntry 9 0+ 0+ Thread Storage Directory")
    message(FATAL_ERROR "${PLUGIN} has thread-local storage: its callbacks would run code at load")
  endif()
endif()

if("stack-protector" IN_LIST HARDENING OR format STREQUAL "pei-aarch64-little")
  execute_process(COMMAND ${OBJDUMP} -d ${PLUGIN} OUTPUT_VARIABLE code ERROR_VARIABLE warnings)
endif()
if("stack-protector" IN_LIST HARDENING)
  if(MAP)
    # " 0001:00000418       __stack_chk_fail           0000000180001418     stack_guard..."
    file(STRINGS ${MAP} entry REGEX " __stack_chk_fail +[0-9a-f]+ ")
    if(NOT entry MATCHES " __stack_chk_fail +0*([0-9a-f]+) ")
      message(FATAL_ERROR "${MAP} does not name __stack_chk_fail: no function is stack-protected")
    endif()
    set(protected "\tbl\t0x0*${CMAKE_MATCH_1}( |\n)")
  else()
    set(protected "call[^\n]*<_*__stack_chk_fail>")
  endif()
  if(NOT code MATCHES "${protected}")
    message(FATAL_ERROR "${PLUGIN} never calls __stack_chk_fail: no function is stack-protected")
  endif()
endif()
if(format STREQUAL "pei-aarch64-little")
  string(REGEX MATCH "\n *[0-9a-f]+:\t[0-9a-f]+ \t[^\n]*[^0-9a-z_.][xw]18([^0-9][^\n]*)?\n" x18 "${code}")
  if(x18)
    string(STRIP "${x18}" x18)
    message(FATAL_ERROR "${PLUGIN} names x18, which Windows keeps pointing at the thread's block: ${x18}")
  endif()
endif()
set(more "")
if(IMPORTS)
  string(APPEND more "; imports exactly the ${IMPORTS} table, no thread-local storage")
endif()
if(format STREQUAL "pei-aarch64-little")
  string(APPEND more "; no instruction names x18")
endif()
message(STATUS "${PLUGIN}: ${format}, exports REALPluginMain only; [${characteristics}]; "
  "hardened: [${HARDENING}]${more}")
