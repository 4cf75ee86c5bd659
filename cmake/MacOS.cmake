# macOS targets: the slice builds of cmake/toolchain-macos-*.cmake.
#
# A plug-in file is linked by ld64.lld itself, not through the compiler
# driver: a dynamic library (MH_DYLIB) for the slice's processor, for macOS
# QP_MACOS_MINIMUM and later (LC_BUILD_VERSION), against libSystem alone
# (zig's stub of it).  The linker signs an arm64 file ad hoc, as Apple-silicon
# Macs run no unsigned code; the file is never changed afterwards, which
# would void the signature.
set(CMAKE_CXX_CREATE_SHARED_MODULE
  "${QP_MACOS_LINKER} -dylib -arch ${QP_MACOS_ARCH} -platform_version macos ${QP_MACOS_MINIMUM} ${QP_MACOS_MINIMUM} <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES> ${QP_MACOS_LIBSYSTEM}")
