# The checks of the macOS files (QP_MACHO_PLUGINS, cmake/MacOSFiles.cmake),
# in the tree that makes them (not in the one that takes them from it,
# QP_MACHO_FILES): the files' own tables, read with LLVM's Mach-O tools
# apart from the loader, each also shown failing; the vector-unit check on
# the x86-64 slice; and the release check on the universal files.
set(plugin_files)
foreach(plugin IN LISTS QP_PLUGINS)
  qp_plugin_path(${plugin} path)
  list(APPEND plugin_files ${path})
endforeach()

find_program(QP_LLVM_OBJDUMP NAMES llvm-objdump llvm-objdump-14 HINTS /usr/lib/llvm-14/bin REQUIRED)
find_program(QP_LLVM_NM NAMES llvm-nm llvm-nm-14 HINTS /usr/lib/llvm-14/bin REQUIRED)
string(REPLACE ";" "," slices "${QP_MACOS_SLICES}")
set(check_args -DOBJDUMP=${QP_LLVM_OBJDUMP} -DNM=${QP_LLVM_NM} -DSLICES=${slices}
  -DMINIMUM=${QP_MACOS_MINIMUM} -DIMPORTS=${PROJECT_SOURCE_DIR}/host/macho_imports.def)
set(check_script ${CMAKE_CURRENT_SOURCE_DIR}/check_macho_file.cmake)
foreach(plugin file IN ZIP_LISTS QP_PLUGINS plugin_files)
  add_test(NAME ${plugin}.macho_file COMMAND ${CMAKE_COMMAND} -DPLUGIN=${file} ${check_args} -P ${check_script})
  add_test(NAME ${plugin}.vector_units
    COMMAND ${CMAKE_COMMAND} -DPLUGIN=${file} -DOBJDUMP=${QP_LLVM_OBJDUMP} -DLIPO=${QP_LIPO}
      -DTHIN=${CMAKE_CURRENT_BINARY_DIR}/${plugin}.x86_64.dylib -P ${CMAKE_CURRENT_SOURCE_DIR}/check_vector_units.cmake)
endforeach()

add_executable(macho_fault macho_fault.cpp)
target_include_directories(macho_fault PRIVATE ${PROJECT_SOURCE_DIR})
list(GET plugin_files 0 first_file)
add_test(NAME macho_file_checks_fail
  COMMAND ${CMAKE_COMMAND} -DFAULT_TOOL=$<TARGET_FILE:macho_fault> -DPLUGIN=${first_file}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/macho_faults ${check_args} -DCHECK=${check_script}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/check_macho_file_test.cmake)

add_test(NAME release_check
  COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/check_release.cmake
    "-DFILES=${plugin_files}" -DTRIPLE=${QP_MACOS_TARGET}
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/release_check
    -P ${CMAKE_CURRENT_SOURCE_DIR}/check_release_test.cmake)
