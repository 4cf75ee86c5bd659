# Checks a plug-in file: its dynamic symbol table defines REALPluginMain and
# nothing else, and (CHECK_DEPENDENCIES) it needs no library but the C one.
#   cmake -DPLUGIN=file.so -DCHECK_DEPENDENCIES=1 [-DNM=<triple>-nm -DREADELF=<triple>-readelf]
#     -P check_plugin_file.cmake
# A cross build passes its target's own binutils; the machine's are the
# default.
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

if(CHECK_DEPENDENCIES)
  execute_process(COMMAND ${READELF} -d ${PLUGIN} OUTPUT_VARIABLE dynamic)
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
  if(NOT needed STREQUAL "Shared library: [libc.so.6]")
    message(FATAL_ERROR "${PLUGIN} needs ${needed}; only libc.so.6 is allowed")
  endif()
endif()
message(STATUS "${PLUGIN}: exports REALPluginMain only")
