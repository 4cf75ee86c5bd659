# The check that check_vector_units.cmake and check_neon_unit.cmake make,
# each for its unit: with PLUGIN and OBJDUMP, `unit` (the namespace of the
# unit's functions), `title` (the unit's name in messages), `what` (what
# the baseline lacks, in messages), `beyond` (a regular expression for an
# instruction line the baseline lacks) and `intoUnit` (one for a call or
# branch into the unit), it fails naming each function outside the unit
# that holds such an instruction or enters the unit, and when the file
# holds no function of the unit at all.
execute_process(COMMAND ${OBJDUMP} -d -C --no-show-raw-insn ${PLUGIN}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump could not read ${PLUGIN}")
endif()
# One function a list entry: its header line, then its instructions.
string(REPLACE ";" "," listing "${listing}")
string(REGEX REPLACE "\n([0-9a-f]+ <)" ";\\1" functions "${listing}")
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
  if(name MATCHES "^([A-Za-z_0-9]+ )*${unit}::")
    math(EXPR units "${units} + 1")
    continue()
  endif()
  if(function MATCHES "${beyond}")
    string(REGEX MATCH "${beyond}" instruction "${function}")
    string(STRIP "${instruction}" instruction)
    list(APPEND faults "${name}: ${instruction}")
  endif()
  if(function MATCHES "${intoUnit}")
    list(APPEND faults "${name} calls into the ${title}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "${PLUGIN}: ${what} outside the ${title}:\n  ${shown}")
endif()
if(units EQUAL 0)
  message(FATAL_ERROR "${PLUGIN} holds no function of the ${title} (a file without symbols?)")
endif()
message(STATUS "${PLUGIN}: ${units} functions of the ${title}, every other one without ${what}")
