# Each test program once under valgrind memcheck (QP_MEMCHECK): no memory
# error and no leak, definite, indirect or possible.  Added when the whole
# suite has been read, so that it takes every test program of every folder.
option(QP_MEMCHECK "Also run each test program once under valgrind memcheck" OFF)
if(QP_MEMCHECK)
  find_program(VALGRIND valgrind REQUIRED)
  # The programs of folder DIR and of the suite's folders below it.
  function(qp_add_memcheck_tests dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        add_test(NAME ${target}.memcheck
          COMMAND ${VALGRIND} --quiet --error-exitcode=99 --leak-check=full
            --show-leak-kinds=definite,indirect,possible
            --errors-for-leak-kinds=definite,indirect,possible --keep-debuginfo=yes
            $<TARGET_FILE:${target}>)
      endif()
    endforeach()
    get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
      string(FIND "${folder}/" "${CMAKE_CURRENT_SOURCE_DIR}/" at)
      if(at EQUAL 0)  # not GoogleTest's own, when built from its sources
        qp_add_memcheck_tests(${folder})
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER CALL qp_add_memcheck_tests ${CMAKE_CURRENT_SOURCE_DIR})
endif()
