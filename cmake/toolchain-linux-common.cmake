# What the Linux cross toolchain files share: Debian's cross compilers for
# QP_LINUX_TRIPLE, the target's own libraries and headers under
# /usr/<triple>, and QP_LINUX_RUNNER (a list: the program and its arguments)
# in front of every test program, or nothing when the machine runs the
# target's programs itself.  CMake finds the target's binutils (<triple>-nm,
# -readelf, -objdump, -strip) from the compiler's name.
set(CMAKE_SYSTEM_NAME Linux)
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
