# Installs the build into a fresh prefix and checks the layout: the plug-in
# files in Plugins/, qhost in bin/, finding them there by itself, and the
# documents, the licence among them, in share/doc/QPlugins/.
#   cmake -DBUILD=dir -DPREFIX=dir -DPLUGINS="Q_Strings.so;..." -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file IN LISTS PLUGINS ITEMS ../bin/qhost ../share/doc/QPlugins/README.md
        ../share/doc/QPlugins/docs/methods.md ../share/doc/QPlugins/LICENSE
        ../share/doc/QPlugins/CHANGELOG.md)
  if(NOT EXISTS ${PREFIX}/Plugins/${file})
    message(FATAL_ERROR "${PREFIX}/Plugins/${file} was not installed")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/qhost --list -e "Q_Mid(\"日本語\", 2, 1)"
  OUTPUT_VARIABLE out RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the installed qhost failed: ${out}")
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
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed and loaded: ${PLUGINS}")
