cmake_minimum_required(VERSION 3.25)
# The file checks of check_macho_file.cmake, each shown failing: a copy of
# the sound file with one fault (macho_fault, tests/support/macho_edit.h) must fail
# with the message of its check, and the sound file must pass.
#   cmake -DFAULT_TOOL=macho_fault -DPLUGIN=Q_Strings.dylib -DWORK=dir
#         -DCHECK=check_macho_file.cmake <its own -D arguments> -P check_macho_file_test.cmake

# Runs the check on `file`: `expect` is "" for a pass, else a piece of the
# message it must fail with.
function(check file expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPLUGIN=${file} -DOBJDUMP=${OBJDUMP} -DNM=${NM}
      -DSLICES=${SLICES} -DMINIMUM=${MINIMUM} -DIMPORTS=${IMPORTS} -P ${CHECK}
    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if(expect STREQUAL "" AND failed)
    message(FATAL_ERROR "${file}: the sound file was refused:\n${out}")
  elseif(NOT expect STREQUAL "" AND NOT failed)
    message(FATAL_ERROR "${file}: passed, but should fail with '${expect}'")
  elseif(NOT expect STREQUAL "" AND NOT flat MATCHES "${expect}")
    message(FATAL_ERROR "${file}: failed, but not with '${expect}':\n${out}")
  endif()
endfunction()

check(${PLUGIN} "")
# A fresh folder: a faulty file of an earlier run is never checked again.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# fault, then a piece of its message
set(faults
  "one-slice|holds the slices \\[x86_64\\], not \\[x86_64.arm64\\]"
  "export|exports 1 symbols \\[_REALPluginMaim\\], not _REALPluginMain alone"
  "import|imports \\[_strchr\\], which no plug-in may"
  "library|needs \\[/usr/lib/libc\\+\\+.1.dylib\\]. only /usr/lib/libSystem.B.dylib"
  "no-stack-protector|does not import ___stack_chk_fail"
  "minimum|states macOS 10.15 as its minimum, not 11.0"
  "unsigned|the arm64 slice carries no code signature"
  "not-ad-hoc|is signed, but not ad hoc"
  "initializer|of type S_MOD_INIT_FUNC_POINTERS: code would run at load")
foreach(entry IN LISTS faults)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 fault)
  list(GET entry 1 expect)
  set(broken ${WORK}/${fault}.dylib)
  execute_process(COMMAND ${FAULT_TOOL} ${PLUGIN} ${broken} ${fault} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "macho_fault could not make the fault ${fault}")
  endif()
  check(${broken} "${expect}")
  message(STATUS "${fault}: refused as it must be")
endforeach()
