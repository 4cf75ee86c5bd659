// The baseline unit: the long walks of sjis/units/walks.h compiled for
// what the whole engine is compiled for (SSE2 on x86-64, NEON on aarch64,
// the plain code elsewhere), the unit every processor of the target runs.
// Its name is what it runs: a build for AVX2 throughout (-mavx2) has an
// AVX2 baseline, named so.
#include "sjis/units/table.h"

#include "sjis/units/walks.h"

const WalkUnit kBaselineUnit = {
#if QP_VECTOR_NEON
    "neon",
#elif QP_VECTOR_AVX2
    "avx2",
#elif QP_VECTOR_SSE2
    "sse2",
#else
    "plain",
#endif
    CountCharsBlocks, SkipCharsBlocks,
#if QP_SEARCH_VECTOR
    PassKeyBlocks,    CountKeyStarts,
#else
    nullptr,          nullptr,  // the plain field walk searches for every occurrence
#endif
};
