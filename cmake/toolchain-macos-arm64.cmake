# Cross build of the plug-ins' arm64 macOS slice with zig and ld64.lld
# (cmake/toolchain-macos-common.cmake).
set(QP_MACOS_ARCH arm64)
set(QP_MACOS_ZIG_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-macos-common.cmake)
