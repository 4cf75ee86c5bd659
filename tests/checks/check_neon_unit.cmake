# Checks that a plug-in file built for 32-bit ARM (armhf, whose baseline
# promises no NEON) keeps every Advanced SIMD instruction in its NEON unit,
# the functions of namespace neon, and that no other function calls or
# branches into them: they are reached only through the unit's table, once
# the processor has been found to have NEON (sjis/units/choice.h).  An
# Advanced SIMD instruction: a v-instruction of an integer or polynomial
# element type or size (vceq.i8, vld1.8, vpadd.i8, vmov.i8), or one that
# names a Q register or D16-D31, which VFPv3-D16 lacks.
#   cmake -DPLUGIN=file.so -DOBJDUMP=arm-linux-gnueabihf-objdump -P check_neon_unit.cmake
cmake_policy(VERSION 3.25)
set(beyond "\n +[0-9a-f]+:\t(v[a-z0-9]+\\.[isup]?(8|16|32|64)[ \t.]|[^\n]*[^a-z0-9_](q[0-9]+|d(1[6-9]|2[0-9]|3[01]))([^0-9][^\n]*)?\n)")
set(intoUnit "\n +[0-9a-f]+:\t(bl|blx|b|b[a-z][a-z])(\\.[nw])?[ \t]+[^\n]*<neon::")
set(unit neon)
set(title "NEON unit")
set(what "Advanced SIMD")
include(${CMAKE_CURRENT_LIST_DIR}/unit_confinement.cmake)
