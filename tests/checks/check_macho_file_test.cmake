cmake_minimum_required(VERSION 3.25)
# The file checks of check_macho_file.cmake, each shown failing: a copy of
# the sound file with one fault (macho_fault, tests/support/macho_edit.h) must fail
# with the message of its check, and the sound file must pass.
#   cmake -DFAULT_TOOL=macho_fault -DPLUGIN=Q_Strings.dylib -DWORK=dir
#         -DCHECK=check_macho_file.cmake <its own -D arguments> -P check_macho_file_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/fault_checks.cmake)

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
qp_expect_each_fault(${FAULT_TOOL} "" .dylib "${faults}" -DOBJDUMP=${OBJDUMP} -DNM=${NM}
  -DSLICES=${SLICES} -DMINIMUM=${MINIMUM} -DIMPORTS=${IMPORTS})
