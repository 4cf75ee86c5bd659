// The vector unit that walks long regions: on x86-64 and 32-bit ARM the
// widest one the processor runs, chosen once per process when the engine
// first walks a long region (nothing runs at load, and nothing configures
// it); elsewhere the one the engine is compiled for (sjis/units/table.h).  A region shorter
// than kLongWalk bytes is walked by the baseline code and never asks.
//
// The choice is stored with relaxed atomics: threads that race to make it
// make the same one, and each pointer they may load is a constant table.
// A test build may force it (QP_FORCE_UNIT_SSE2, QP_FORCE_UNIT_AVX2);
// no shipped file is built so.
#ifndef SJIS_UNITS_CHOICE_H
#define SJIS_UNITS_CHOICE_H

#include <stdint.h>

#include <atomic>

#include "sjis/tuning.h"
#include "sjis/units/table.h"

#if QP_UNIT_CHOICE
// Tells whether the AVX2 unit runs, from CPUID leaf 1 (ECX: POPCNT, OSXSAVE and
// AVX), leaf 7 subleaf 0 (EBX: BMI1, AVX2, BMI2) and XCR0, the register
// states the system saves (SSE and AVX; 0 when OSXSAVE is clear, as XGETBV
// would then fault).
bool RunsAvx2Unit(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0);
#endif
#if QP_NEON_CHOICE
// Tells whether the NEON unit runs, from the processor's capability bits
// as the system gives them (getauxval(AT_HWCAP)): Advanced SIMD
// (HWCAP_NEON).
bool RunsNeonUnit(unsigned long hwcap);
#endif

#if QP_UNIT_CHOICE || QP_NEON_CHOICE
// Makes the choice at the first call and gives it; every later call gives
// the same.
const VectorUnit &ChooseUnit();
extern std::atomic<const VectorUnit *> chosenUnit;

inline const VectorUnit &LongWalkUnit() {
  const VectorUnit *unit = chosenUnit.load(std::memory_order_relaxed);
  return unit ? *unit : ChooseUnit();
}
#else
inline const VectorUnit &LongWalkUnit() { return kBaselineUnit; }
#endif

#endif
