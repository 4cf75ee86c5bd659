// The vector units this processor runs, read by the compiler's own means
// (not the engine's masks), for the tests that hold every unit to the same
// answers whichever one the engine chose.
#ifndef TESTS_SUPPORT_RUNNABLE_UNITS_H
#define TESTS_SUPPORT_RUNNABLE_UNITS_H

#include <vector>

#include "sjis/units/choice.h"

// The units this processor runs: the baseline, and the AVX2 unit where the
// choice would take it.
inline std::vector<const VectorUnit *> RunnableUnits() {
  std::vector<const VectorUnit *> units{&kBaselineUnit};
#if QP_UNIT_CHOICE
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
    units.push_back(&kAvx2Unit);
#endif
  return units;
}

#endif
