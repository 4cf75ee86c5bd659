# Installs the build into a fresh prefix and checks what a user finds there:
# the plug-in files in Plugins/, stripped, as the install says; qhost in
# bin/, finding them there by itself, and qhost-dask beside it; their manual
# pages in share/man/man1/, qhost's rendered by man -l without a warning
# (the dask stage checks qhost-dask's, as its --help takes Python); and in
# share/doc/QPlugins/ the documents, whose links all lead to files of the
# installed tree.
#   cmake -DBUILD=dir -DPREFIX=dir -DPLUGINS="Q_Strings.so;..." -DREADELF=readelf
#         -DSOURCE=dir -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_VARIABLE said)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
# It says where the plug-in files went.
string(FIND "${said}" "The plug-in files are in ${PREFIX}/Plugins: copy them into the host's" at)
if(at LESS 0)
  message(FATAL_ERROR "cmake --install does not say where the plug-ins are:\n${said}")
endif()
set(doc ${PREFIX}/share/doc/QPlugins)
foreach(file IN LISTS PLUGINS)
  list(APPEND wanted ${PREFIX}/Plugins/${file})
endforeach()
foreach(file IN ITEMS ${PREFIX}/bin/qhost ${PREFIX}/share/man/man1/qhost.1
        ${PREFIX}/bin/qhost-dask ${PREFIX}/share/man/man1/qhost-dask.1 ${doc}/README.md
        ${doc}/LICENSE ${doc}/CHANGELOG.md ${doc}/docs/methods.md ${doc}/examples/tour.bas)
  list(APPEND wanted ${file})
endforeach()
foreach(file IN LISTS wanted)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()

# Stripped: no symbol table, no debugging information.
foreach(plugin IN LISTS PLUGINS)
  execute_process(COMMAND ${READELF} -S -W ${PREFIX}/Plugins/${plugin} OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.(symtab|debug_[a-z]+)")
    message(FATAL_ERROR "the installed ${plugin} is not stripped: it has .${CMAKE_MATCH_1}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/qhost --list -e "Q_Mid(\"日本語\", 2, 1)"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the installed qhost failed: ${out}${err}")
endif()
foreach(plugin IN LISTS PLUGINS)
  string(FIND "${out}" "${PREFIX}/Plugins/${plugin}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the installed qhost did not load ${PREFIX}/Plugins/${plugin}:\n${out}")
  endif()
endforeach()
string(FIND "${out}" "\"本\"\n" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed qhost gave no answer:\n${out}")
endif()

execute_process(COMMAND bash ${SOURCE}/tests/checks/check_manual.sh ${PREFIX}/bin/qhost
    ${PREFIX}/share/man/man1/qhost.1
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the installed manual page: ${out}${err}")
endif()

execute_process(COMMAND bash ${SOURCE}/tests/checks/check_links.sh ${doc}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the installed documents' links: ${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed, stripped and loaded: ${PLUGINS}; the manual page and the links hold")
