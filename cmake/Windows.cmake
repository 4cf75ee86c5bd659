# Windows targets: the mingw-w64 cross builds of cmake/toolchain-mingw*.cmake.
#
# Every file is linked with -static, so libgcc, libstdc++ and winpthread end
# up inside it: the plug-ins import nothing but the C runtime and kernel32,
# and the test programs run without any DLL of the toolchain beside them.
add_link_options(-static)

# The test programs run under wine: the loader of the target's word size from
# the wine package's library folder (it is not on PATH), headless, quiet, in
# a prefix of this build tree, through cmake/wine-run, which keeps one
# wineserver for the prefix while they run (the fixture `wine_server` of
# tests/CMakeLists.txt ends it after the last test).  The prefix is made
# here, at the first configure, as making it takes several seconds: longer
# than GoogleTest's discovery of the tests may take at build time.
if(CMAKE_CROSSCOMPILING AND QP_BUILD_TESTS)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(loader wine64)
    set(arch win64)
  else()
    set(loader wine)
    set(arch win32)
  endif()
  find_program(QP_WINE ${loader} PATHS /usr/lib/wine NO_DEFAULT_PATH
    DOC "The wine loader that runs the test programs")
  if(NOT QP_WINE)
    message(FATAL_ERROR "No ${loader} in /usr/lib/wine to run the ${arch} tests: install "
      "wine64 (64-bit) or wine32:i386 (32-bit), or configure with -DQP_BUILD_TESTS=OFF")
  endif()
  # The server beside the loader, as the loader itself would start it.
  get_filename_component(wine_folder ${QP_WINE} DIRECTORY)
  find_program(QP_WINESERVER wineserver PATHS ${wine_folder} NO_DEFAULT_PATH
    DOC "The wineserver of the wine loader QP_WINE")
  if(NOT QP_WINESERVER)
    message(FATAL_ERROR "No wineserver beside ${QP_WINE}: the wine installation is incomplete")
  endif()
  # cmake/wine-run with the environment of this build's prefix:
  # QP_WINE_RUN --start and --stop start and end its server.
  set(QP_WINE_RUN ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    WINEPREFIX=${PROJECT_BINARY_DIR}/wine WINEARCH=${arch} WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=" ${PROJECT_SOURCE_DIR}/cmake/wine-run ${QP_WINESERVER})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QP_WINE_RUN} ${QP_WINE})
  if(NOT EXISTS ${PROJECT_BINARY_DIR}/wine/system.reg)
    message(STATUS "Making the wine prefix ${PROJECT_BINARY_DIR}/wine")
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
      RESULT_VARIABLE failed OUTPUT_FILE ${PROJECT_BINARY_DIR}/wine.log
      ERROR_FILE ${PROJECT_BINARY_DIR}/wine.log)
    if(failed)
      message(FATAL_ERROR "${QP_WINE} could not make the prefix ${PROJECT_BINARY_DIR}/wine")
    endif()
  endif()
endif()
