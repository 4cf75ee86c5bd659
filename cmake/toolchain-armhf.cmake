# Cross build for 32-bit ARM Linux with hardware floating point (Debian's
# armhf: ARMv7-A, Thumb-2, VFPv3-D16, NEON not assumed) with Debian's
# g++-arm-linux-gnueabihf; the test programs run under qemu-user
# (qemu-arm), which loads the target's C library from
# /usr/arm-linux-gnueabihf.
set(QP_LINUX_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(QP_LINUX_RUNNER_PACKAGE qemu-user)
set(QP_LINUX_RUNNER qemu-arm -L /usr/${QP_LINUX_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-common.cmake)
