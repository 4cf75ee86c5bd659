# Settings shared by everything that goes into a plug-in file, and
# add_plugin(NAME SOURCES...), which makes NAME.so (NAME.dll on Windows,
# NAME.dylib on macOS) from the frame, the text engine and the given sources.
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
set(QP_EXPORTS_LIST ${CMAKE_CURRENT_LIST_DIR}/plugin.exp)

# The plug-in file NAME (TARGET in the build) in DIRECTORY, from the frame,
# the engine objects ENGINE and the given sources.
function(qp_plugin_file target name directory engine)
  add_library(${target} MODULE ${ARGN}
    $<TARGET_OBJECTS:plugin_frame> $<TARGET_OBJECTS:${engine}>)
  target_link_libraries(${target} PRIVATE plugin_code)
  if(WIN32)
    # A DLL exports what its module definition file lists and nothing else
    # (cmake/Windows.cmake links every file -static).
    set(suffix .dll)
    set(exports ${QP_EXPORTS_DEF})
    if(QP_WINDOWS_ARM64)
      # lld-link itself, with the import libraries of cmake/WindowsArm64.cmake.
      target_link_options(${target} PRIVATE /def:${QP_EXPORTS_DEF})
      target_link_libraries(${target} PRIVATE ${QP_WINDOWS_IMPORT_LIBRARIES})
      add_dependencies(${target} windows_import_libraries)
    else()
      target_link_options(${target} PRIVATE ${QP_EXPORTS_DEF})
    endif()
  elseif(APPLE)
    # The linker's own options (cmake/MacOS.cmake): the exports list; no
    # debug-map entries, which would name this build's object files; code
    # and data that nothing reaches left out.
    set(suffix .dylib)
    set(exports ${QP_EXPORTS_LIST})
    target_link_options(${target} PRIVATE -exported_symbols_list ${QP_EXPORTS_LIST}
      -install_name @rpath/${name}.dylib -S -dead_strip)
  else()
    set(suffix .so)
    set(exports ${QP_EXPORTS_MAP})
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${QP_EXPORTS_MAP} -Wl,--as-needed -static-libgcc)
    if(NOT QP_SANITIZE)
      # Every symbol resolved inside the file or the C library.
      target_link_options(${target} PRIVATE -Wl,-z,defs)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} PREFIX "" SUFFIX ${suffix}
    LIBRARY_OUTPUT_DIRECTORY ${directory}
    LINK_DEPENDS ${exports})
endfunction()

function(add_plugin name)
  qp_plugin_file(${name} ${name} ${PROJECT_BINARY_DIR}/plugins sjis_engine ${ARGN})
  # Its sources, for the test builds of it on one vector unit.
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(GLOBAL PROPERTY QP_PLUGIN_SOURCES_${name} ${ARGN})
endfunction()

# A test build of plug-in NAME on one vector unit (sjis/units/choice.h): its
# sources and the engine objects sjis_engine_UNIT, each compiled with the
# given definitions, as NAME in plugins-UNIT/ (target NAME.UNIT).  Never
# shipped: the shipped files choose their unit themselves.
function(add_plugin_on_unit name unit)
  get_property(sources GLOBAL PROPERTY QP_PLUGIN_SOURCES_${name})
  qp_plugin_file(${name}.${unit} ${name} ${PROJECT_BINARY_DIR}/plugins-${unit}
    sjis_engine_${unit} ${sources})
  target_compile_definitions(${name}.${unit} PRIVATE ${ARGN})
endfunction()

# The path of plug-in NAME's file as the programs of this build load it:
# the file this build makes, or in the builds that test the macOS files
# (QP_MACHO_PLUGINS) the universal file (cmake/MacOSFiles.cmake), in those
# that test the Windows ARM64 DLLs (QP_PE_PLUGINS) the DLL
# (cmake/WindowsArm64Files.cmake).
function(qp_plugin_path name out)
  if(QP_MACHO_PLUGINS)
    set(${out} ${QP_MACHO_DIR}/${name}.dylib PARENT_SCOPE)
  elseif(QP_PE_PLUGINS)
    set(${out} ${QP_PE_DIR}/${name}.dll PARENT_SCOPE)
  else()
    set(${out} $<TARGET_FILE:${name}> PARENT_SCOPE)
  endif()
endfunction()

# For a program that loads this build's plug-in files through the host
# stand-in (the tests, the benchmarks): their paths as QP_STRINGS_PLUGIN and
# QP_NTHFIELDS_PLUGIN, and the files built before it.
function(add_plugin_paths target)
  qp_plugin_path(Q_Strings strings)
  qp_plugin_path(Q_NthFields fields)
  target_compile_definitions(${target} PRIVATE
    QP_STRINGS_PLUGIN="${strings}" QP_NTHFIELDS_PLUGIN="${fields}")
  if(QP_MACHO_PLUGINS)
    add_dependencies(${target} macos_files)
  elseif(QP_PE_PLUGINS)
    add_dependencies(${target} pe_files)
  else()
    add_dependencies(${target} Q_Strings Q_NthFields)
  endif()
endfunction()
