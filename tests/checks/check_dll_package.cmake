# Checks the archive of a Windows build: it holds the documents of
# cmake/Documents.cmake as laid out there and the plug-in DLLs in Plugins/,
# and each DLL as packed (stripped) still passes check_dll_file.cmake.
#   cmake -DPACKAGE=QPlugins-1.0.0-win64.zip -DOBJDUMP=x86_64-w64-mingw32-objdump
#         "-DPLUGINS=Q_Strings;Q_NthFields" -P check_dll_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/unpack_archive.cmake)
unpack_archive(PACKAGE unpacked name)

file(GLOB_RECURSE held RELATIVE ${unpacked}/${name} ${unpacked}/*)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Documents.cmake)
set(wanted ${QP_TOP_DOCUMENTS} ${QP_LINKED_DOCUMENTS} ${QP_EXAMPLES})
foreach(plugin IN LISTS PLUGINS)
  list(APPEND wanted Plugins/${plugin}.dll)
endforeach()
list(SORT held)
list(SORT wanted)
if(NOT held STREQUAL wanted)
  message(FATAL_ERROR "${PACKAGE} holds [${held}] in ${name}/, not [${wanted}]")
endif()
# The install note names each DLL.
file(READ ${unpacked}/${name}/docs/platforms.md platforms)
string(REGEX MATCH "\n## Installing the plug-ins on Windows\n[^#]*" note "${platforms}")
foreach(plugin IN LISTS PLUGINS)
  string(FIND "${note}" "`${plugin}.dll`" at)
  if(at LESS 0)
    message(FATAL_ERROR "docs/platforms.md in ${PACKAGE} has no install note for ${plugin}.dll")
  endif()
endforeach()

foreach(plugin IN LISTS PLUGINS)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPLUGIN=${unpacked}/${name}/Plugins/${plugin}.dll
      -DOBJDUMP=${OBJDUMP} -DCHECK_DEPENDENCIES=ON
      -P ${CMAKE_CURRENT_LIST_DIR}/check_dll_file.cmake
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${plugin}.dll in ${PACKAGE} fails its check")
  endif()
endforeach()
file(REMOVE_RECURSE ${unpacked})
message(STATUS "${PACKAGE}: the documents, the licence and ${PLUGINS} in Plugins/")
