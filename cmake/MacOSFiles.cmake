# The builds that run the suite on the macOS plug-in files (QP_MACHO_PLUGINS,
# the macos presets): the test programs are this system's, the plug-ins are
# the universal Mach-O files the release ships, loaded by the host
# stand-in's own Mach-O loader (host/library_macho.cpp).  No plug-in is
# built for this system.
#
# The files are made here, unless QP_MACHO_FILES names a folder that holds
# them (the arm64 test programs take the files of the x86-64 tree): each
# slice is a build of its own with its toolchain file
# (cmake/toolchain-macos-*.cmake), and llvm-lipo joins the two slices of
# each plug-in into plugins/NAME.dylib.  The slices are stored in the
# universal file as the linker wrote them, the arm64 one with its signature.
set(QP_MACHO_FILES "" CACHE PATH
  "A folder holding the universal macOS plug-in files to test; empty: make them in this tree")
set(QP_MACOS_SLICES x86_64 arm64 CACHE INTERNAL "The slices of the universal files")
include(${CMAKE_CURRENT_LIST_DIR}/macos-minimum.cmake)
set(QP_MACOS_MINIMUM ${QP_MACOS_MINIMUM} CACHE INTERNAL "The oldest macOS the files run on")
# The files' target, as the release manifest names it.
set(QP_MACOS_TARGET universal-apple-macos${QP_MACOS_MINIMUM})
if(QP_MACHO_FILES)
  set(QP_MACHO_DIR ${QP_MACHO_FILES})
  foreach(plugin IN LISTS QP_PLUGINS)
    if(NOT EXISTS ${QP_MACHO_DIR}/${plugin}.dylib)
      message(FATAL_ERROR "No ${plugin}.dylib in ${QP_MACHO_DIR}: build the macos preset first")
    endif()
  endforeach()
  add_custom_target(macos_files)
  return()
endif()

set(QP_MACHO_DIR ${PROJECT_BINARY_DIR}/plugins)
find_program(QP_LIPO NAMES llvm-lipo llvm-lipo-14 HINTS /usr/lib/llvm-14/bin
  DOC "The tool that joins the slices into universal files")
if(NOT QP_LIPO)
  message(FATAL_ERROR "No llvm-lipo to make the universal files: install Debian's llvm-14")
endif()
include(ExternalProject)
set(universal_files)
foreach(slice IN LISTS QP_MACOS_SLICES)
  set(tree ${PROJECT_BINARY_DIR}/slices/${slice})
  set(files_${slice})
  foreach(plugin IN LISTS QP_PLUGINS)
    list(APPEND files_${slice} ${tree}/plugins/${plugin}.dylib)
  endforeach()
  ExternalProject_Add(macos_slice_${slice}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${tree}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-macos-${slice}.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
      -DQP_BUILD_TESTS=OFF -DQP_BUILD_TOOLS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${tree} --target ${QP_PLUGINS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${files_${slice}})
endforeach()
foreach(plugin IN LISTS QP_PLUGINS)
  set(slices)
  foreach(slice IN LISTS QP_MACOS_SLICES)
    list(APPEND slices ${PROJECT_BINARY_DIR}/slices/${slice}/plugins/${plugin}.dylib)
  endforeach()
  add_custom_command(OUTPUT ${QP_MACHO_DIR}/${plugin}.dylib
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QP_MACHO_DIR}
    COMMAND ${QP_LIPO} -create ${slices} -output ${QP_MACHO_DIR}/${plugin}.dylib
    DEPENDS ${slices}
    COMMENT "Joining the slices of ${plugin}.dylib")
  list(APPEND universal_files ${QP_MACHO_DIR}/${plugin}.dylib)
endforeach()
add_custom_target(macos_files ALL DEPENDS ${universal_files})
foreach(slice IN LISTS QP_MACOS_SLICES)
  add_dependencies(macos_files macos_slice_${slice})
endforeach()
