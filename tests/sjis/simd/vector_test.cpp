// The vector layer's operations and the byte tests written on them, on the
// baseline unit (SSE2, NEON, or the plain code's tail masks and bit steps)
// and, where the processor runs it, on the AVX2 unit, each compiled as its
// unit compiles the engine (vector_cases.inc).
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "sjis/chars/blocks.h"
#include "sjis/chars/model.h"
#include "sjis/simd/bits.h"
#include "sjis/simd/block64.h"
#include "sjis/simd/pieces.h"
#include "sjis/simd/vector.h"
#include "sjis/units/table.h"
#include "tests/support/runnable_units.h"

namespace {
#include "tests/sjis/simd/vector_cases.inc"
}  // namespace

#if QP_UNIT_CHOICE
namespace avx2 {
const char *CheckVectorLayer();  // vector_avx2_test.cpp
}  // namespace avx2
#endif
#if QP_NEON_CHOICE
namespace neon {
const char *CheckVectorLayer();  // vector_neon_test.cpp
}  // namespace neon
#endif

TEST(Vector, EveryOperationOfTheBaselineMeansWhatItsBytesSay) {
  const char *failure = CheckVectorLayer();
  EXPECT_EQ(failure, nullptr) << simd::kTargetName << ": " << failure;
}

TEST(Vector, EveryOperationOfTheAvx2UnitMeansWhatItsBytesSay) {
#if QP_UNIT_CHOICE
  if (RunnableUnits().back() != &kAvx2Unit) GTEST_SKIP() << "the processor has no AVX2";
  const char *failure = avx2::CheckVectorLayer();
  EXPECT_EQ(failure, nullptr) << "avx2: " << failure;
#else
  GTEST_SKIP() << "no AVX2 unit on this target";
#endif
}

TEST(Vector, EveryOperationOfTheNeonUnitOf32BitArmMeansWhatItsBytesSay) {
#if QP_NEON_CHOICE
  if (RunnableUnits().back() != &kNeonUnit) GTEST_SKIP() << "the processor has no NEON";
  const char *failure = neon::CheckVectorLayer();
  EXPECT_EQ(failure, nullptr) << "neon: " << failure;
#else
  GTEST_SKIP() << "no NEON unit to choose on this target";
#endif
}
