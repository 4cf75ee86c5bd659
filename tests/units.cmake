# The suites on another vector unit than the one the processor running them
# would choose: each unit forced in turn, and the choice falling back on an
# emulated processor without AVX.  Every rule that runs a suite on a unit it
# would not choose is here, on the programs and source lists of the folders.

# The coverage build counts the choice falling back as well: the unit tests
# once more under qemu-x86_64 on a processor without AVX.
if(QP_COVERAGE AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  find_program(QEMU_X86_64 qemu-x86_64 REQUIRED)
  add_test(NAME units.nehalem.choice
    COMMAND ${QEMU_X86_64} -cpu Nehalem $<TARGET_FILE:engine_test> --gtest_filter=Units.*)
  set_tests_properties(units.nehalem.choice PROPERTIES ENVIRONMENT QP_EXPECTED_UNIT=sse2)
endif()

# The macOS x86-64 slice's choice of its vector unit falling back: the
# method suites and the differential replay once more under qemu-x86_64 on
# a processor without AVX (Nehalem), where the slice must walk with SSE2 and
# any AVX instruction would stop the program.  (In the tree that makes the
# files: the one that takes them runs the arm64 slice.)
if(QP_MACHO_PLUGINS AND NOT QP_MACHO_FILES)
  find_program(QEMU_X86_64 qemu-x86_64 REQUIRED)
  foreach(program strings_test fields_test differential_test)
    add_test(NAME nehalem.${program} COMMAND ${QEMU_X86_64} -cpu Nehalem $<TARGET_FILE:${program}>)
  endforeach()
endif()

# The engine suite, the method suites and the differential replay on each
# vector unit forced in turn (the SSE2 baseline where the processor would
# choose AVX2, and the plain code), and the default build's suites under
# qemu-x86_64 on a processor without AVX (Nehalem), where the choice must
# fall back to SSE2 and any AVX instruction would stop the program
# (QP_UNIT_VARIANTS: the units stage, 64-bit x86 Linux).  The default
# build's own run of the suites is the run on the unit this processor
# chooses.  One test per program, labelled `units`; the programs are built
# from the source lists their folders give (engine_tests, strings_tests,
# fields_tests, differential_tests).
option(QP_UNIT_VARIANTS "Also run the suites on each vector unit forced, and on an emulated processor without AVX" OFF)
if(QP_UNIT_VARIANTS)
  find_program(QEMU_X86_64 qemu-x86_64 REQUIRED)
  set(unit_definitions_sse2 QP_FORCE_UNIT_SSE2)
  set(unit_definitions_plain QP_SEARCH_PLAIN)
  foreach(unit sse2 plain)
    set(definitions ${unit_definitions_${unit}})
    foreach(plugin IN LISTS QP_PLUGINS)
      add_plugin_on_unit(${plugin} ${unit} ${definitions})
    endforeach()
    set(files QP_STRINGS_PLUGIN="$<TARGET_FILE:Q_Strings.${unit}>"
      QP_NTHFIELDS_PLUGIN="$<TARGET_FILE:Q_NthFields.${unit}>")
    if(unit STREQUAL "plain")
      set(engine_program engine_plain_test)  # built in sjis/
    else()
      set(engine_program engine_test.${unit})
      add_executable(${engine_program} ${engine_tests} $<TARGET_OBJECTS:sjis_engine_${unit}>)
      target_include_directories(${engine_program} PRIVATE ${PROJECT_SOURCE_DIR})
      target_compile_definitions(${engine_program} PRIVATE ${definitions})
      target_link_libraries(${engine_program} PRIVATE differential GTest::gtest_main)
    endif()
    add_executable(strings_test.${unit} ${strings_tests})
    add_executable(fields_test.${unit} ${fields_tests})
    add_executable(differential_test.${unit} ${differential_tests})
    target_compile_definitions(differential_test.${unit} PRIVATE
      QP_FUZZ_CORPUS="${PROJECT_SOURCE_DIR}/fuzz/corpus")
    target_link_libraries(differential_test.${unit} PRIVATE differential GTest::gtest_main)
    foreach(program strings_test fields_test)
      target_link_libraries(${program}.${unit} PRIVATE plugin_test_support GTest::gtest_main)
    endforeach()
    foreach(program strings_test fields_test differential_test)
      target_compile_definitions(${program}.${unit} PRIVATE ${files} ${definitions})
      add_dependencies(${program}.${unit} Q_Strings.${unit} Q_NthFields.${unit})
    endforeach()
    foreach(program ${engine_program} strings_test.${unit} fields_test.${unit}
                    differential_test.${unit})
      add_test(NAME units.${program} COMMAND ${program})
      set_tests_properties(units.${program} PROPERTIES LABELS units)
    endforeach()
  endforeach()
  foreach(program engine_test strings_test fields_test differential_test)
    add_test(NAME units.nehalem.${program}
      COMMAND ${QEMU_X86_64} -cpu Nehalem $<TARGET_FILE:${program}>)
    set_tests_properties(units.nehalem.${program} PROPERTIES LABELS units
      ENVIRONMENT QP_EXPECTED_UNIT=sse2)
  endforeach()
endif()

# 32-bit ARM (QP_NEON_CHOICE, the armhf build): one build, run twice.  The
# suite's own run is on the emulator's default processor, which has NEON:
# the engine suite says the NEON unit was chosen.  Then the engine suite,
# the method suites and the differential replay once more on an ARMv7
# without Advanced SIMD (qemu-arm -cpu cortex-a15,neon=off), where the
# choice must fall back to the plain baseline and any NEON instruction
# would stop the program; and tests/checks/check_vector_units.cmake holds
# the files' NEON instructions to the unit's own functions.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm" AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT WIN32 AND
   NOT CMAKE_CXX_FLAGS MATCHES
   "QP_SEARCH_PLAIN")
  add_test(NAME neon.engine_test COMMAND engine_test --gtest_filter=Units.*)
  set_tests_properties(neon.engine_test PROPERTIES ENVIRONMENT QP_EXPECTED_UNIT=neon)
  foreach(program engine_test strings_test fields_test differential_test)
    add_test(NAME neon_off.${program}
      COMMAND ${QP_LINUX_RUNNER} -cpu cortex-a15,neon=off $<TARGET_FILE:${program}>)
    set_tests_properties(neon_off.${program} PROPERTIES ENVIRONMENT QP_EXPECTED_UNIT=plain)
  endforeach()
endif()
