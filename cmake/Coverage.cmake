# QP_COVERAGE: the plug-in code (everything that links plugin_code: the frame,
# the text engine and both method sets) compiled for gcov, and every file
# linked with its runtime, so that the test programs that hold engine objects
# and the plug-in files alike write their counts.  The counters are updated
# atomically: the thread tests call both plug-ins from sixteen threads.
if(QP_COVERAGE)
  target_compile_options(plugin_code INTERFACE --coverage -fprofile-update=atomic)
  add_link_options(--coverage)
endif()
