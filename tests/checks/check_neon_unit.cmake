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
execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${PLUGIN}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${PLUGIN}")
endif()
# One function a list entry: its header line, then its instructions.
string(REPLACE ";" "," listing "${listing}")
string(REGEX REPLACE "\n([0-9a-f]+ <)" ";\\1" functions "${listing}")
set(simd "\n +[0-9a-f]+:\t(v[a-z0-9]+\\.[isup]?(8|16|32|64)[ \t.]|[^\n]*[^a-z0-9_](q[0-9]+|d(1[6-9]|2[0-9]|3[01]))([^0-9][^\n]*)?\n)")
set(intoUnit "\n +[0-9a-f]+:\t(bl|blx|b|b[a-z][a-z])(\\.[nw])?[ \t]+[^\n]*<neon::")
set(units 0)
set(faults)
foreach(function IN LISTS functions)
  if(NOT function MATCHES "^[0-9a-f]+ <([^\n]*)>:")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  # A template function's name begins with its return type.
  if(name MATCHES "^([A-Za-z_0-9]+ )*neon::")
    math(EXPR units "${units} + 1")
    continue()
  endif()
  if(function MATCHES "${simd}")
    string(REGEX MATCH "${simd}" instruction "${function}")
    string(STRIP "${instruction}" instruction)
    list(APPEND faults "${name}: ${instruction}")
  endif()
  if(function MATCHES "${intoUnit}")
    list(APPEND faults "${name} calls into the NEON unit")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "${PLUGIN}: Advanced SIMD outside the NEON unit:\n  ${shown}")
endif()
if(units EQUAL 0)
  message(FATAL_ERROR "${PLUGIN} holds no function of the NEON unit (a file without symbols?)")
endif()
message(STATUS "${PLUGIN}: ${units} functions of the NEON unit, every other one without Advanced SIMD")
