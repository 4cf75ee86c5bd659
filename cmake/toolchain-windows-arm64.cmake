# Cross build of the plug-in DLLs for Windows on 64-bit ARM with Debian's
# clang-14 and lld-link-14, no mingw-w64 runtime: Debian has none for this
# processor, and a plug-in needs none.  The compiler takes the C headers of
# mingw-w64-common and, for <atomic>, the mingw-w64 libstdc++ headers of
# g++-mingw-w64-x86-64-posix (templates and macros only: nothing of that
# library is linked).  cmake/WindowsArm64.cmake has the link rule, the
# import libraries and the entry point.  The DLLs are only built here; the
# suite runs on them through our PE loader (the win-arm64 preset).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(QP_WINDOWS_ARM64 ON)
set(QP_WINDOWS_TRIPLE aarch64-w64-mingw32)

find_program(QP_CLANG NAMES clang++-14 clang++ HINTS /usr/lib/llvm-14/bin DOC "The C++ compiler")
find_program(QP_LLD_LINK NAMES lld-link-14 lld-link HINTS /usr/lib/llvm-14/bin DOC "The PE linker")
find_program(QP_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool HINTS /usr/lib/llvm-14/bin
  DOC "The maker of the import libraries")
foreach(tool QP_CLANG QP_LLD_LINK QP_DLLTOOL)
  if(NOT ${tool})
    message(FATAL_ERROR "No ${tool} for the Windows ARM64 build: install Debian's clang-14, "
      "lld-14 and llvm-14")
  endif()
endforeach()
set(mingw_headers /usr/share/mingw-w64/include)
file(GLOB cxx_headers /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++)
list(SORT cxx_headers COMPARE NATURAL ORDER DESCENDING)
list(GET cxx_headers 0 cxx_headers)
if(NOT EXISTS ${mingw_headers}/windows.h OR NOT EXISTS ${cxx_headers}/atomic)
  message(FATAL_ERROR "No mingw-w64 headers for the Windows ARM64 build: install Debian's "
    "mingw-w64-common and g++-mingw-w64-x86-64-posix")
endif()
execute_process(COMMAND ${QP_CLANG} -print-resource-dir OUTPUT_VARIABLE resource_dir
  OUTPUT_STRIP_TRAILING_WHITESPACE)

set(CMAKE_CXX_COMPILER ${QP_CLANG})
set(CMAKE_CXX_COMPILER_TARGET ${QP_WINDOWS_TRIPLE})
# Only these headers, in this order: the compiler's own, then mingw-w64's.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${resource_dir}/include -isystem ${cxx_headers} \
-isystem ${cxx_headers}/x86_64-w64-mingw32 -isystem ${mingw_headers}")
# Compiler checks compile only: there is no C runtime to link a program with.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
find_program(CMAKE_AR NAMES llvm-ar-14 llvm-ar HINTS /usr/lib/llvm-14/bin)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-14 llvm-ranlib HINTS /usr/lib/llvm-14/bin)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
