# The checks of the Windows ARM64 DLLs (QP_PE_PLUGINS,
# cmake/WindowsArm64Files.cmake): the DLLs' own tables, read with binutils'
# and LLVM's PE readers apart from the loader, each also shown failing
# (pe_fault.cpp, tests/support/pe_edit.h); and the release check on the DLLs.
set(plugin_files)
foreach(plugin IN LISTS QP_PLUGINS)
  qp_plugin_path(${plugin} path)
  list(APPEND plugin_files ${path})
endforeach()

# The DLLs' own tables, read with binutils' objdump for this processor and
# llvm-readobj (its import listing; cmake/WindowsArm64.cmake makes the map
# of each file that names __stack_chk_fail).
find_program(QP_PE_OBJDUMP aarch64-linux-gnu-objdump REQUIRED)
find_program(QP_READOBJ NAMES llvm-readobj-14 llvm-readobj HINTS /usr/lib/llvm-14/bin REQUIRED)
set(check_args -DOBJDUMP=${QP_PE_OBJDUMP} -DREADOBJ=${QP_READOBJ}
  -DIMPORTS=${PROJECT_SOURCE_DIR}/host/pe_imports.def)
set(check_script ${CMAKE_CURRENT_SOURCE_DIR}/check_dll_file.cmake)
foreach(plugin file IN ZIP_LISTS QP_PLUGINS plugin_files)
  add_test(NAME ${plugin}.exports_and_dependencies
    COMMAND ${CMAKE_COMMAND} -DPLUGIN=${file} -DMAP=${file}.map -DFORMAT=pei-aarch64-little
      -DCHECK_DEPENDENCIES=ON -DHARDENING=stack-protector ${check_args} -P ${check_script})
endforeach()

add_executable(pe_fault pe_fault.cpp)
target_include_directories(pe_fault PRIVATE ${PROJECT_SOURCE_DIR})
list(GET plugin_files 0 first_file)
string(REPLACE ";" "," emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_test(NAME dll_file_checks_fail
  COMMAND ${CMAKE_COMMAND} -DFAULT_TOOL=${emulator},$<TARGET_FILE:pe_fault> -DPLUGIN=${first_file}
    -DMAP=${first_file}.map -DWORK=${CMAKE_CURRENT_BINARY_DIR}/dll_faults ${check_args}
    -DCHECK=${check_script} -P ${CMAKE_CURRENT_SOURCE_DIR}/check_dll_file_test.cmake)

add_test(NAME release_check
  COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_CURRENT_SOURCE_DIR}/check_release.cmake
    "-DFILES=${plugin_files}" -DTRIPLE=aarch64-w64-mingw32
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/release_check
    -P ${CMAKE_CURRENT_SOURCE_DIR}/check_release_test.cmake)
