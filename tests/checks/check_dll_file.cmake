# Checks a plug-in DLL: its export table holds REALPluginMain and nothing else,
# by that exact name (no ordinal-only exports, no decoration such as a leading
# underscore or an @N suffix); (CHECK_DEPENDENCIES) it imports from the C
# runtime and kernel32 only; the loader may place it anywhere (DYNAMIC_BASE,
# with its relocations kept), above 4 GiB too on 64-bit Windows
# (HIGH_ENTROPY_VA), and runs it with data pages not executable (NX_COMPAT).
# HARDENING holds the properties the build gave the file (cmake/Hardening.cmake);
# "stack-protector": its code calls __stack_chk_fail, which needs the symbol
# table (not for a stripped DLL).
#   cmake -DPLUGIN=file.dll -DOBJDUMP=x86_64-w64-mingw32-objdump
#         -DCHECK_DEPENDENCIES=1 -DHARDENING=stack-protector -P check_dll_file.cmake
cmake_policy(VERSION 3.25)  # IN_LIST
if(NOT OBJDUMP)
  message(FATAL_ERROR "no objdump for ${PLUGIN}: pass -DOBJDUMP")
endif()
execute_process(COMMAND ${OBJDUMP} -p ${PLUGIN} OUTPUT_VARIABLE tables RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PLUGIN}")
endif()

# Export Address Table -- Ordinal Base 1
#         [   0] +base[   1] 1420 Export RVA
# [Ordinal/Name Pointer] Table
#         [   0] REALPluginMain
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

if("stack-protector" IN_LIST HARDENING)
  execute_process(COMMAND ${OBJDUMP} -d ${PLUGIN} OUTPUT_VARIABLE code)
  if(NOT code MATCHES "call[^\n]*<_*__stack_chk_fail>")
    message(FATAL_ERROR "${PLUGIN} never calls __stack_chk_fail: no function is stack-protected")
  endif()
endif()
message(STATUS "${PLUGIN}: exports REALPluginMain only; [${characteristics}]; hardened: [${HARDENING}]")
