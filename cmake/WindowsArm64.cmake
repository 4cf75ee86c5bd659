# Windows on 64-bit ARM: the clang and lld-link build of
# cmake/toolchain-windows-arm64.cmake, which links no C runtime's start
# files or libraries.
#
# Import libraries: one for each DLL of host/pe_imports.def, made by
# llvm-dlltool from a module definition file listing that DLL's names in
# the table, so that a plug-in can call nothing else and the loader's table
# and the DLLs' imports are one list.
#
# The link: lld-link in its MinGW mode (-lldmingw), which lays out the
# constructors of .ctors between __CTOR_LIST__'s markers as GNU ld does, for
# the entry point of our own (frame/dll_entry_windows.cpp) to run; the
# exports of the module definition file; ASLR with high-entropy addresses
# and NX; what nothing reaches left out; a timestamp made from the contents
# (/brepro), so that the same sources give the same bytes; and a map of the
# symbols beside each file (NAME.dll.map), which the file checks read, as
# the DLL carries no symbol table.
file(STRINGS ${PROJECT_SOURCE_DIR}/host/pe_imports.def lines REGEX "^QP_IMPORT\\(")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/host/pe_imports.def)
set(dlls)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^QP_IMPORT\\(([^,]+), ([^,]+),.*" "\\1;\\2" entry "${line}")
  list(GET entry 0 dll)
  list(GET entry 1 name)
  list(APPEND dlls ${dll})
  string(APPEND names_${dll} "    ${name}\n")
endforeach()
list(REMOVE_DUPLICATES dlls)
set(QP_WINDOWS_IMPORT_LIBRARIES)
foreach(dll IN LISTS dlls)
  string(REGEX REPLACE "\\.dll$" "" stem "${dll}")
  set(def ${PROJECT_BINARY_DIR}/imports/${stem}.def)
  set(library ${PROJECT_BINARY_DIR}/imports/lib${stem}.a)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${dll}\nEXPORTS\n${names_${dll}}")
  add_custom_command(OUTPUT ${library}
    COMMAND ${QP_DLLTOOL} -m arm64 -d ${def} -l ${library}
    DEPENDS ${def}
    COMMENT "Making the import library of ${dll}")
  list(APPEND QP_WINDOWS_IMPORT_LIBRARIES ${library})
endforeach()
add_custom_target(windows_import_libraries DEPENDS ${QP_WINDOWS_IMPORT_LIBRARIES})

# Nothing of the platform's default libraries: each import is in the table.
set(CMAKE_CXX_STANDARD_LIBRARIES "")
set(CMAKE_CXX_CREATE_SHARED_MODULE
  "${QP_LLD_LINK} -lldmingw /dll /machine:arm64 /nodefaultlib /entry:PluginDllEntry /dynamicbase /highentropyva /nxcompat /opt:ref /brepro /map:<TARGET>.map <LINK_FLAGS> /out:<TARGET> <OBJECTS> <LINK_LIBRARIES>")

# A DLL that is no plug-in, for the PE loader's test of the thread block its
# entry point sees (tests/host/thread_block_probe.cpp): built on demand only.
add_library(thread_block_probe MODULE EXCLUDE_FROM_ALL
  ${PROJECT_SOURCE_DIR}/tests/host/thread_block_probe.cpp)
target_link_options(thread_block_probe PRIVATE /def:${PROJECT_SOURCE_DIR}/cmake/plugin.def)
target_link_libraries(thread_block_probe PRIVATE ${QP_WINDOWS_IMPORT_LIBRARIES})
add_dependencies(thread_block_probe windows_import_libraries)
set_target_properties(thread_block_probe PROPERTIES PREFIX "" SUFFIX .dll
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/probes)
