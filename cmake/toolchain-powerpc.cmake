# Cross build for 32-bit big-endian PowerPC Linux with Debian's
# g++-powerpc-linux-gnu; the test programs run under qemu-user (qemu-ppc),
# which loads the target's C library from /usr/powerpc-linux-gnu.
set(QP_LINUX_TRIPLE powerpc-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(QP_LINUX_RUNNER_PACKAGE qemu-user)
set(QP_LINUX_RUNNER qemu-ppc -L /usr/${QP_LINUX_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-common.cmake)
