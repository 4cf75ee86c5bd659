# The tests of the build that runs the suite on the Windows ARM64 DLLs
# (QP_PE_PLUGINS, cmake/WindowsArm64Files.cmake), beside the suite itself:
# the PE loader on faulty files, the checks of the DLLs' own tables (read
# with binutils' and LLVM's PE readers, apart from the loader), each also
# shown failing, and the release check on the DLLs.
set(plugin_files)
foreach(plugin IN LISTS QP_PLUGINS)
  qp_plugin_path(${plugin} path)
  list(APPEND plugin_files ${path})
endforeach()

# One test per way loading can fail, on copies of the shipped files with a
# fault made on purpose (pe_edit.h), and the sound files loaded.
add_executable(pe_loader_test pe_loader_test.cpp)
add_plugin_paths(pe_loader_test)
target_link_libraries(pe_loader_test PRIVATE plugin_test_support GTest::gtest_main)
qp_discover_tests(pe_loader_test)
