// The vector units this processor runs, read by the compiler's own means
// (not the engine's masks), for the tests that hold every unit to the same
// answers whichever one the engine chose.
#ifndef TESTS_SUPPORT_RUNNABLE_UNITS_H
#define TESTS_SUPPORT_RUNNABLE_UNITS_H

#include <vector>

#include "sjis/units/choice.h"

#if QP_NEON_CHOICE
#include <asm/hwcap.h>
#include <sys/auxv.h>
#endif

// The units this processor runs: the baseline, and the AVX2 or NEON unit
// where the choice would take it.
inline std::vector<const VectorUnit *> RunnableUnits() {
  std::vector<const VectorUnit *> units{&kBaselineUnit};
#if QP_UNIT_CHOICE
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
    units.push_back(&kAvx2Unit);
#endif
#if QP_NEON_CHOICE
  if (getauxval(AT_HWCAP) & HWCAP_NEON) units.push_back(&kNeonUnit);
#endif
  return units;
}

#endif
