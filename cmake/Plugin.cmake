# Settings shared by everything that goes into a plug-in file, and
# add_plugin(NAME SOURCES...), which makes NAME.so (NAME.dll on Windows) from
# the frame, the text engine and the given sources.
#
# A plug-in runs inside someone else's process: it is built without
# exceptions and RTTI, hides every symbol but REALPluginMain, and links only
# the C library, so that it cannot clash with the host's own C++ runtime.

add_library(plugin_code INTERFACE)
target_compile_options(plugin_code INTERFACE
  -fno-exceptions -fno-rtti -fvisibility=hidden -fvisibility-inlines-hidden)
target_include_directories(plugin_code INTERFACE ${PROJECT_SOURCE_DIR})
# Checks for the plug-ins' own arithmetic (clang's integer group: unsigned
# wrap-around and value-changing conversions too); their runtime comes with
# QP_SANITIZE's in the programs that load the plug-ins.
if(QP_SANITIZE_PLUGINS)
  target_compile_options(plugin_code INTERFACE
    -fsanitize=${QP_SANITIZE_PLUGINS} -fno-sanitize-recover=all)
endif()

set(QP_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/plugin.map)
set(QP_EXPORTS_DEF ${CMAKE_CURRENT_LIST_DIR}/plugin.def)

function(add_plugin name)
  add_library(${name} MODULE ${ARGN}
    $<TARGET_OBJECTS:plugin_frame> $<TARGET_OBJECTS:sjis_engine>)
  target_link_libraries(${name} PRIVATE plugin_code)
  if(WIN32)
    # A DLL exports what its module definition file lists and nothing else
    # (cmake/Windows.cmake links every file -static).
    set(suffix .dll)
    set(exports ${QP_EXPORTS_DEF})
    target_link_options(${name} PRIVATE ${QP_EXPORTS_DEF})
  else()
    set(suffix .so)
    set(exports ${QP_EXPORTS_MAP})
    target_link_options(${name} PRIVATE
      -Wl,--version-script=${QP_EXPORTS_MAP} -Wl,--as-needed -static-libgcc)
    if(NOT QP_SANITIZE)
      # Every symbol resolved inside the file or the C library.
      target_link_options(${name} PRIVATE -Wl,-z,defs)
    endif()
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ${suffix}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/plugins
    LINK_DEPENDS ${exports})
endfunction()

# For a program that loads this build's plug-in files through the host
# stand-in (the tests, the benchmarks): their paths as QP_STRINGS_PLUGIN and
# QP_NTHFIELDS_PLUGIN, and the files built before it.
function(add_plugin_paths target)
  target_compile_definitions(${target} PRIVATE
    QP_STRINGS_PLUGIN="$<TARGET_FILE:Q_Strings>" QP_NTHFIELDS_PLUGIN="$<TARGET_FILE:Q_NthFields>")
  add_dependencies(${target} Q_Strings Q_NthFields)
endfunction()
