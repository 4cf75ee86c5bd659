// QP_DASSERT (sjis/debug_assert.h): in the builds that check assertions a
// broken precondition stops the program at the call, naming itself; in the
// others the condition is not even evaluated.
#include "sjis/debug_assert.h"

#include <gtest/gtest.h>

#include "sjis/simd/bits.h"
#include "sjis/simd/pieces.h"

TEST(DebugAssert, ABrokenPreconditionStopsAtTheCallAndNamesItself) {
#if defined(QP_DEBUG_ASSERTS)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(simd::NthSetBit(0x5, 2), "bits.h:[0-9]+: assertion failed: k >= 0 && k < BitCount");
  const unsigned char bytes[16] = {};
  EXPECT_DEATH(simd::TailMask(bytes, 15, [](const unsigned char *) { return uint64_t{0}; }),
               "pieces.h:[0-9]+: assertion failed: t >= 16 && t <= 64");
#else
  GTEST_SKIP() << "assertions are compiled out of this build (no QP_DEBUG_ASSERTS)";
#endif
}

TEST(DebugAssert, OutsideTheCheckingBuildsTheConditionIsNotEvaluated) {
  int evaluated = 0;
  QP_DASSERT(++evaluated > 0);
#if defined(QP_DEBUG_ASSERTS)
  EXPECT_EQ(evaluated, 1);
#else
  EXPECT_EQ(evaluated, 0);
#endif
}
