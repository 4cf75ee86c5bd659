# The builds that run the suite on the Windows ARM64 plug-in DLLs
# (QP_PE_PLUGINS, the win-arm64 preset): the test programs are aarch64
# Linux ones, run under qemu-aarch64; the plug-ins are the DLLs the release
# ships, loaded by the host stand-in's own PE loader (host/library_pe.cpp).
# No plug-in is built for this system.
#
# The DLLs are made here, in a build tree of their own (dlls/) with
# cmake/toolchain-windows-arm64.cmake, and tested as the linker wrote them:
# the release packs those very bytes.  The tree also builds the DLL of the
# loader's test of the thread block (tests/host/thread_block_probe.cpp), in
# probes/.
include(ExternalProject)
set(tree ${PROJECT_BINARY_DIR}/dlls)
set(QP_PE_DIR ${tree}/plugins)
set(files)
foreach(plugin IN LISTS QP_PLUGINS)
  list(APPEND files ${QP_PE_DIR}/${plugin}.dll ${QP_PE_DIR}/${plugin}.dll.map)
endforeach()
ExternalProject_Add(windows_arm64_dlls
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${tree}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-windows-arm64.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    -DQP_BUILD_TESTS=OFF -DQP_BUILD_TOOLS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${tree} --target ${QP_PLUGINS} thread_block_probe
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${files} ${tree}/probes/thread_block_probe.dll)
add_custom_target(pe_files ALL)
add_dependencies(pe_files windows_arm64_dlls)
