# Installation and its .tar.gz: the plug-in files go into Plugins/ under the
# prefix (the folder the host's plug-ins live in), qhost into bin/ (it finds
# the plug-ins in ../Plugins beside itself) and qhost-dask beside it (which
# runs that qhost on its own cluster), with their manual pages in
# share/man/man1/, and the documents (cmake/Documents.cmake) into
# share/doc/QPlugins/.  The programs are stripped, as `cmake --install
# --strip` strips them, whether or not it is asked for: the host's folder
# gets the plug-ins without their debugging information, which stays in the
# build tree.  `cpack` makes a .tar.gz of the same.
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/Documents.cmake)

# Read by the install rules of the targets below, which strip when it is on;
# not for Mach-O files, which are signed at the link (stripping would void
# the signature).
if(NOT APPLE)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP ON)")
endif()
install(TARGETS ${QP_PLUGINS} LIBRARY DESTINATION Plugins)
if(TARGET qhost)
  install(TARGETS qhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES tools/qhost/qhost.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/bin/qhost-dask DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES tools/qhost/dask/qhost-dask.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
qp_install_documents(${CMAKE_INSTALL_DOCDIR})
# Said last, as the default prefix (/usr/local) is no place a host looks in.
install(CODE "message(STATUS \"The plug-in files are in \${CMAKE_INSTALL_PREFIX}/Plugins: \"
  \"copy them into the host's plug-ins folder\")")

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME QPlugins)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_FILE_NAME
  "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
