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
execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${PLUGIN}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${PLUGIN}")
endif()
# One function a list entry: its header line, then its instructions.
string(REPLACE ";" "," listing "${listing}")
string(REGEX REPLACE "\n([0-9a-f]+ <)" ";\\1" functions "${listing}")
set(beyond "\n +[0-9a-f]+:[ \t]+(v[a-z0-9]+|(andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|popcnt|lzcnt)[lqw]?)[ \t]|%ymm")
set(intoUnit "\n +[0-9a-f]+:[ \t]+(call|jmp|j[a-z]+)[lqw]?[ \t]+[^\n]*<avx2::")
set(units 0)
set(faults)
foreach(function IN LISTS functions)
  if(NOT function MATCHES "^[0-9a-f]+ <([^\n]*)>:")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  # clang's -fsanitize=function opens each function with a jump over 8
  # bytes of type data, which objdump shows as instructions: dropped.  The
  # data may decode as an instruction that runs on into the function's
  # first ones (a VEX prefix takes five bytes), and then no line begins at
  # the jump's target: every line below it goes.
  if(function MATCHES "^([0-9a-f]+) <[^\n]*>:\n +[0-9a-f]+:\tjmp +([0-9a-f]+) <[^\n]*\\+0x8>\n")
    set(target ${CMAKE_MATCH_2})
    string(FIND "${function}" " ${target}:\t" body)
    if(body GREATER 0)
      string(SUBSTRING "${function}" ${body} -1 function)
    else()
      math(EXPR target "0x${target}")
      string(REGEX MATCHALL "\n +[0-9a-f]+:[^\n]*" lines "${function}")
      set(function "")
      foreach(line IN LISTS lines)
        string(REGEX MATCH "^\n +([0-9a-f]+):" at "${line}")
        math(EXPR at "0x${CMAKE_MATCH_1}")
        if(at GREATER_EQUAL target)
          string(APPEND function "${line}")
        endif()
      endforeach()
    endif()
  endif()
  # A template function's name begins with its return type.
  if(name MATCHES "^([A-Za-z_0-9]+ )*avx2::")
    math(EXPR units "${units} + 1")
    continue()
  endif()
  if(function MATCHES "${beyond}")
    string(REGEX MATCH "${beyond}" instruction "${function}")
    string(STRIP "${instruction}" instruction)
    list(APPEND faults "${name}: ${instruction}")
  endif()
  if(function MATCHES "${intoUnit}")
    list(APPEND faults "${name} calls into the AVX2 unit")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "${PLUGIN}: outside the AVX2 unit:\n  ${shown}")
endif()
if(units EQUAL 0)
  message(FATAL_ERROR "${PLUGIN} holds no function of the AVX2 unit (a file without symbols?)")
endif()
message(STATUS "${PLUGIN}: ${units} functions of the AVX2 unit, every other one baseline")
