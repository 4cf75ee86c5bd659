// The choice of sjis/units/choice.h, made once: whether the processor and
// its system run the AVX2 unit, from CPUID and XCR0 (x86-64), or the NEON
// unit, from the capability bits the system gives (32-bit ARM).
#include "sjis/units/choice.h"

#if QP_UNIT_CHOICE || QP_NEON_CHOICE
std::atomic<const VectorUnit *> chosenUnit{nullptr};
#endif

#if QP_UNIT_CHOICE
#include <cpuid.h>

// The feature bits: of leaf 1's ECX, of leaf 7's EBX, of XCR0.
constexpr uint32_t kPopcnt = 1u << 23, kOsxsave = 1u << 27, kAvx = 1u << 28;
constexpr uint32_t kBmi1 = 1u << 3, kAvx2 = 1u << 5, kBmi2 = 1u << 8;
constexpr uint64_t kSseState = 1u << 1, kAvxState = 1u << 2;

bool RunsAvx2Unit(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0) {
  constexpr uint32_t leaf1 = kPopcnt | kOsxsave | kAvx, leaf7 = kBmi1 | kAvx2 | kBmi2;
  return (leaf1Ecx & leaf1) == leaf1 && (leaf7Ebx & leaf7) == leaf7 &&
         (xcr0 & (kSseState | kAvxState)) == (kSseState | kAvxState);
}

// XGETBV only where the system has enabled it (OSXSAVE), else it faults.
// Leaf 1 is there on every x86-64 processor; leaf 7 only on later ones.
[[maybe_unused]] static bool ProcessorRunsAvx2Unit() {
  unsigned a, b, c, d;
  __cpuid(1, a, b, c, d);
  const uint32_t leaf1Ecx = c;
  uint32_t low = 0, high = 0;
  if (leaf1Ecx & kOsxsave) __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  const uint32_t leaf7Ebx = __get_cpuid_count(7, 0, &a, &b, &c, &d) ? b : 0;
  return RunsAvx2Unit(leaf1Ecx, leaf7Ebx, static_cast<uint64_t>(high) << 32 | low);
}

const VectorUnit &ChooseUnit() {
#if defined(QP_FORCE_UNIT_AVX2)
  const VectorUnit *unit = &kAvx2Unit;
#elif defined(QP_FORCE_UNIT_SSE2)
  const VectorUnit *unit = &kBaselineUnit;
#else
  const VectorUnit *unit = ProcessorRunsAvx2Unit() ? &kAvx2Unit : &kBaselineUnit;
#endif
  chosenUnit.store(unit, std::memory_order_relaxed);
  return *unit;
}
#endif

#if QP_NEON_CHOICE
#include <asm/hwcap.h>
#include <sys/auxv.h>

bool RunsNeonUnit(unsigned long hwcap) { return (hwcap & HWCAP_NEON) != 0; }

const VectorUnit &ChooseUnit() {
  const VectorUnit *unit = RunsNeonUnit(getauxval(AT_HWCAP)) ? &kNeonUnit : &kBaselineUnit;
  chosenUnit.store(unit, std::memory_order_relaxed);
  return *unit;
}
#endif
