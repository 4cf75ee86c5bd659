# What the Linux cross toolchain files share: Debian's cross compilers for
# QP_LINUX_TRIPLE, the target's own libraries and headers under
# /usr/<triple>, and QP_LINUX_RUNNER (a list: the program and its arguments)
# in front of every test program, from the Debian package
# QP_LINUX_RUNNER_PACKAGE.  CMake finds the target's binutils (<triple>-nm,
# -readelf, -objdump, -strip) from the compiler's name.
set(CMAKE_SYSTEM_NAME Linux)
# Named here, as CMake's own error on a missing compiler does not say where
# to get it.
find_program(QP_LINUX_CXX ${QP_LINUX_TRIPLE}-g++)
if(NOT QP_LINUX_CXX)
  message(FATAL_ERROR "No ${QP_LINUX_TRIPLE}-g++: install Debian's g++-${QP_LINUX_TRIPLE}")
endif()
if(QP_LINUX_RUNNER)
  list(GET QP_LINUX_RUNNER 0 runner)
  find_program(QP_LINUX_RUNNER_PROGRAM ${runner})
  if(NOT QP_LINUX_RUNNER_PROGRAM)
    message(FATAL_ERROR "No ${runner} to run the test programs: install Debian's "
      "${QP_LINUX_RUNNER_PACKAGE}, or configure with -DQP_BUILD_TESTS=OFF")
  endif()
endif()
set(CMAKE_C_COMPILER ${QP_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QP_LINUX_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QP_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(QP_LINUX_RUNNER)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QP_LINUX_RUNNER})
endif()
