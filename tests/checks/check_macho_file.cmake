# Checks a universal macOS plug-in file with LLVM's own Mach-O readers, apart
# from the loader that the suite loads it with:
#   slices     it holds exactly the slices SLICES (x86_64, arm64), each a
#              dynamic library for its processor
#   exports    each slice's export trie holds _REALPluginMain and nothing else
#   imports    each slice needs /usr/lib/libSystem.B.dylib alone, and imports
#              from it only what host/macho_imports.def lists (IMPORTS): no
#              symbol of the C++ runtime, nothing the loader would refuse; and
#              ___stack_chk_fail among them, the stack protector's failure
#              path (no function is protected without it)
#   minimum    LC_BUILD_VERSION names macOS MINIMUM as the oldest it runs on
#   signature  the arm64 slice carries an ad-hoc code signature: a code
#              directory with the ad-hoc flag (Apple-silicon Macs run no
#              unsigned code)
#   at load    no section that runs code at load or unload, and no
#              thread-local variables: nothing runs before REALPluginMain
#   cmake -DPLUGIN=Q_Strings.dylib -DOBJDUMP=llvm-objdump -DNM=llvm-nm
#         -DSLICES=x86_64,arm64 -DMINIMUM=11.0 -DIMPORTS=host/macho_imports.def
#         -P check_macho_file.cmake
cmake_policy(VERSION 3.25)
foreach(tool OBJDUMP NM)
  if(NOT ${tool})
    message(FATAL_ERROR "no ${tool} for ${PLUGIN}: pass -D${tool}")
  endif()
endforeach()

string(REPLACE "," ";" SLICES "${SLICES}")

function(fail why)
  message(FATAL_ERROR "${PLUGIN}: ${why}")
endfunction()

# The names the loader binds: QP_IMPORT(<name>, ...) lines.
file(STRINGS ${IMPORTS} lines REGEX "^QP_IMPORT\\(")
set(allowed)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^QP_IMPORT\\(([^,]+),.*" "\\1" name "${line}")
  list(APPEND allowed ${name})
endforeach()

execute_process(COMMAND ${OBJDUMP} --macho --universal-headers ${PLUGIN}
  OUTPUT_VARIABLE fat RESULT_VARIABLE failed ERROR_VARIABLE why)
if(failed)
  fail("not readable as a Mach-O file: ${why}")
endif()
if(NOT fat MATCHES "fat_magic FAT_MAGIC")
  fail("not a universal file: it holds one slice, not [${SLICES}]")
endif()
string(REGEX MATCHALL "\narchitecture [a-z0-9_]+" held "${fat}")
list(TRANSFORM held REPLACE "\narchitecture " "")
set(sorted_held ${held})
set(sorted_wanted ${SLICES})
list(SORT sorted_held)
list(SORT sorted_wanted)
if(NOT sorted_held STREQUAL sorted_wanted)
  fail("holds the slices [${held}], not [${SLICES}]")
endif()

foreach(slice IN LISTS SLICES)
  set(where "the ${slice} slice")
  execute_process(COMMAND ${OBJDUMP} --macho --arch=${slice} --private-headers ${PLUGIN}
    OUTPUT_VARIABLE headers RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    fail("${where} cannot be read: ${why}")
  endif()
  if(NOT headers MATCHES "\nMH_MAGIC_64 +[A-Z0-9_]+ +[A-Z0-9_]+ +0x[0-9a-f]+ +DYLIB ")
    fail("${where} is not a dynamic library")
  endif()

  execute_process(COMMAND ${OBJDUMP} --macho --arch=${slice} --exports-trie ${PLUGIN}
    OUTPUT_VARIABLE trie)
  string(REGEX MATCHALL "\n0x[0-9A-Fa-f]+ +[^\n]+" entries "${trie}")
  list(TRANSFORM entries REPLACE "^\n0x[0-9A-Fa-f]+ +" "")
  if(NOT entries STREQUAL "_REALPluginMain")
    list(LENGTH entries count)
    fail("${where} exports ${count} symbols [${entries}], not _REALPluginMain alone")
  endif()

  string(REGEX MATCHALL "cmd LC_(LOAD|LOAD_WEAK|REEXPORT|LAZY_LOAD|LOAD_UPWARD)_DYLIB\n[^\n]*\n +name [^ ]+"
    libraries "${headers}")
  list(TRANSFORM libraries REPLACE ".* name " "")
  if(NOT libraries STREQUAL "/usr/lib/libSystem.B.dylib")
    fail("${where} needs [${libraries}]; only /usr/lib/libSystem.B.dylib is allowed")
  endif()
  execute_process(COMMAND ${NM} --arch=${slice} --undefined-only ${PLUGIN} OUTPUT_VARIABLE undefined)
  string(REGEX MATCHALL "[^\n ]+" imports "${undefined}")
  set(unknown ${imports})
  list(REMOVE_ITEM unknown ${allowed})
  if(unknown)
    fail("${where} imports [${unknown}], which no plug-in may (the loader binds [${allowed}])")
  endif()
  if(NOT "___stack_chk_fail" IN_LIST imports)
    fail("${where} does not import ___stack_chk_fail: no function is stack-protected")
  endif()

  if(NOT headers MATCHES "cmd LC_BUILD_VERSION\n[^\n]*\n +platform macos\n[^\n]*\n +minos ([0-9.]+)\n")
    fail("${where} has no LC_BUILD_VERSION for macOS")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL MINIMUM)
    fail("${where} states macOS ${CMAKE_MATCH_1} as its minimum, not ${MINIMUM}")
  endif()

  string(REGEX MATCHALL "\n +sectname [^\n]+\n(  [^\n]*\n)*      type [A-Z_]+" sections "${headers}")
  foreach(section IN LISTS sections)
    if(section MATCHES "sectname ([^\n]+)\n.*type (S_MOD_INIT_FUNC_POINTERS|S_INIT_FUNC_OFFSETS|S_MOD_TERM_FUNC_POINTERS|S_THREAD_LOCAL_[A-Z_]+)$")
      fail("${where} has the section ${CMAKE_MATCH_1} of type ${CMAKE_MATCH_2}: code would run at load or unload")
    endif()
  endforeach()

  if(slice STREQUAL "arm64")
    # The signature's super blob (magic fade0cc0), whose index names the
    # code directory (slot 0; magic fade0c02), whose flags hold 0x2, ad hoc.
    # Offsets within the slice; all numbers big-endian.
    if(NOT headers MATCHES "cmd LC_CODE_SIGNATURE\n[^\n]*\n +dataoff ([0-9]+)\n +datasize ([0-9]+)")
      fail("${where} carries no code signature")
    endif()
    set(dataoff ${CMAKE_MATCH_1})
    string(REGEX MATCH "architecture arm64\n([^\n]*\n)*    offset ([0-9]+)\n" matched "${fat}")
    math(EXPR blob "${CMAKE_MATCH_2} + ${dataoff}")
    file(READ ${PLUGIN} super OFFSET ${blob} LIMIT 20 HEX)
    string(SUBSTRING "${super}" 0 8 magic)
    string(SUBSTRING "${super}" 16 8 count)
    set(directory "")
    if(magic STREQUAL "fade0cc0")
      math(EXPR count "0x${count}")
      foreach(i RANGE 1 ${count})
        math(EXPR at "${blob} + 12 + (${i} - 1) * 8")
        file(READ ${PLUGIN} entry OFFSET ${at} LIMIT 8 HEX)
        string(SUBSTRING "${entry}" 0 8 type)
        string(SUBSTRING "${entry}" 8 8 offset)
        if(type STREQUAL "00000000")
          math(EXPR directory "${blob} + 0x${offset}")
          break()
        endif()
      endforeach()
    endif()
    if(directory STREQUAL "")
      fail("${where} has a code signature without a code directory")
    endif()
    file(READ ${PLUGIN} header OFFSET ${directory} LIMIT 16 HEX)
    string(SUBSTRING "${header}" 0 8 magic)
    string(SUBSTRING "${header}" 24 8 flags)
    math(EXPR adhoc "0x${flags} & 2")
    if(NOT magic STREQUAL "fade0c02" OR NOT adhoc)
      fail("${where} is signed, but not ad hoc (code directory flags 0x${flags})")
    endif()
  endif()
endforeach()
list(JOIN imports " " imports)
message(STATUS "${PLUGIN}: slices [${SLICES}], each a library exporting _REALPluginMain alone, "
  "importing [${imports}] from libSystem, for macOS ${MINIMUM} and later; the arm64 slice signed ad hoc")
