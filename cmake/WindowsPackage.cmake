# The archive of a Windows build: the two plug-in DLLs in Plugins/; the
# README, whose section "Installing the plug-ins on Windows" is the install
# note, the licence and the change log; and the method reference in docs/,
# where the README's links find it.  `cpack` in the build tree writes
# QPlugins-<version>-<win64|win32>.zip.
install(TARGETS ${QP_PLUGINS} LIBRARY DESTINATION Plugins)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/methods.md DESTINATION docs)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME QPlugins)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
