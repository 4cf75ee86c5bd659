# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# test programs run under qemu-user (qemu-aarch64), which loads the target's
# C library from /usr/aarch64-linux-gnu.
set(QP_LINUX_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QP_LINUX_RUNNER_PACKAGE qemu-user)
set(QP_LINUX_RUNNER qemu-aarch64 -L /usr/${QP_LINUX_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-common.cmake)
