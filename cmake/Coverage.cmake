# QP_COVERAGE: the plug-in code (everything that links plugin_code: the frame,
# the text engine and both method sets) compiled for gcov, and every file
# linked with its runtime, so that the test programs that hold engine objects
# and the plug-in files alike write their counts.
#
# -O1 without inlining: each function's branches stay its own, as in the
# source (with inlining a small function's branches are counted once per
# caller, and most combinations never occur), while the walks over the
# 2 GiB texts of the huge tests run some three times faster than unoptimised.
# The counters are plain, not -fprofile-update=atomic, which made those walks
# several times slower again; the thread tests, whose threads race on them,
# write their counts apart (tests/plugins/CMakeLists.txt).
if(QP_COVERAGE)
  target_compile_options(plugin_code INTERFACE --coverage -O1 -fno-inline)
  # ... and no forced inlining either (sjis/always_inline.h).
  target_compile_definitions(plugin_code INTERFACE QP_COVERAGE_BUILD)
  add_link_options(--coverage)
endif()
