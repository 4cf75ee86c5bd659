# What both mingw-w64 toolchain files share; QP_MINGW_TRIPLE names the target.
#
# The posix thread model of the compiler is chosen because the host stand-in
# and GoogleTest use std::mutex, which the win32 model of this compiler
# version lacks.  Its thread library (winpthread) is linked statically into
# every file, so no DLL of it is ever needed; the plug-ins use no threads at
# all.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QP_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
