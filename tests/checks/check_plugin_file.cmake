# Checks a plug-in file: its dynamic symbol table defines REALPluginMain and
# nothing else; (CHECK_DEPENDENCIES) it needs no library but the C one; its
# stack is not executable; and it has the properties HARDENING names (the
# list cmake/Hardening.cmake made for the build):
#   stack-protector  it calls __stack_chk_fail, the guard's failure path
#   relro-now        a GNU_RELRO segment, and the dynamic flags BIND_NOW and
#                    FLAGS_1 NOW: every relocation bound at load time
#   cf-protection    the x86 property note marks it IBT and SHSTK
#   cmake -DPLUGIN=file.so -DCHECK_DEPENDENCIES=1 "-DHARDENING=relro-now;..."
#     [-DNM=<triple>-nm -DREADELF=<triple>-readelf] -P check_plugin_file.cmake
# A cross build passes its target's own binutils; the machine's are the
# default.
cmake_policy(VERSION 3.25)  # IN_LIST
if(NOT NM)
  find_program(NM nm REQUIRED)
endif()
if(NOT READELF)
  find_program(READELF readelf REQUIRED)
endif()

execute_process(COMMAND ${NM} -D --defined-only ${PLUGIN}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${PLUGIN}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
if(NOT names STREQUAL "REALPluginMain")
  message(FATAL_ERROR "${PLUGIN} exports [${names}], not REALPluginMain alone")
endif()

execute_process(COMMAND ${NM} -D --undefined-only ${PLUGIN} OUTPUT_VARIABLE imports)
execute_process(COMMAND ${READELF} -d ${PLUGIN} OUTPUT_VARIABLE dynamic)
execute_process(COMMAND ${READELF} -lW ${PLUGIN} OUTPUT_VARIABLE segments)

if(CHECK_DEPENDENCIES)
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" entries "${dynamic}")
  set(needed)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^Shared library: \\[(.*)\\]$" "\\1" library "${entry}")
    list(APPEND needed ${library})
  endforeach()
  # Where the C library keeps the stack guard in its dynamic loader (aarch64),
  # the file needs the loader for that word; it is part of the C library.
  if(imports MATCHES " __stack_chk_guard(@|\n)")
    list(FILTER needed EXCLUDE REGEX "^ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+$")
  endif()
  if(NOT needed STREQUAL "libc.so.6")
    message(FATAL_ERROR "${PLUGIN} needs [${needed}]; only libc.so.6 is allowed")
  endif()
endif()

# Without a GNU_STACK header the loader may make the stack executable.
if(NOT segments MATCHES "\n *GNU_STACK [^\n]* RW  ")
  message(FATAL_ERROR "${PLUGIN} has no GNU_STACK header, or one that makes the stack executable")
endif()
if("stack-protector" IN_LIST HARDENING AND NOT imports MATCHES " __stack_chk_fail(@|\n)")
  message(FATAL_ERROR "${PLUGIN} does not call __stack_chk_fail: no function is stack-protected")
endif()
if("relro-now" IN_LIST HARDENING)
  if(NOT segments MATCHES "\n *GNU_RELRO ")
    message(FATAL_ERROR "${PLUGIN} has no GNU_RELRO segment")
  endif()
  if(NOT dynamic MATCHES "\\(FLAGS\\) +[^\n]*BIND_NOW" OR NOT dynamic MATCHES "\\(FLAGS_1\\) +Flags:[^\n]* NOW")
    message(FATAL_ERROR "${PLUGIN} is not bound at load time (no BIND_NOW and FLAGS_1 NOW)")
  endif()
endif()
if("cf-protection" IN_LIST HARDENING)
  execute_process(COMMAND ${READELF} -n ${PLUGIN} OUTPUT_VARIABLE notes)
  if(NOT notes MATCHES "x86 feature: IBT, SHSTK")
    message(FATAL_ERROR "${PLUGIN} has no x86 property note marking it IBT and SHSTK")
  endif()
endif()
message(STATUS "${PLUGIN}: exports REALPluginMain only; non-executable stack; hardened: [${HARDENING}]")
