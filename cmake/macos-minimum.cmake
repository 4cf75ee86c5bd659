# The oldest macOS the plug-in files run on, for every slice: 11.0.  zig's
# headers for the older systems do not compile libc++'s <cstring>; every
# Apple-silicon Mac and every Intel Mac still supported runs 11.0 or later.
# The toolchain files build for it, the file checks require it in each
# slice's LC_BUILD_VERSION, and the release names it in the files' target.
set(QP_MACOS_MINIMUM 11.0)
