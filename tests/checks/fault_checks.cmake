# What the tests of the file checks share (check_macho_file_test.cmake,
# check_dll_file_test.cmake): the check run on the sound file and on copies
# with one fault each, made by a fault tool, each of which must fail with
# the message of its own check.

# Runs the check script CHECK on `file` with the arguments ARGN: `expect`
# is "" for a pass, else a piece of the message it must fail with.
function(qp_expect_check file expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPLUGIN=${file} ${ARGN} -P ${CHECK}
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # CMake wraps a message's lines at a width: match on single spaces.
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if(expect STREQUAL "" AND failed)
    message(FATAL_ERROR "${file}: the sound file was refused:\n${out}")
  elseif(NOT expect STREQUAL "" AND NOT failed)
    message(FATAL_ERROR "${file}: passed, but should fail with '${expect}'")
  elseif(NOT expect STREQUAL "" AND NOT flat MATCHES "${expect}")
    message(FATAL_ERROR "${file}: failed, but not with '${expect}':\n${out}")
  endif()
endfunction()

# The check on PLUGIN, then on a copy WORK/<fault><suffix> for each entry
# "fault|a piece of its message" of the list `faults`, made by the command
# list `tool` run as `tool PLUGIN COPY FAULT` and the arguments `tool_more`
# after it; the check takes the arguments ARGN.  WORK is made afresh, so
# that a faulty file of an earlier run is never checked again.
function(qp_expect_each_fault tool tool_more suffix faults)
  qp_expect_check(${PLUGIN} "" ${ARGN})
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  foreach(entry IN LISTS faults)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 fault)
    list(GET entry 1 expect)
    set(broken ${WORK}/${fault}${suffix})
    execute_process(COMMAND ${tool} ${PLUGIN} ${broken} ${fault} ${tool_more} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "the fault tool could not make the fault ${fault}")
    endif()
    qp_expect_check(${broken} "${expect}" ${ARGN})
    message(STATUS "${fault}: refused as it must be")
  endforeach()
endfunction()
