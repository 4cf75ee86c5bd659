# Build for 32-bit x86 Linux with Debian's g++-i686-linux-gnu.  An x86-64
# machine runs its programs itself; they are started through the target's
# own dynamic loader with the target's libraries from /usr/i686-linux-gnu,
# so that the machine needs no i386 packages of its own to run them.
set(QP_LINUX_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QP_LINUX_RUNNER_PACKAGE libc6-i386-cross)
set(QP_LINUX_RUNNER /usr/${QP_LINUX_TRIPLE}/lib/ld-linux.so.2 --library-path /usr/${QP_LINUX_TRIPLE}/lib)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-common.cmake)
