# The plug-in files hardened as distributions harden their libraries, each
# flag only where the target's compiler and linker take it (so that the cross
# builds for other processors configure as they are):
#
#   -fstack-protector-strong      a guard word checked on return in every
#                                 function with a local array or an address-
#                                 taken local
#   -D_FORTIFY_SOURCE=2           the C library's checked string functions,
#                                 where the compiler knows the object's size;
#                                 optimised builds only (it needs the
#                                 optimiser), and not under the sanitizers,
#                                 which check every access themselves.  No
#                                 call of the plug-ins qualifies today (they
#                                 copy into heap buffers of run-time size),
#                                 so the files show no checked function for
#                                 the checks to assert
#   -fcf-protection               x86-64 only: IBT landing pads and the
#                                 shadow stack marking, recorded in the
#                                 file's property note.  The note is the
#                                 intersection of every linked object's, and
#                                 Debian's crti.o and crtn.o carry none, so
#                                 these files are linked without the start
#                                 files (-nostartfiles): they frame only the
#                                 old _init and _fini sections, which nothing
#                                 in a plug-in uses (constructors go through
#                                 .init_array).  Not on 32-bit x86, where
#                                 libgcc's and libc_nonshared's pieces carry
#                                 no note either, so the flag could give none.
#   -z relro -z now               every relocation bound at load time, and
#                                 the global offset table read-only after it
#
# macOS files are hardened by the system's loader: every library is placed
# anywhere, data is never executable, and an arm64 file runs only signed
# (cmake/MacOS.cmake); they have no RELRO or property note to ask for, and
# the stack protector is their one flag here.
#
# Windows has no RELRO or property note; its DLLs keep ASLR, high-entropy
# addresses and NX, the linker's defaults, which
# tests/checks/check_dll_file.cmake asserts.  Its stack protector is the
# frame's own guard (frame/stack_guard_windows.cpp): GCC's libssp seeds its
# guard through advapi32, an import the plug-ins must not have.
#
# QP_HARDENING_PROPERTIES names the properties the file checks then expect;
# it is cached, so that tools/release checks the files it packs for them too.
option(QP_HARDENING "Build the plug-in files with the hardening flags" ON)
set(properties)
if(QP_HARDENING)
  include(CheckCXXCompilerFlag)
  include(CheckLinkerFlag)
  check_cxx_compiler_flag(-fstack-protector-strong QP_HAVE_STACK_PROTECTOR)
  if(QP_HAVE_STACK_PROTECTOR)
    target_compile_options(plugin_code INTERFACE -fstack-protector-strong)
    list(APPEND properties stack-protector)
  endif()
  if(NOT WIN32)
    if(NOT QP_SANITIZE)
      # A build type without optimisation (Debug: the sanitizer and coverage
      # builds) leaves it out; the compiler's own default is replaced.
      target_compile_options(plugin_code INTERFACE
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    endif()
  endif()
  if(NOT WIN32 AND NOT APPLE)
    check_cxx_compiler_flag(-fcf-protection QP_HAVE_CF_PROTECTION)
    if(QP_HAVE_CF_PROTECTION AND CMAKE_SIZEOF_VOID_P EQUAL 8)
      target_compile_options(plugin_code INTERFACE -fcf-protection)
      target_link_options(plugin_code INTERFACE -nostartfiles)
      list(APPEND properties cf-protection)
    endif()
    check_linker_flag(CXX "LINKER:-z,relro,-z,now" QP_HAVE_RELRO_NOW)
    if(QP_HAVE_RELRO_NOW)
      target_link_options(plugin_code INTERFACE LINKER:-z,relro,-z,now)
      list(APPEND properties relro-now)
    endif()
  endif()
endif()
set(QP_HARDENING_PROPERTIES "${properties}" CACHE INTERNAL "The hardening of the plug-in files")
