# Installation and the release archive: the plug-in files go into Plugins/
# under the prefix (the folder the host's plug-ins live in), qhost into bin/
# (it finds the plug-ins in ../Plugins beside itself), the README, the
# tour, the licence and the change log into share/doc/QPlugins/, and the
# documents the README links to into docs/ beside it, so that its links
# hold there too.  `cpack` makes a .tar.gz of the same.
include(GNUInstallDirs)

install(TARGETS ${QP_PLUGINS} LIBRARY DESTINATION Plugins)
if(TARGET qhost)
  install(TARGETS qhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES README.md examples/tour.bas LICENSE CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/methods.md docs/design.md docs/verification.md docs/performance.md
  docs/records.svg docs/performance.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME QPlugins)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_FILE_NAME
  "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
