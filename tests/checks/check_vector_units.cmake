# Checks that a plug-in file built for x86-64 keeps every instruction beyond
# the baseline (SSE2) in its AVX2 unit, the functions of namespace avx2, and
# that no other function calls or jumps into them: they are reached only
# through the unit's table, once the processor has been found to run them.
# Beyond the baseline: the VEX-encoded instructions (AVX, AVX2, BMI1, BMI2;
# their mnemonics, and any use of a YMM register) and POPCNT and LZCNT.
# TZCNT is left out: the baseline compilers emit it where BSF would do, as
# it runs as BSF on processors without BMI1.
# The listing is GNU objdump's or llvm-objdump's, whose mnemonics may carry
# an operand size suffix (popcntl, callq).  A universal macOS file's x86-64
# slice is first taken out with LIPO into the file THIN.
#   cmake -DPLUGIN=file.so [-DOBJDUMP=<triple>-objdump] -P check_vector_units.cmake
#   cmake -DPLUGIN=file.dylib -DOBJDUMP=llvm-objdump -DLIPO=llvm-lipo -DTHIN=x86_64.dylib
#         -P check_vector_units.cmake
cmake_policy(VERSION 3.25)
if(NOT OBJDUMP)
  find_program(OBJDUMP objdump REQUIRED)
endif()
if(LIPO)
  execute_process(COMMAND ${LIPO} ${PLUGIN} -thin x86_64 -output ${THIN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PLUGIN} has no x86-64 slice")
  endif()
  set(PLUGIN ${THIN})
endif()
set(beyond "\n +[0-9a-f]+:[ \t]+(v[a-z0-9]+|(andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|popcnt|lzcnt)[lqw]?)[ \t]|%ymm")
set(intoUnit "\n +[0-9a-f]+:[ \t]+(call|jmp|j[a-z]+)[lqw]?[ \t]+[^\n]*<avx2::")
set(unit avx2)
set(title "AVX2 unit")
set(what "instructions beyond SSE2")
include(${CMAKE_CURRENT_LIST_DIR}/unit_confinement.cmake)
