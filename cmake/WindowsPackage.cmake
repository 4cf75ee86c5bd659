# The archive of a Windows build: the two plug-in DLLs in Plugins/, and the
# documents (cmake/Documents.cmake) at its top: the README, the licence, the
# change log, and what the README links to, where its links find it, among
# them docs/platforms.md, whose section "Installing the plug-ins on Windows"
# is the install note.
# `cpack` in the build tree writes QPlugins-<version>-<win64|win32>.zip.
include(${PROJECT_SOURCE_DIR}/cmake/Documents.cmake)
install(TARGETS ${QP_PLUGINS} LIBRARY DESTINATION Plugins)
qp_install_documents(.)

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
