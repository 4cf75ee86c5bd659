# Checks the AVX2 unit's guard (sjis/units/avx2.cpp): each engine header
# that the unit compiles inside its namespace, when included before the
# file, stops the build with the guard's message, so that no such header
# can be compiled for AVX2 under the baseline's names (sjis/units/members.h).
# The headers are those the compiler reads for the file, but the ones that
# hold no function: the attributes, the tuning constants, the assertion
# macro and the records the unit's table takes.  Preprocessing alone: the
# guard is an #error.
#   cmake -DCXX=c++ "-DOPTIONS=-mavx2;-mbmi;-mbmi2;-mpopcnt" -DSOURCE=<root>
#         -P check_unit_headers.cmake
cmake_policy(VERSION 3.25)
set(unit ${SOURCE}/sjis/units/avx2.cpp)
set(no_functions sjis/always_inline.h sjis/wraps_on_purpose.h sjis/tuning.h
  sjis/debug_assert.h sjis/units/table.h sjis/units/window_filter.h)
execute_process(COMMAND ${CXX} -std=c++17 -I${SOURCE} ${OPTIONS} -MM ${unit}
  OUTPUT_VARIABLE depends RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${unit} does not preprocess")
endif()
string(REGEX MATCHALL "${SOURCE}/sjis/[^ \\\n]+\\.h" headers "${depends}")
list(REMOVE_DUPLICATES headers)
set(checked 0)
set(faults)
foreach(header IN LISTS headers)
  file(RELATIVE_PATH name ${SOURCE} ${header})
  if(name IN_LIST no_functions)
    continue()
  endif()
  execute_process(COMMAND ${CXX} -std=c++17 -I${SOURCE} ${OPTIONS} -E -include ${header} ${unit}
    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(NOT failed OR NOT errors MATCHES "belong inside namespace avx2")
    list(APPEND faults ${name})
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "included before sjis/units/avx2.cpp, these pass its guard:\n  ${shown}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "no engine header found for ${unit}")
endif()
message(STATUS "sjis/units/avx2.cpp: each of its ${checked} engine headers with code, included first, stops the build")
